#include "listing_files.h"

#include "file_descriptor.h"
#include "listing_limits.h"
#include "pair_commit.h"
#include "pair_lock.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

namespace {

constexpr char kNotRegular[] = "Not a regular file";
constexpr char kOffsetLink[] = "A symbolic link; the offset file must lie beside its code file";

[[noreturn]] void ThrowOpen(const fs::path& path, int error)
{
    throw FileError(FileError::Kind::Open, path, std::strerror(error));
}

[[noreturn]] void ThrowCreate(const fs::path& path, const char* reason)
{
    throw FileError(FileError::Kind::Create, path, reason);
}

struct ListingFile {
    SplitText content;
    struct timespec modified {};
};

// The whole file as bytes. Only regular files are read: a pipe or a device could block the
// editor or never end. What the editor could not save back (listing_limits.h) is refused.
ListingFile ReadListingFile(const fs::path& path, const fs::path& reported)
{
    const FileDescriptor fd(path, O_RDONLY | O_NONBLOCK);
    if (!fd.Valid())
        ThrowOpen(reported, errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        ThrowOpen(reported, errno);
    if (S_ISDIR(info.st_mode))
        ThrowOpen(reported, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::Open, reported, kNotRegular);
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxListingFileSize)
        ThrowOpen(reported, EFBIG);

    ByteBuffer content;
    try {
        content = fd.ReadAll(static_cast<std::size_t>(info.st_size), kMaxListingFileSize);
    } catch (const std::system_error& error) {
        ThrowOpen(reported, error.code().value());
    }
    // Split once: the split counts what the limits need, and becomes the listing as it is.
    ListingFile file{SplitText(std::move(content), kMaxListingLines), info.st_mtim};
    // A break other than CR LF becomes CR LF when the listing is saved: a byte more.
    if (file.content.Bytes() + file.content.ShortBreaks() > kMaxListingFileSize)
        ThrowOpen(reported, EFBIG);
    if (file.content.Lines() > kMaxListingLines)
        throw FileError(FileError::Kind::Open, reported, "Too many lines");
    return file;
}

// What a save may replace: nothing but a regular file the user may write, or no file at all.
void CheckReplaceable(const fs::path& path, const fs::path& reported, bool linkAllowed)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw FileError(FileError::Kind::Create, reported, std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) {
        if (!linkAllowed)
            ThrowCreate(reported, kOffsetLink);
        // A link that still leads on names no file: a loop, or too long a chain.
        if (::stat(path.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return;
            throw FileError(FileError::Kind::Create, reported, std::strerror(errno));
        }
    }
    if (S_ISDIR(info.st_mode))
        throw FileError(FileError::Kind::Create, reported, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode))
        ThrowCreate(reported, kNotRegular);
    // Replacing goes through the folder, which would get past a file the user made read-only.
    if (::access(path.c_str(), W_OK) != 0)
        throw FileError(FileError::Kind::Create, reported, std::strerror(errno));
}

OlderFile Older(const struct timespec& code, const struct timespec& offsets)
{
    if (code.tv_sec != offsets.tv_sec)
        return code.tv_sec < offsets.tv_sec ? OlderFile::Code : OlderFile::Offsets;
    if (code.tv_nsec != offsets.tv_nsec)
        return code.tv_nsec < offsets.tv_nsec ? OlderFile::Code : OlderFile::Offsets;
    return OlderFile::Unknown;
}

void AddNotice(PairReport& report, Text notice)
{
    if (!notice.empty())
        report.notices.push_back(std::move(notice));
}

}  // namespace

PairReport SaveListings(const EditorState& state, const fs::path& codeFile)
{
    const PairPaths pair = ResolvePair(codeFile);
    const PairLock lock(pair, PairLock::Purpose::Save);
    PairReport report;
    AddNotice(report, RecoverPair(pair));
    // The code file's own link is followed; one in the offset file's place would split the pair.
    CheckReplaceable(pair.code, pair.reportedCode, true);
    CheckReplaceable(pair.offsets, pair.offsets, false);
    CommitPair(pair, state.CodeListing(), state.OffsetListing());
    return report;
}

PairReport LoadListings(EditorState& state, const fs::path& codeFile)
{
    const PairPaths pair = ResolvePair(codeFile);
    const PairLock lock(pair, PairLock::Purpose::Load);
    PairReport report;
    PairSources sources{pair.code, pair.offsets};
    AddNotice(report, RecoverPair(pair, &sources));
    ListingFile code = ReadListingFile(sources.code, pair.reportedCode);
    ListingFile offsets = ReadListingFile(sources.offsets, pair.offsets);
    // The bytes read and their line ends become the listings' buffers as they are.
    state.CodeListing().SetText(std::move(code.content));
    state.OffsetListing().SetText(std::move(offsets.content));
    report.older = Older(code.modified, offsets.modified);
    return report;
}

}  // namespace pemra
