/*
 * Writes a commit record as lines of text and reads it back. Writing builds the lines first and
 * then appends a checksum of them; reading tests that checksum before it looks at a field, then
 * takes the lines from one stream in turn. The reading helpers share that stream's position, so
 * their calls must follow the order of the lines.
 */
#include "commit_record.h"

#include "checksum.h"

#include <sstream>

namespace pemra {

namespace {

constexpr std::string_view kMagic = "pemra pair commit 2";
constexpr std::string_view kEarlierMagic = "pemra pair commit 1";
constexpr std::string_view kCheck = "check ";

// Hex keeps a name one word whatever it contains: "a b" becomes "612062", which the reader's >>
// takes whole where a space would split it.
std::string Hex(std::string_view bytes)
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        // char may be signed; without the cast a byte such as 0xE1 could give a negative index.
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4u];
        hex += kDigits[byte & 0x0Fu];
    }
    return hex;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> FromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

// The order of fields here must stay that of ParsePlanned, which tells them apart by position
// alone. The bool is written as 1 or 0.
std::string PlannedLine(const char* which, const PlannedFile& planned)
{
    std::ostringstream line;
    line << which << ' ' << planned.content.size << ' ' << planned.content.crc << ' ' << planned.old.present << ' '
         << planned.old.device << ' ' << planned.old.inode << ' ' << planned.old.size << ' ' << planned.old.seconds
         << ' ' << planned.old.nanoseconds << '\n';
    return line.str();
}

std::optional<PlannedFile> ParsePlanned(std::istream& in, const char* which)
{
    std::string word;
    PlannedFile planned;
    in >> word >> planned.content.size >> planned.content.crc >> planned.old.present >> planned.old.device >>
        planned.old.inode >> planned.old.size >> planned.old.seconds >> planned.old.nanoseconds;
    // A missing or too large number fails the stream, and the reads after it do nothing, so one
    // test covers the chain.
    if (!in || word != which)
        return std::nullopt;
    return planned;
}

// The name line of either version: "name <hex>".
std::optional<std::string> NameOf(std::istream& in)
{
    std::string word, hex;
    in >> word >> hex;
    if (!in || word != "name")
        return std::nullopt;
    std::optional<std::string> name = FromHex(hex);
    if (!name || name->empty() || name->find('/') != std::string::npos)
        return std::nullopt;
    return name;
}

}  // namespace

std::string CommitRecordText(const CommitRecord& record)
{
    std::string text = std::string(kMagic) + "\nname " + Hex(record.codeName) + "\n" +
                       PlannedLine("code", record.code) + PlannedLine("offsets", record.offsets);
    return text + std::string(kCheck) + std::to_string(Crc32(text)) + "\n";
}

std::optional<CommitRecord> ParseCommitRecord(std::string_view text)
{
    if (text.size() > kMaxCommitRecordSize || text.empty() || text.back() != '\n')
        return std::nullopt;
    const std::size_t check = text.rfind(kCheck);
    // The expected last line is rebuilt and compared as text, so a changed digit, a leading zero
    // or anything after the line is refused.
    if (check == std::string_view::npos ||
        text.substr(check) != std::string(kCheck) + std::to_string(Crc32(text.substr(0, check))) + "\n")
        return std::nullopt;
    std::istringstream in{std::string(text.substr(0, check))};
    std::string magic;
    std::getline(in, magic);
    if (magic != kMagic)
        return std::nullopt;
    const std::optional<std::string> name = NameOf(in);
    const std::optional<PlannedFile> code = ParsePlanned(in, "code");
    const std::optional<PlannedFile> offsets = ParsePlanned(in, "offsets");
    std::string rest;
    // The last read has to fail: a further word after the offsets line means the text is not a
    // record.
    if (!name || !code || !offsets || (in >> rest))
        return std::nullopt;
    return CommitRecord{*name, *code, *offsets};
}

std::optional<std::string> EarlierCommitRecordName(std::string_view text)
{
    if (text.size() > kMaxCommitRecordSize)
        return std::nullopt;
    std::istringstream in{std::string(text)};
    std::string magic;
    std::getline(in, magic);
    if (magic != kEarlierMagic)
        return std::nullopt;
    // The lines after the name are left unread.
    return NameOf(in);
}

}  // namespace pemra
