#include "pair_commit.h"

#include "checksum.h"
#include "commit_record.h"
#include "file_error.h"
#include "pending_file.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

namespace {

CommitHook g_hook = nullptr;

void Reached(CommitStep step)
{
    if (g_hook)
        g_hook(step);
}

constexpr std::string_view kCompleted =
    "Ukladanie tejto dvojice s\xFA" "borov bolo preru\x9A" "en\xE9; editor ho teraz dokon\xE8il.";
constexpr std::string_view kChangedSince =
    "Ukladanie tejto dvojice s\xFA" "borov bolo preru\x9A" "en\xE9 a s\xFA" "bory sa odvtedy zmenili alebo "
    "ch\xFD" "baj\xFA; editor ich nechal tak, ako s\xFA!!!";
constexpr std::string_view kCorrupt =
    "Z\xE1znam o preru\x9A" "enom ukladan\xED tejto dvojice s\xFA" "borov je po\x9Akoden\xFD; editor ho "
    "odstr\xE1nil a s\xFA" "bory nechal tak, ako s\xFA!!!";
constexpr std::string_view kEarlierVersion =
    "Ukladanie tejto dvojice s\xFA" "borov star\x9A" "ou verziou editora bolo preru\x9A" "en\xE9; editor z\xE1znam "
    "o \xF2om odstr\xE1nil a s\xFA" "bory nechal tak, ako s\xFA!!!";

FileIdentity IdentityOf(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// The content of a regular file; none when it is missing or not a regular file.
std::optional<FileContent> ContentOfFile(const fs::path& path)
{
    const FileDescriptor fd(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileContent content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return content;
        content.size += static_cast<std::uint64_t>(got);
        content.crc = Crc32(std::string_view(buffer, static_cast<std::size_t>(got)), content.crc);
    }
}

// The text of a record file, bounded; none when there is no such regular file.
std::optional<std::string> ReadRecord(const fs::path& path)
{
    const FileDescriptor fd(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!fd.Valid())
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > kMaxCommitRecordSize)
        return std::string();
    try {
        // One byte past the limit tells of a record too long to be one.
        return std::string(fd.ReadAll(static_cast<std::size_t>(info.st_size), kMaxCommitRecordSize).View());
    } catch (const std::system_error&) {
        return std::string();
    }
}

bool Exists(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

enum class Step { Done, Rename, Conflict };

Step Plan(const fs::path& temporary, const fs::path& target, const PlannedFile& planned)
{
    if (ContentOfFile(target) == planned.content)
        return Step::Done;
    if (ContentOfFile(temporary) == planned.content && IdentityOf(target) == planned.old)
        return Step::Rename;
    return Step::Conflict;
}

// Makes the record, already written and flushed under its temporary name, the record: from here
// a load completes the pair.
void PutRecord(const PairPaths& pair, PendingFile& pending)
{
    if (::rename(pending.Path().c_str(), pair.Record().c_str()) != 0)
        throw FileError(FileError::Kind::Create, pair.reportedCode, std::strerror(errno));
    pending.Keep();
    SyncFolder(pair.folder);
}

// Waits until the files are all on the disk, the first on a thread of its own, so that their
// syncs overlap (a journal commits them together) instead of each waiting for the one before.
void FlushTogether(PendingFile& first, PendingFile& second, PendingFile& third)
{
    auto flushed = std::async(std::launch::async, [&first] { first.Flush(); });
    try {
        second.Flush();
        third.Flush();
    } catch (...) {
        flushed.wait();
        throw;
    }
    flushed.get();
}

// "<digits>-<digits>": the tail of the temporary names earlier versions of the editor used.
bool IsLegacyTail(std::string_view tail)
{
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

bool IsRegularFile(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The hidden names of the folder, read once for what earlier versions left there.
std::vector<std::string> HiddenNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        if (name.starts_with('.'))
            names.push_back(std::move(name));
    }
    return names;
}

// Earlier versions wrote each file to ".<name>.tmp<pid>-<n>" beside it, and a killed save left it.
bool RemoveLegacyTemporaries(const PairPaths& pair, const std::vector<std::string>& names)
{
    const std::string code = "." + pair.code.filename().string() + ".tmp";
    const std::string offsets = "." + pair.offsets.filename().string() + ".tmp";
    bool removed = false;
    for (const std::string& name : names) {
        for (const std::string& stem : {code, offsets}) {
            const fs::path path = pair.folder / name;
            if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
                IsLegacyTail(std::string_view(name).substr(stem.size())) && IsRegularFile(path))
                removed = ::unlink(path.c_str()) == 0 || removed;
        }
    }
    return removed;
}

// The tag of a hidden name of the versions before the CRC-32 one (".pemra-" and 16 hex
// digits), with what follows it; nothing for any other name.
std::optional<std::pair<std::string_view, std::string_view>> EarlierTagged(std::string_view name)
{
    constexpr std::string_view kStart = ".pemra-";
    constexpr std::size_t kTag = kStart.size() + 16;
    if (name.size() <= kTag || !name.starts_with(kStart) || name[kTag] != '.' ||
        name.substr(kStart.size(), 16).find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    return std::pair{name.substr(0, kTag), name.substr(kTag)};
}

// A record of an earlier version, left by a killed save, cannot be checked any more: if it is
// this pair's, it is reported and removed, and the files are kept as they are. Temporaries of
// an earlier tag without a record go.
bool RemoveEarlierVersionsCommit(const PairPaths& pair, const std::vector<std::string>& names, Text& notice)
{
    bool removed = false;
    for (const std::string& name : names) {
        const auto tagged = EarlierTagged(name);
        if (!tagged || tagged->second != ".rec")
            continue;
        const std::optional<std::string> text = ReadRecord(pair.folder / name);
        if (text && EarlierCommitRecordName(*text) == pair.code.filename().string()) {
            notice = kEarlierVersion;
            removed = ::unlink((pair.folder / name).c_str()) == 0 || removed;
        }
    }
    for (const std::string& name : names) {
        const auto tagged = EarlierTagged(name);
        if (!tagged || (tagged->second != ".kod~" && tagged->second != ".off~" && tagged->second != ".rec~"))
            continue;
        const fs::path path = pair.folder / name;
        if (!Exists(pair.folder / (std::string(tagged->first) + ".rec")) && IsRegularFile(path))
            removed = ::unlink(path.c_str()) == 0 || removed;
    }
    return removed;
}

}  // namespace

void SetCommitHookForTesting(CommitHook hook)
{
    g_hook = hook;
}

Text RecoverPair(const PairPaths& pair, PairSources* sources)
{
    Text notice;
    bool changed = false;
    if (const std::optional<std::string> text = ReadRecord(pair.Record())) {
        const std::optional<CommitRecord> record = ParseCommitRecord(*text);
        // A record always lies under the tag of the name it holds.
        if (!record || PairInFolder(pair.folder, record->codeName).tag != pair.tag) {
            notice = kCorrupt;
        } else {
            const PairPaths named = PairInFolder(pair.folder, record->codeName);
            const Step code = Plan(named.CodeTemporary(), named.code, record->code);
            const Step offsets = Plan(named.OffsetTemporary(), named.offsets, record->offsets);
            if (code == Step::Conflict || offsets == Step::Conflict) {
                notice = kChangedSince;
            } else {
                bool renamed = true;
                if (code == Step::Rename)
                    renamed = ::rename(named.CodeTemporary().c_str(), named.code.c_str()) == 0;
                if (renamed && offsets == Step::Rename)
                    renamed = ::rename(named.OffsetTemporary().c_str(), named.offsets.c_str()) == 0;
                if (!renamed) {
                    const int error = errno;
                    if (!sources || named.code != pair.code || (error != EROFS && error != EACCES && error != EPERM))
                        throw FileError(FileError::Kind::Create, named.code, std::strerror(error));
                    const auto pending = [](Step step, const fs::path& temporary, const fs::path& target) {
                        return step == Step::Rename && Exists(temporary) ? temporary : target;
                    };
                    sources->code = pending(code, named.CodeTemporary(), named.code);
                    sources->offsets = pending(offsets, named.OffsetTemporary(), named.offsets);
                    return {};
                }
                if (code == Step::Rename || offsets == Step::Rename)
                    notice = kCompleted;
                SyncFolder(pair.folder);
            }
        }
        ::unlink(pair.Record().c_str());
        changed = true;
    }
    for (const fs::path& leftover : {pair.CodeTemporary(), pair.OffsetTemporary(), pair.RecordTemporary()}) {
        if (Exists(leftover)) {
            ::unlink(leftover.c_str());
            changed = true;
        }
    }
    const std::vector<std::string> hidden = HiddenNames(pair.folder);
    changed = RemoveLegacyTemporaries(pair, hidden) || changed;
    Text earlier;
    changed = RemoveEarlierVersionsCommit(pair, hidden, earlier) || changed;
    if (notice.empty())
        notice = earlier;
    if (changed)
        SyncFolder(pair.folder);
    return notice;
}

void CommitPair(const PairPaths& pair, const LineList& code, const LineList& offsets)
{
    struct stat existing {};
    const mode_t codeMode = ::stat(pair.code.c_str(), &existing) == 0 ? existing.st_mode : 0;
    const mode_t offsetMode = ::stat(pair.offsets.c_str(), &existing) == 0 ? existing.st_mode : 0;
    const FileIdentity oldCode = IdentityOf(pair.code);
    const FileIdentity oldOffsets = IdentityOf(pair.offsets);

    // Each file's checksum is summed as it is written: its bytes are read once. The record is
    // known once both are written, and is written beside them under its temporary name; the
    // three are flushed together. It becomes the record (a rename, the folder synced) only once
    // all three are on the disk, so a kill before leaves the old pair and temporaries a load
    // clears.
    PendingFile newCode(pair.CodeTemporary(), code, pair.reportedCode, codeMode);
    PendingFile newOffsets(pair.OffsetTemporary(), offsets, pair.offsets, offsetMode);
    const CommitRecord record{pair.code.filename().string(),
                              {{newCode.Size(), newCode.Checksum()}, oldCode},
                              {{newOffsets.Size(), newOffsets.Checksum()}, oldOffsets}};
    PendingFile newRecord(pair.RecordTemporary(), CommitRecordText(record), pair.reportedCode, 0600);
    FlushTogether(newCode, newOffsets, newRecord);
    Reached(CommitStep::TemporariesWritten);

    PutRecord(pair, newRecord);
    Reached(CommitStep::RecordWritten);

    if (::rename(newCode.Path().c_str(), pair.code.c_str()) != 0) {
        const int error = errno;
        ::unlink(pair.Record().c_str());
        throw FileError(FileError::Kind::Create, pair.reportedCode, std::strerror(error));
    }
    newCode.Keep();
    // From here the record completes the pair, should the rest fail.
    newOffsets.Keep();
    Reached(CommitStep::CodeReplaced);

    if (::rename(newOffsets.Path().c_str(), pair.offsets.c_str()) != 0)
        throw FileError(FileError::Kind::Create, pair.offsets, std::strerror(errno));
    Reached(CommitStep::OffsetsReplaced);

    SyncFolder(pair.folder);
    ::unlink(pair.Record().c_str());
}

}  // namespace pemra
