#include "pair_commit.h"

#include "listing_files.h"
#include "pending_file.h"

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>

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

constexpr char kRecordMagic[] = "pemra pair commit 1";
// A record holds a name and a few numbers; anything longer is not one.
constexpr off_t kMaxRecordSize = 4096;

constexpr std::string_view kCompleted =
    "Ukladanie tejto dvojice s\xFA" "borov bolo preru\x9A" "en\xE9; editor ho teraz dokon\xE8il.";
constexpr std::string_view kChangedSince =
    "Ukladanie tejto dvojice s\xFA" "borov bolo preru\x9A" "en\xE9 a s\xFA" "bory sa odvtedy zmenili alebo "
    "ch\xFD" "baj\xFA; editor ich nechal tak, ako s\xFA!!!";
constexpr std::string_view kCorrupt =
    "Z\xE1znam o preru\x9A" "enom ukladan\xED tejto dvojice s\xFA" "borov je po\x9Akoden\xFD; editor ho "
    "odstr\xE1nil a s\xFA" "bory nechal tak, ako s\xFA!!!";

// Which file a name is: the same inode, unchanged since.
struct Identity {
    bool present = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;

    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// What a file of the pair is to become.
struct Content {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    bool operator==(const Content&) const = default;
};

Content ContentOf(std::string_view bytes)
{
    return {bytes.size(), HashBytes(bytes)};
}

// The content of a regular file; none when it is missing or not a regular file.
std::optional<Content> ContentOfFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Content content{0, HashBytes({})};
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0)
                return std::nullopt;
            return content;
        }
        content.size += static_cast<std::uint64_t>(got);
        content.hash = HashBytes(std::string_view(buffer, static_cast<std::size_t>(got)), content.hash);
    }
}

struct Planned {
    Content content;
    Identity old;
};

struct IntentRecord {
    std::string codeName;
    Planned code;
    Planned offsets;
};

std::string Hex(std::string_view bytes)
{
    std::string hex;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

std::optional<std::string> FromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1 || !std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string PlannedLine(const char* which, const Planned& planned)
{
    std::ostringstream line;
    line << which << ' ' << planned.content.size << ' ' << planned.content.hash << ' ' << planned.old.present << ' '
         << planned.old.device << ' ' << planned.old.inode << ' ' << planned.old.size << ' ' << planned.old.seconds
         << ' ' << planned.old.nanoseconds << '\n';
    return line.str();
}

std::string RecordText(const IntentRecord& record)
{
    std::string text = std::string(kRecordMagic) + "\nname " + Hex(record.codeName) + "\n" +
                       PlannedLine("code", record.code) + PlannedLine("offsets", record.offsets);
    return text + "check " + std::to_string(HashBytes(text)) + "\n";
}

std::optional<Planned> ParsePlanned(std::istream& in, const char* which)
{
    std::string word;
    Planned planned;
    in >> word >> planned.content.size >> planned.content.hash >> planned.old.present >> planned.old.device >>
        planned.old.inode >> planned.old.size >> planned.old.seconds >> planned.old.nanoseconds;
    if (!in || word != which)
        return std::nullopt;
    return planned;
}

std::optional<IntentRecord> ParseRecord(const std::string& text)
{
    const std::size_t check = text.rfind("check ");
    if (check == std::string::npos || text.empty() || text.back() != '\n' ||
        text.substr(check) != "check " + std::to_string(HashBytes(text.substr(0, check))) + "\n")
        return std::nullopt;
    std::istringstream in(text.substr(0, check));
    std::string magic, word, hex;
    std::getline(in, magic);
    in >> word >> hex;
    if (magic != kRecordMagic || word != "name")
        return std::nullopt;
    IntentRecord record;
    const std::optional<std::string> name = FromHex(hex);
    const std::optional<Planned> code = ParsePlanned(in, "code");
    const std::optional<Planned> offsets = ParsePlanned(in, "offsets");
    if (!name || name->empty() || name->find('/') != std::string::npos || !code || !offsets)
        return std::nullopt;
    return IntentRecord{*name, *code, *offsets};
}

std::optional<std::string> ReadRecord(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxRecordSize) {
        text.resize(static_cast<std::size_t>(info.st_size));
        const ssize_t got = ::read(fd, text.data(), text.size());
        text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool Exists(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

enum class Step { Done, Rename, Conflict };

Step Plan(const fs::path& temporary, const fs::path& target, const Planned& planned)
{
    if (ContentOfFile(target) == planned.content)
        return Step::Done;
    if (ContentOfFile(temporary) == planned.content && IdentityOf(target) == planned.old)
        return Step::Rename;
    return Step::Conflict;
}

void WriteRecord(const PairPaths& pair, const IntentRecord& record)
{
    const std::string text = RecordText(record);
    PendingFile pending(pair.RecordTemporary(), text, pair.reportedCode, 0600);
    if (::rename(pending.Path().c_str(), pair.Record().c_str()) != 0)
        throw FileError(FileError::Kind::Create, pair.reportedCode, std::strerror(errno));
    pending.Keep();
    SyncFolder(pair.folder);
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

// Earlier versions wrote each file to ".<name>.tmp<pid>-<n>" beside it, and a killed save left it.
bool RemoveLegacyTemporaries(const PairPaths& pair)
{
    const std::string code = "." + pair.code.filename().string() + ".tmp";
    const std::string offsets = "." + pair.offsets.filename().string() + ".tmp";
    std::error_code ec;
    bool removed = false;
    for (fs::directory_iterator entry(pair.folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        for (const std::string& stem : {code, offsets}) {
            if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
                IsLegacyTail(std::string_view(name).substr(stem.size())) && entry->is_regular_file(ec)) {
                removed = ::unlink(entry->path().c_str()) == 0 || removed;
            }
        }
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
        const std::optional<IntentRecord> record = ParseRecord(*text);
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
    changed = RemoveLegacyTemporaries(pair) || changed;
    if (changed)
        SyncFolder(pair.folder);
    return notice;
}

void CommitPair(const PairPaths& pair, std::string_view code, std::string_view offsets)
{
    struct stat existing {};
    const mode_t codeMode = ::stat(pair.code.c_str(), &existing) == 0 ? existing.st_mode : 0;
    const mode_t offsetMode = ::stat(pair.offsets.c_str(), &existing) == 0 ? existing.st_mode : 0;
    const IntentRecord record{pair.code.filename().string(), {ContentOf(code), IdentityOf(pair.code)},
                              {ContentOf(offsets), IdentityOf(pair.offsets)}};

    PendingFile newCode(pair.CodeTemporary(), code, pair.reportedCode, codeMode);
    PendingFile newOffsets(pair.OffsetTemporary(), offsets, pair.offsets, offsetMode);
    Reached(CommitStep::TemporariesWritten);

    WriteRecord(pair, record);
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
