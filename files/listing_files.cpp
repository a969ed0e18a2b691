#include "listing_files.h"

#include "listing_generator.h"
#include "pending_file.h"
#include "whole_number.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

namespace {

fs::path FullPath(const fs::path& path)
{
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    return ec ? path : full.lexically_normal();
}

std::string ErrorText(FileError::Kind kind, const fs::path& path, const std::string& reason)
{
    const char* verb = kind == FileError::Kind::Create ? "create" : "open";
    return std::string("Cannot ") + verb + " file \"" + FullPath(path).string() + "\". " + reason;
}

[[noreturn]] void ThrowOpen(const fs::path& path, int error)
{
    throw FileError(FileError::Kind::Open, path, std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The whole file as bytes. Only regular files are read: a pipe or a device could block the
// editor or never end.
Text ReadListingFile(const fs::path& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        ThrowOpen(path, errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        ThrowOpen(path, errno);
    if (S_ISDIR(info.st_mode))
        ThrowOpen(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::Open, path, "Not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxListingFileSize)
        ThrowOpen(path, EFBIG);

    Text content;
    // Room for the look past the end below, so that it does not copy the whole file.
    content.reserve(static_cast<std::size_t>(info.st_size) + 4096);
    content.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            // The file may have grown since fstat; read on until it ends.
            if (content.size() >= kMaxListingFileSize + 1)
                ThrowOpen(path, EFBIG);
            content.resize(content.size() + 4096);
        }
        const ssize_t got = ::read(fd.Get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowOpen(path, errno);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    if (CountLines(content) > kMaxListingLines)
        throw FileError(FileError::Kind::Open, path, "Too many lines");
    return content;
}

}  // namespace

fs::path OffsetFilePath(const fs::path& codeFile)
{
    return fs::path(codeFile.native() + kOffsetFileSuffix);
}

FileError::FileError(Kind kind, const fs::path& path, const std::string& reason)
    : std::runtime_error(ErrorText(kind, path, reason)), m_kind(kind), m_path(FullPath(path))
{
}

void SaveListings(const EditorState& state, const fs::path& codeFile)
{
    PendingFile code(codeFile, state.CodeListing().GetText());
    PendingFile offsets(OffsetFilePath(codeFile), state.OffsetListing().GetText());
    code.Commit();
    offsets.Commit();
}

void LoadListings(EditorState& state, const fs::path& codeFile)
{
    Text code = ReadListingFile(codeFile);
    Text offsets = ReadListingFile(OffsetFilePath(codeFile));
    // The bytes read become the listings' buffers as they are.
    state.CodeListing().SetText(std::move(code));
    state.OffsetListing().SetText(std::move(offsets));
}

Text OffsetNumberText(const LineList& offsetListing)
{
    if (offsetListing.Empty())
        return {};
    const std::string_view last = offsetListing.Line(offsetListing.Count() - 1);
    // The last ";", since a glyph name before it may hold one too.
    const std::size_t semicolon = last.rfind(';');
    return semicolon == std::string_view::npos ? Text() : Text(last.substr(semicolon + 1));
}

void RestoreRunningOffset(EditorState& state)
{
    const std::int32_t start = ParseWholeNumber(OffsetNumberText(state.OffsetListing()));
    state.SetCurrentOffset(AdvanceOffset(start, kBytesPerGlyph));
    state.ShowCurrentOffset();
}

}  // namespace pemra
