#include "recovery_file.h"

#include <QStringDecoder>

#include "checksum.h"
#include "recovery_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace pemra {

namespace {

namespace tags = recovery_tags;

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
    // The fields of a whole listing are hundreds of thousands: written in place, into room made
    // once, instead of appended one piece at a time.
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + static_cast<qsizetype>(length - (head.empty() ? 0 : FieldSize(head.size()))));
    char* out = m_bytes.data() + start;
    char* const last = m_bytes.data() + m_bytes.size();
    for (std::size_t i = first; i < end; ++i) {
        const std::string_view line = lines.Get(i);
        out = std::to_chars(out, last, line.size()).ptr;
        *out++ = ':';
        if (!line.empty())
            std::memcpy(out, line.data(), line.size());
        out += line.size();
    }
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

void RecoveryBatch::Saved(bool saved)
{
    QByteArray fields;
    AddField(fields, saved ? "1" : "0");
    Record(tags::kSaved, fields);
}

void RecoveryBatch::Pair(const RecoveryPair& pair)
{
    const std::string fields = RecoveryPairFields(pair);
    Record(tags::kPair, QByteArray(fields.data(), static_cast<qsizetype>(fields.size())));
}

std::uint32_t RecoveryChecksumOf(std::string_view bytes)
{
    return Crc32(bytes);
}

std::uint32_t ListingChecksum(const LineList& lines)
{
    std::uint32_t sum = 0;
    lines.ForEachLine([&sum](std::string_view line) { sum = Crc32("\r\n", Crc32(line, sum)); });
    return Crc32(lines.LastLineBroken() ? "1" : "0", sum);
}

QByteArray CommitRecord(std::string_view records)
{
    const std::string commit = RecoveryCommitRecord(records, RecoveryChecksumOf);
    return QByteArray(commit.data(), static_cast<qsizetype>(commit.size()));
}

QByteArray RecoveryFileHeader()
{
    const std::string header = RecoveryHeader();
    return QByteArray(header.data(), static_cast<qsizetype>(header.size()));
}

namespace {

QString DecodeNameField(const QByteArray& utf8)
{
    // A byte order mark at the start is a character the user typed or pasted (U+FEFF), and is
    // kept as one: decoding it away would make the name differ from the bytes that were written.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

}  // namespace

RecoveryFileContent ReadRecoveryFile(const QByteArray& file, const RecoveredListings* pairListings)
{
    return ReadRecoveryFile(View(file), pairListings);
}

RecoveryFileContent ReadRecoveryFile(std::string_view file, const RecoveredListings* pairListings)
{
    ParsedRecoveryFile parsed = ParseRecoveryFile(file, RecoveryChecksumOf, pairListings);
    RecoveryFileContent content;
    content.pair = std::move(parsed.pair);
    content.needsPair = parsed.needsPair;
    content.saved = parsed.saved;
    switch (parsed.status) {
    case RecoveryFileStatus::Whole: content.status = RecoveryFileContent::Status::Whole; break;
    case RecoveryFileStatus::Cut: content.status = RecoveryFileContent::Status::Cut; break;
    case RecoveryFileStatus::Foreign: content.status = RecoveryFileContent::Status::Foreign; break;
    case RecoveryFileStatus::Newer: content.status = RecoveryFileContent::Status::Newer; break;
    case RecoveryFileStatus::Damaged: content.status = RecoveryFileContent::Status::Damaged; break;
    }
    const QByteArray utf8(parsed.state.nameFieldUtf8.data(), static_cast<qsizetype>(parsed.state.nameFieldUtf8.size()));
    RecoveredWork& work = content.work;
    static_cast<RecoveredListings&>(work) = std::move(parsed.state);
    work.nameField = DecodeNameField(utf8);
    // The reader takes only well-formed UTF-8; a name Qt would not give back byte for byte is
    // damage all the same.
    if (work.nameField.toUtf8() != utf8)
        content.status = RecoveryFileContent::Status::Damaged;
    return content;
}

}  // namespace pemra
