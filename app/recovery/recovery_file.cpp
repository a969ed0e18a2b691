#include "recovery_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace pemra {

namespace {

constexpr std::string_view kMagic = "PEMRA EDITOR ZNAKOV RECOVERY\n";
constexpr std::string_view kVersionPrefix = "version ";
constexpr int kVersion = 1;

namespace tags {
constexpr std::string_view kCodeAppend = "code-append";
constexpr std::string_view kCodeRemove = "code-remove";
constexpr std::string_view kCodeReplace = "code-replace";
constexpr std::string_view kCodeInsert = "code-insert";
constexpr std::string_view kCodeChange = "code-change";
constexpr std::string_view kOffsetsAppend = "offsets-append";
constexpr std::string_view kOffsetsRemove = "offsets-remove";
constexpr std::string_view kOffsetsReplace = "offsets-replace";
constexpr std::string_view kOffsetsInsert = "offsets-insert";
constexpr std::string_view kOffsetsChange = "offsets-change";
constexpr std::string_view kRunningOffset = "running-offset";
constexpr std::string_view kLastGlyph = "last-glyph";
constexpr std::string_view kNameField = "name-field";
constexpr std::string_view kDrawing = "drawing";
constexpr std::string_view kCommit = "commit";
}  // namespace tags

// A length or an index is at most this many digits: far more than any file the editor reads.
constexpr std::size_t kMaxDigits = 15;

std::uint32_t Crc32(std::string_view bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendNumber(QByteArray& out, std::uint64_t value)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<qsizetype>(end - digits));
}

std::size_t DigitCount(std::uint64_t value)
{
    std::size_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The bytes a field of this length takes: "<length>:<bytes>".
std::size_t FieldSize(std::size_t length)
{
    return DigitCount(length) + 1 + length;
}

void AddField(QByteArray& fields, std::string_view bytes)
{
    AppendNumber(fields, bytes.size());
    fields += ':';
    fields.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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

// Applies one record to the work; false when it does not fit the work or its own format.
bool Apply(const Record& record, RecoveredWork& work)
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

    if (record.tag == tags::kCodeAppend)
        return lines(work.codeLines);
    if (record.tag == tags::kOffsetsAppend)
        return lines(work.offsetLines);
    if (record.tag == tags::kCodeRemove)
        return remove(work.codeLines);
    if (record.tag == tags::kOffsetsRemove)
        return remove(work.offsetLines);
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
    if (record.tag == tags::kCodeChange)
        return change(work.codeLines);
    if (record.tag == tags::kOffsetsChange)
        return change(work.offsetLines);
    if (record.tag == tags::kCodeInsert)
        return insert(work.codeLines);
    if (record.tag == tags::kOffsetsInsert)
        return insert(work.offsetLines);
    if (record.tag == tags::kCodeReplace)
        return replace(work.codeLines, work.codeLastLineBroken);
    if (record.tag == tags::kOffsetsReplace)
        return replace(work.offsetLines, work.offsetLastLineBroken);
    if (record.tag == tags::kRunningOffset) {
        const std::optional<std::string_view> field = single();
        if (!field)
            return false;
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        if (field->empty() || error != std::errc() || end != field->data() + field->size())
            return false;
        work.currentOffset = value;
        return true;
    }
    if (record.tag == tags::kLastGlyph) {
        const std::optional<std::string_view> field = single();
        if (!field)
            return false;
        work.lastGlyphName = Text(*field);
        return true;
    }
    if (record.tag == tags::kNameField) {
        const std::optional<std::string_view> field = single();
        if (!field)
            return false;
        const QByteArray utf8(field->data(), static_cast<qsizetype>(field->size()));
        work.nameField = QString::fromUtf8(utf8);
        return work.nameField.toUtf8() == utf8;
    }
    if (record.tag == tags::kDrawing) {
        const std::optional<std::string_view> field = single();
        if (!field || field->size() != GlyphPattern::kCells)
            return false;
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
            const char dot = (*field)[static_cast<std::size_t>(cell)];
            if (dot != '0' && dot != '1')
                return false;
            work.pattern.SetCell(cell, dot == '1');
        }
        return true;
    }
    return false;
}

}  // namespace

bool RecoveredWork::Empty() const
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        if (pattern.Cell(cell))
            return false;
    return codeLines.empty() && offsetLines.empty() && currentOffset == 0 && nameField.isEmpty();
}

Text RecoveredWork::LastGlyph() const
{
    if (!lastGlyphName.empty() || offsetLines.empty())
        return lastGlyphName;
    // After "Zmaž" the editor forgets the name; the last offset line still holds it, between
    // "OFFSET_" and the "   EQU   " the generator puts after it.
    std::string_view line = offsetLines.back();
    constexpr std::string_view prefix = "OFFSET_";
    constexpr std::string_view equ = "   EQU   ";
    const std::size_t end = line.rfind(equ);
    if (line.substr(0, prefix.size()) != prefix || end == std::string_view::npos || end < prefix.size())
        return {};
    return Text(line.substr(prefix.size(), end - prefix.size()));
}

bool RecoveredWork::operator==(const RecoveredWork& other) const
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        if (pattern.Cell(cell) != other.pattern.Cell(cell))
            return false;
    return codeLines == other.codeLines && codeLastLineBroken == other.codeLastLineBroken &&
           offsetLines == other.offsetLines && offsetLastLineBroken == other.offsetLastLineBroken &&
           currentOffset == other.currentOffset && lastGlyphName == other.lastGlyphName &&
           nameField == other.nameField;
}

void RecoveryBatch::BeginRecord(std::string_view tag, std::size_t length)
{
    // Grown by halves at least, so that a batch of many small records is not copied at each.
    const qsizetype needed = m_bytes.size() + static_cast<qsizetype>(tag.size() + 22 + length + 1);
    if (needed > m_bytes.capacity())
        m_bytes.reserve(std::max(needed, m_bytes.capacity() + m_bytes.capacity() / 2));
    m_bytes.append(tag.data(), static_cast<qsizetype>(tag.size()));
    m_bytes += ' ';
    AppendNumber(m_bytes, length);
    m_bytes += '\n';
}

void RecoveryBatch::Record(std::string_view tag, const QByteArray& fields)
{
    BeginRecord(tag, static_cast<std::size_t>(fields.size()));
    m_bytes += fields;
    m_bytes += '\n';
}

// Lines go straight into the batch, which grows once: a whole listing may be megabytes.
void RecoveryBatch::LinesRecord(std::string_view tag, std::string_view head, const LineList& lines, std::size_t first,
                                std::size_t end)
{
    std::size_t length = head.empty() ? 0 : FieldSize(head.size());
    for (std::size_t i = first; i < end; ++i)
        length += FieldSize(lines.Get(i).size());
    BeginRecord(tag, length);
    if (!head.empty())
        AddField(m_bytes, head);
    for (std::size_t i = first; i < end; ++i)
        AddField(m_bytes, lines.Get(i));
    m_bytes += '\n';
}

void RecoveryBatch::Appended(Listing listing, const LineList& lines, std::size_t first)
{
    LinesRecord(listing == Listing::Code ? tags::kCodeAppend : tags::kOffsetsAppend, {}, lines, first, lines.Count());
}

void RecoveryBatch::Inserted(Listing listing, const LineList& lines, std::size_t first, std::size_t count)
{
    const QByteArray index = QByteArray::number(static_cast<qulonglong>(first));
    LinesRecord(listing == Listing::Code ? tags::kCodeInsert : tags::kOffsetsInsert, View(index), lines, first,
                std::min(first + count, lines.Count()));
}

void RecoveryBatch::Removed(Listing listing, std::size_t index)
{
    QByteArray fields;
    AddField(fields, View(QByteArray::number(static_cast<qulonglong>(index))));
    Record(listing == Listing::Code ? tags::kCodeRemove : tags::kOffsetsRemove, fields);
}

void RecoveryBatch::Changed(Listing listing, const LineList& lines, std::size_t first, std::size_t count)
{
    const QByteArray index = QByteArray::number(static_cast<qulonglong>(first));
    LinesRecord(listing == Listing::Code ? tags::kCodeChange : tags::kOffsetsChange, View(index), lines, first,
                std::min(first + count, lines.Count()));
}

void RecoveryBatch::Replaced(Listing listing, const LineList& lines)
{
    LinesRecord(listing == Listing::Code ? tags::kCodeReplace : tags::kOffsetsReplace,
                lines.LastLineBroken() ? "1" : "0", lines, 0, lines.Count());
}

void RecoveryBatch::RunningOffset(std::int32_t offset)
{
    QByteArray fields;
    AddField(fields, View(QByteArray::number(offset)));
    Record(tags::kRunningOffset, fields);
}

void RecoveryBatch::LastGlyphName(std::string_view name)
{
    QByteArray fields;
    AddField(fields, name);
    Record(tags::kLastGlyph, fields);
}

void RecoveryBatch::NameField(const QString& text)
{
    QByteArray fields;
    AddField(fields, View(text.toUtf8()));
    Record(tags::kNameField, fields);
}

void RecoveryBatch::Drawing(const GlyphPattern& pattern)
{
    Text dots(GlyphPattern::kCells, '0');
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        dots[static_cast<std::size_t>(cell)] = pattern.Cell(cell) ? '1' : '0';
    QByteArray fields;
    AddField(fields, dots);
    Record(tags::kDrawing, fields);
}

QByteArray RecoveryBatch::TakeRecords()
{
    QByteArray records;
    records.swap(m_bytes);
    return records;
}

QByteArray RecoveryBatch::Take()
{
    QByteArray batch = TakeRecords();
    batch += CommitRecord(View(batch));
    return batch;
}

QByteArray CommitRecord(std::string_view records)
{
    QByteArray fields;
    AddField(fields, View(QByteArray::number(Crc32(records), 16).rightJustified(8, '0')));
    RecoveryBatch commit;
    commit.Record(tags::kCommit, fields);
    return commit.TakeRecords();
}

QByteArray RecoveryFileHeader()
{
    QByteArray header(kMagic.data(), static_cast<qsizetype>(kMagic.size()));
    header.append(kVersionPrefix.data(), static_cast<qsizetype>(kVersionPrefix.size()));
    header += QByteArray::number(kVersion);
    header += '\n';
    return header;
}

RecoveryFileContent ReadRecoveryFile(const QByteArray& file)
{
    RecoveryFileContent content;
    std::string_view rest = View(file);
    if (rest.substr(0, kMagic.size()) != kMagic) {
        // A file cut off inside its very first line (or empty) is still ours, only damaged.
        const bool cutMagic = rest.size() < kMagic.size() && kMagic.substr(0, rest.size()) == rest;
        content.status = cutMagic ? RecoveryFileContent::Status::Damaged : RecoveryFileContent::Status::Foreign;
        return content;
    }
    rest.remove_prefix(kMagic.size());
    const std::size_t versionEnd = rest.find('\n');
    if (versionEnd == std::string_view::npos || rest.substr(0, kVersionPrefix.size()) != kVersionPrefix) {
        content.status = RecoveryFileContent::Status::Damaged;
        return content;
    }
    const std::optional<std::uint64_t> version =
        ParseCount(rest.substr(kVersionPrefix.size(), versionEnd - kVersionPrefix.size()));
    if (!version) {
        content.status = RecoveryFileContent::Status::Damaged;
        return content;
    }
    if (*version != kVersion) {
        content.status = RecoveryFileContent::Status::Newer;
        return content;
    }
    rest.remove_prefix(versionEnd + 1);

    content.status = RecoveryFileContent::Status::Damaged;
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
        if (!crc || !reader.AtEnd() ||
            *crc != View(QByteArray::number(Crc32(covered), 16).rightJustified(8, '0')))
            return content;
        for (const Record& change : batch)
            if (!Apply(change, content.work))
                return content;
        batch.clear();
        batchStart = rest.data();
    }
    if (!batch.empty())
        return content;  // the last batch never got its commit: the write was cut short
    content.status = RecoveryFileContent::Status::Whole;
    return content;
}

}  // namespace pemra
