#include "recovery_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace pemra {

namespace {

namespace tags = recovery_tags;

constexpr std::string_view kMagic = "PEMRA EDITOR ZNAKOV RECOVERY\n";
constexpr std::string_view kVersionPrefix = "version ";
constexpr int kVersion = 1;

// A length or an index is at most this many digits: far more than any file the editor reads.
constexpr std::size_t kMaxDigits = 15;

template <typename Number>
void AppendNumber(std::string& out, Number value)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

void AddField(std::string& fields, std::string_view bytes)
{
    AppendNumber(fields, bytes.size());
    fields += ':';
    fields += bytes;
}

void AddRecord(std::string& out, std::string_view tag, std::string_view fields)
{
    out += tag;
    out += ' ';
    AppendNumber(out, fields.size());
    out += '\n';
    out += fields;
    out += '\n';
}

std::string CommitField(std::string_view records)
{
    char hex[8];
    const std::uint32_t crc = RecoveryCrc32(records);
    for (int i = 0; i < 8; ++i)
        hex[i] = "0123456789abcdef"[(crc >> (28 - 4 * i)) & 0xF];
    return std::string(hex, sizeof hex);
}

std::optional<std::uint64_t> ParseCount(std::string_view digits)
{
    if (digits.empty() || digits.size() > kMaxDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Reads fields one by one from a record's bytes.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : m_rest(bytes) {}

    bool AtEnd() const { return m_rest.empty(); }

    std::optional<std::string_view> Next()
    {
        const std::size_t colon = m_rest.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::optional<std::uint64_t> length = ParseCount(m_rest.substr(0, colon));
        if (!length || *length > m_rest.size() - colon - 1)
            return std::nullopt;
        const std::string_view field = m_rest.substr(colon + 1, *length);
        m_rest.remove_prefix(colon + 1 + *length);
        return field;
    }

private:
    std::string_view m_rest;
};

struct Record {
    std::string_view tag;
    std::string_view fields;
};

// Applies one record to the state; false when it does not fit the state or its own format.
bool Apply(const Record& record, RecoveredState& state)
{
    FieldReader reader(record.fields);
    const auto lines = [&](std::vector<Text>& into) {
        while (!reader.AtEnd()) {
            const std::optional<std::string_view> line = reader.Next();
            if (!line)
                return false;
            into.emplace_back(*line);
        }
        return true;
    };
    const auto single = [&]() -> std::optional<std::string_view> {
        const std::optional<std::string_view> field = reader.Next();
        if (!field || !reader.AtEnd())
            return std::nullopt;
        return field;
    };
    const auto remove = [&](std::vector<Text>& from) {
        const std::optional<std::string_view> field = single();
        const std::optional<std::uint64_t> index = field ? ParseCount(*field) : std::nullopt;
        if (!index || *index >= from.size())
            return false;
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    };
    const auto replace = [&](std::vector<Text>& into, bool& broken) {
        const std::optional<std::string_view> flag = reader.Next();
        if (!flag || (*flag != "0" && *flag != "1"))
            return false;
        broken = *flag == "1";
        into.clear();
        return lines(into);
    };
    const auto insert = [&](std::vector<Text>& into) {
        const std::optional<std::string_view> field = reader.Next();
        const std::optional<std::uint64_t> index = field ? ParseCount(*field) : std::nullopt;
        if (!index || *index > into.size())
            return false;
        std::vector<Text> inserted;
        if (!lines(inserted))
            return false;
        into.insert(into.begin() + static_cast<std::ptrdiff_t>(*index), inserted.begin(), inserted.end());
        return true;
    };
    const auto change = [&](std::vector<Text>& in) {
        const std::optional<std::string_view> field = reader.Next();
        const std::optional<std::uint64_t> index = field ? ParseCount(*field) : std::nullopt;
        std::vector<Text> changed;
        if (!index || !lines(changed) || *index > in.size() || changed.size() > in.size() - *index)
            return false;
        std::move(changed.begin(), changed.end(), in.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    };

    if (record.tag == tags::kCodeAppend)
        return lines(state.codeLines);
    if (record.tag == tags::kOffsetsAppend)
        return lines(state.offsetLines);
    if (record.tag == tags::kCodeRemove)
        return remove(state.codeLines);
    if (record.tag == tags::kOffsetsRemove)
        return remove(state.offsetLines);
    if (record.tag == tags::kCodeChange)
        return change(state.codeLines);
    if (record.tag == tags::kOffsetsChange)
        return change(state.offsetLines);
    if (record.tag == tags::kCodeInsert)
        return insert(state.codeLines);
    if (record.tag == tags::kOffsetsInsert)
        return insert(state.offsetLines);
    if (record.tag == tags::kCodeReplace)
        return replace(state.codeLines, state.codeLastLineBroken);
    if (record.tag == tags::kOffsetsReplace)
        return replace(state.offsetLines, state.offsetLastLineBroken);
    if (record.tag == tags::kRunningOffset) {
        const std::optional<std::string_view> field = single();
        if (!field)
            return false;
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        if (field->empty() || error != std::errc() || end != field->data() + field->size())
            return false;
        state.currentOffset = value;
        return true;
    }
    if (record.tag == tags::kLastGlyph) {
        const std::optional<std::string_view> field = single();
        if (!field)
            return false;
        state.lastGlyphName = Text(*field);
        return true;
    }
    if (record.tag == tags::kNameField) {
        const std::optional<std::string_view> field = single();
        if (!field)
            return false;
        // Well-formed UTF-8: the name field must come back byte for byte. A byte order mark at
        // its start is the character U+FEFF, which the window keeps as it is.
        state.nameFieldUtf8 = std::string(*field);
        return IsUtf8(*field);
    }
    if (record.tag == tags::kDrawing) {
        const std::optional<std::string_view> field = single();
        if (!field || field->size() != GlyphPattern::kCells)
            return false;
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
            const char dot = (*field)[static_cast<std::size_t>(cell)];
            if (dot != '0' && dot != '1')
                return false;
            state.pattern.SetCell(cell, dot == '1');
        }
        return true;
    }
    return false;
}

}  // namespace

bool IsUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
        const unsigned lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (length > bytes.size() - i)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = byte(i + k);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::uint32_t RecoveryCrc32(std::string_view bytes)
{
    // Eight bytes a step through eight tables (table k: a byte followed by k zero bytes), so
    // that the whole copy of a large listing, tens of megabytes, is checked several times
    // faster than byte by byte; the result is the same CRC-32.
    static const std::array<std::array<std::uint32_t, 256>, 8> tables = [] {
        std::array<std::array<std::uint32_t, 256>, 8> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::size_t k = 1; k < t.size(); ++k)
            for (std::uint32_t n = 0; n < 256; ++n)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
        return t;
    }();
    const auto byte = [&bytes](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint32_t low = crc ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
        const std::uint32_t high = byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
    }
    for (; at < bytes.size(); ++at)
        crc = tables[0][(crc ^ byte(at)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string RecoveryCommitRecord(std::string_view records)
{
    std::string fields;
    AddField(fields, CommitField(records));
    std::string record;
    AddRecord(record, tags::kCommit, fields);
    return record;
}

std::string RecoveryHeader()
{
    std::string header(kMagic);
    header += kVersionPrefix;
    AppendNumber(header, kVersion);
    header += '\n';
    return header;
}

std::string WholeRecoveryBatch(const RecoveredState& state)
{
    std::string batch;
    const auto listing = [&](std::string_view tag, const std::vector<Text>& lines, bool broken) {
        std::string fields;
        AddField(fields, broken ? "1" : "0");
        for (const Text& line : lines)
            AddField(fields, line);
        AddRecord(batch, tag, fields);
    };
    const auto single = [&](std::string_view tag, std::string_view value) {
        std::string fields;
        AddField(fields, value);
        AddRecord(batch, tag, fields);
    };
    listing(tags::kCodeReplace, state.codeLines, state.codeLastLineBroken);
    listing(tags::kOffsetsReplace, state.offsetLines, state.offsetLastLineBroken);
    std::string offset;
    AppendNumber(offset, state.currentOffset);
    single(tags::kRunningOffset, offset);
    single(tags::kLastGlyph, state.lastGlyphName);
    single(tags::kNameField, state.nameFieldUtf8);
    Text dots(GlyphPattern::kCells, '0');
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        dots[static_cast<std::size_t>(cell)] = state.pattern.Cell(cell) ? '1' : '0';
    single(tags::kDrawing, dots);
    batch += RecoveryCommitRecord(batch);
    return batch;
}

ParsedRecoveryFile ParseRecoveryFile(std::string_view file)
{
    ParsedRecoveryFile content;
    std::string_view rest = file;
    if (rest.substr(0, kMagic.size()) != kMagic) {
        // A file cut off inside its very first line (or empty) is still ours, only damaged.
        const bool cutMagic = rest.size() < kMagic.size() && kMagic.substr(0, rest.size()) == rest;
        content.status = cutMagic ? RecoveryFileStatus::Damaged : RecoveryFileStatus::Foreign;
        return content;
    }
    rest.remove_prefix(kMagic.size());
    const std::size_t versionEnd = rest.find('\n');
    if (versionEnd == std::string_view::npos || rest.substr(0, kVersionPrefix.size()) != kVersionPrefix) {
        content.status = RecoveryFileStatus::Damaged;
        return content;
    }
    const std::optional<std::uint64_t> version =
        ParseCount(rest.substr(kVersionPrefix.size(), versionEnd - kVersionPrefix.size()));
    if (!version) {
        content.status = RecoveryFileStatus::Damaged;
        return content;
    }
    if (*version != kVersion) {
        content.status = RecoveryFileStatus::Newer;
        return content;
    }
    rest.remove_prefix(versionEnd + 1);

    content.status = RecoveryFileStatus::Damaged;
    const auto offset = [&] { return static_cast<std::size_t>(rest.data() - file.data()); };
    std::vector<std::size_t> batchEnds{offset()};
    std::vector<Record> batch;
    const char* batchStart = rest.data();
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::size_t lineEnd = rest.find('\n');
        if (space == std::string_view::npos || lineEnd == std::string_view::npos || space > lineEnd)
            return content;
        const std::optional<std::uint64_t> length = ParseCount(rest.substr(space + 1, lineEnd - space - 1));
        if (!length || *length >= rest.size() - lineEnd - 1 || rest[lineEnd + 1 + *length] != '\n')
            return content;
        const Record record{rest.substr(0, space), rest.substr(lineEnd + 1, *length)};
        const char* recordStart = rest.data();
        rest.remove_prefix(lineEnd + 1 + *length + 1);
        if (record.tag != tags::kCommit) {
            batch.push_back(record);
            continue;
        }
        FieldReader reader(record.fields);
        const std::optional<std::string_view> crc = reader.Next();
        const std::string_view covered(batchStart, static_cast<std::size_t>(recordStart - batchStart));
        if (!crc || !reader.AtEnd() || *crc != CommitField(covered))
            return content;
        for (const Record& change : batch)
            if (!Apply(change, content.state))
                return content;
        batch.clear();
        batchStart = rest.data();
        batchEnds.push_back(offset());
    }
    if (!batch.empty())
        return content;  // the last batch never got its commit: the write was cut short
    content.status = RecoveryFileStatus::Whole;
    content.batchEnds = std::move(batchEnds);
    return content;
}

}  // namespace pemra
