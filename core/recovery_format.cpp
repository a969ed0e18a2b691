/*
 * Writes and reads the text form of the recovery data: a two-line header, then batches of records,
 * each batch closed by a commit record that holds a checksum of the batch's bytes. A record is
 * "<tag> <length>" on one line and then that many bytes of fields, and a field is
 * "<length>:<bytes>", so lines and names can hold any byte without escaping. ParseRecoveryFile
 * collects the records of a batch and hands them to Apply only once the commit's checksum matches.
 * The listing records edit the lines left by the records before them, so their order is part of
 * the data. The caller passes the checksum function, which has to be the same for writing and for
 * reading.
 */
#include "recovery_format.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace pemra {

namespace {

namespace tags = recovery_tags;

// The newline belongs to the magic, so the prefix comparison in ParseRecoveryFile covers the whole
// first line.
constexpr std::string_view kMagic = "PEMRA EDITOR ZNAKOV RECOVERY\n";
constexpr std::string_view kVersionPrefix = "version ";
// ParseRecoveryFile goes on only with exactly this number, so raising it turns away files written
// with 1 unless the reader learns to take both.
constexpr int kVersion = 1;

// A length or an index is at most this many digits: far more than any file the editor reads.
constexpr std::size_t kMaxDigits = 15;

// Takes signed and unsigned integers alike; to_chars ignores the locale, so no digit grouping can
// get into the file.
template <typename Number>
void AppendNumber(std::string& out, Number value)
{
    // The longest 64-bit number takes 20 characters with its sign, so to_chars has room for it and
    // its error is left unchecked.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// Appends "<length>:<bytes>". The five bytes "abc:d" become "5:abc:d": the reader goes by the
// length, so a colon or a newline inside the bytes does no harm.
void AddField(std::string& fields, std::string_view bytes)
{
    AppendNumber(fields, bytes.size());
    fields += ':';
    fields += bytes;
}

// Appends one record, its length counting the fields without the closing newline. Tag "x" with
// fields "1:1" gives "x 3", a newline, "1:1" and a newline. The tag must hold no space or newline,
// since the reader ends it at the first space.
void AddRecord(std::string& out, std::string_view tag, std::string_view fields)
{
    out += tag;
    out += ' ';
    AppendNumber(out, fields.size());
    out += '\n';
    out += fields;
    out += '\n';
}

// Eight digits with leading zeros, highest first: i = 0 shifts by 28 and takes the top four bits,
// i = 7 shifts by 0. ParseHex8 insists on this fixed width.
std::string Hex8(std::uint32_t value)
{
    char hex[8];
    for (int i = 0; i < 8; ++i)
        hex[i] = "0123456789abcdef"[(value >> (28 - 4 * i)) & 0xF];
    return std::string(hex, sizeof hex);
}

// The reverse of Hex8, and as strict: exactly eight digits, lower case only, so "1A2B3C4D" is
// refused.
std::optional<std::uint32_t> ParseHex8(std::string_view digits)
{
    std::uint32_t value = 0;
    if (digits.size() != 8)
        return std::nullopt;
    for (const char digit : digits) {
        const std::size_t at = std::string_view("0123456789abcdef").find(digit);
        if (at == std::string_view::npos)
            return std::nullopt;
        // Each digit moves the earlier ones up four bits; eight of them just fill the 32 bits, so
        // nothing is shifted out.
        value = value << 4 | static_cast<std::uint32_t>(at);
    }
    return value;
}

// Both the writing of a commit and its check go through here, so the two can't drift apart in how
// the checksum is spelled.
std::string CommitField(std::string_view records, RecoveryChecksum checksum)
{
    return Hex8(checksum(records));
}

// Reads an unsigned decimal that must fill the whole text: "12x", "-1", "+1" and an empty text
// give nothing. Leading zeros pass, within the digit limit.
std::optional<std::uint64_t> ParseCount(std::string_view digits)
{
    // Fifteen digits stay below 10^15, so the value can't overflow, and callers can add small
    // numbers to it without wrapping.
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
    // Keeps only a view: the bytes must outlive the reader and the fields it gives.
    explicit FieldReader(std::string_view bytes) : m_rest(bytes) {}

    bool AtEnd() const { return m_rest.empty(); }

    // Cuts the next field off the front of the rest. Nothing comes back both at the end and for a
    // malformed field, so a caller that must tell them apart asks AtEnd. A failed call leaves the
    // rest as it was.
    std::optional<std::string_view> Next()
    {
        const std::size_t colon = m_rest.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::optional<std::uint64_t> length = ParseCount(m_rest.substr(0, colon));
        // The colon was found inside the rest, so the subtraction can't wrap. From "3:abc1:x" the
        // length 3 is checked against 8 - 1 - 1 = 6 bytes, and "1:x" remains for the next call.
        if (!length || *length > m_rest.size() - colon - 1)
            return std::nullopt;
        const std::string_view field = m_rest.substr(colon + 1, *length);
        m_rest.remove_prefix(colon + 1 + *length);
        return field;
    }

private:
    std::string_view m_rest;
};

// Both views point into the file's bytes, so the records waiting for their commit cost no copies,
// but the file must stay in memory until they are applied.
struct Record {
    std::string_view tag;
    std::string_view fields;
};

// Unlike ParseCount this takes a minus sign and has no digit limit of its own; a number outside 64
// bits is refused by from_chars.
std::optional<std::int64_t> ParseSigned(std::string_view digits)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The fields come in the order RecoveryPairFields writes them: two paths, two sizes, two times,
// two checksums. A change to one of these functions needs the same change in the other.
std::optional<RecoveryPair> ParsePair(std::string_view fields)
{
    FieldReader reader(fields);
    std::optional<std::string_view> parts[8];
    for (auto& part : parts)
        if (!(part = reader.Next()))
            return std::nullopt;
    const std::optional<std::uint64_t> codeSize = ParseCount(*parts[2]);
    const std::optional<std::uint64_t> offsetSize = ParseCount(*parts[3]);
    const std::optional<std::int64_t> codeTime = ParseSigned(*parts[4]);
    const std::optional<std::int64_t> offsetTime = ParseSigned(*parts[5]);
    const std::optional<std::uint32_t> codeSum = ParseHex8(*parts[6]);
    const std::optional<std::uint32_t> offsetSum = ParseHex8(*parts[7]);
    // Exactly eight fields: a ninth is refused just like a missing one or a number that does not
    // read.
    if (!reader.AtEnd() || !codeSize || !offsetSize || !codeTime || !offsetTime || !codeSum || !offsetSum)
        return std::nullopt;
    return RecoveryPair{std::string(*parts[0]), std::string(*parts[1]), *codeSize, *offsetSize,
                        *codeTime, *offsetTime, *codeSum, *offsetSum};
}

// The tags whose records edit the two listings, which Apply passes over while the pair's listings
// are not at hand. A new listing tag has to be added here as well as to Apply.
bool IsListingRecord(std::string_view tag)
{
    for (const std::string_view listing :
         {tags::kCodeAppend, tags::kCodeRemove, tags::kCodeReplace, tags::kCodeInsert, tags::kCodeChange,
          tags::kOffsetsAppend, tags::kOffsetsRemove, tags::kOffsetsReplace, tags::kOffsetsInsert, tags::kOffsetsChange})
        if (tag == listing)
            return true;
    return false;
}

// Applies one record to what is read; false when it does not fit the state or its own format.
// A pair record comes first in the file or not at all; its listings are those given, and
// without them the listing records are only checked for their form by their commit.
bool Apply(const Record& record, ParsedRecoveryFile& content, const RecoveredListings* pairListings, bool first)
{
    RecoveredState& state = content.state;
    if (record.tag == tags::kPair) {
        std::optional<RecoveryPair> pair = ParsePair(record.fields);
        if (!first || !pair)
            return false;
        content.pair = std::move(pair);
        if (!pairListings) {
            content.needsPair = true;
            return true;
        }
        static_cast<RecoveredListings&>(state).codeLines = pairListings->codeLines;
        state.codeLastLineBroken = pairListings->codeLastLineBroken;
        state.offsetLines = pairListings->offsetLines;
        state.offsetLastLineBroken = pairListings->offsetLastLineBroken;
        return true;
    }
    if (record.tag == tags::kSaved) {
        // The record's one field compared as raw bytes, length included: "1:1" is the one-byte
        // field "1", "1:0" the field "0". A later record overrides an earlier one.
        if (record.fields != "1:1" && record.fields != "1:0")
            return false;
        content.saved = record.fields == "1:1";
        return true;
    }
    // Without the pair's lines the indexes in these records have nothing to be checked against,
    // and remove or change would fail on an empty listing. The other records are still applied.
    if (content.needsPair && IsListingRecord(record.tag))
        return true;
    FieldReader reader(record.fields);
    // Takes the remaining fields as lines, possibly none. Lines before a malformed field stay
    // added when it fails; that is harmless only because ParseRecoveryFile drops the whole result
    // when Apply gives false.
    const auto lines = [&](std::vector<Text>& into) {
        while (!reader.AtEnd()) {
            const std::optional<std::string_view> line = reader.Next();
            if (!line)
                return false;
            into.emplace_back(*line);
        }
        return true;
    };
    // For records of exactly one field; anything after it makes the record invalid.
    const auto single = [&]() -> std::optional<std::string_view> {
        const std::optional<std::string_view> field = reader.Next();
        if (!field || !reader.AtEnd())
            return std::nullopt;
        return field;
    };
    const auto remove = [&](std::vector<Text>& from) {
        const std::optional<std::string_view> field = single();
        const std::optional<std::uint64_t> index = field ? ParseCount(*field) : std::nullopt;
        // The index must name an existing line: in a listing of 3 lines, 2 is the last one
        // allowed, while insert also takes 3, the place after the last line.
        if (!index || *index >= from.size())
            return false;
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    };
    // The first field is the flag for the last line's break, the rest are the new lines. The old
    // ones are cleared first, so a record with the flag alone empties the listing.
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
        // Collected apart first, so that the lines go in with one move of the tail and not one
        // move per line.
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
        // The index is compared before it is subtracted, since the unsigned difference would wrap
        // otherwise. In a listing of 10 lines, index 8 may change 2 lines (10 - 8 = 2) but not 3:
        // a change never lengthens the listing.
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
        // Reading straight into 32 bits makes from_chars refuse a larger number instead of cutting
        // it short. A negative offset is accepted.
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
        // One character per cell, in the order of the cell numbers, as WholeRecoveryBatch writes
        // them; a different length can't be matched to cells.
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
    // An unknown tag makes the file damaged, not skipped over, so a new kind of record can't be
    // read by code that lacks it.
    return false;
}

}  // namespace

// Decodes each character and checks its value, not only the pattern of its bytes. E2 82 AC starts
// with 2, becomes 0x82 and then 0x20AC, which is at least 0x800 and so passes.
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
        // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
        // refused as an overlong form.
        std::uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, least = 0x10000;
        } else {
            // A continuation byte (80 to BF) with no lead before it, or F8 and above, which start
            // no character.
            return false;
        }
        // Checked before the loop, so a character cut off at the end is refused without reading
        // past the bytes.
        if (length > bytes.size() - i)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = byte(i + k);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // The masks let leads such as F5 through; its value of 0x140000 or more is stopped here,
        // as are the surrogates D800 to DFFF.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The records must be exactly the bytes written since the last commit, or since the header, in the
// same order; the commit record itself is not covered by its checksum.
std::string RecoveryCommitRecord(std::string_view records, RecoveryChecksum checksum)
{
    std::string fields;
    AddField(fields, CommitField(records, checksum));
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

// Gives the fields alone: the caller still has to wrap them in a record, which Apply accepts only
// as the very first one after the header.
std::string RecoveryPairFields(const RecoveryPair& pair)
{
    std::string fields;
    // Numbers go in as decimal text inside a field of their own, so 1234 becomes "4:1234".
    const auto number = [&](auto value) {
        std::string digits;
        AppendNumber(digits, value);
        AddField(fields, digits);
    };
    AddField(fields, pair.codePath);
    AddField(fields, pair.offsetPath);
    number(pair.codeSize);
    number(pair.offsetSize);
    number(pair.codeTime);
    number(pair.offsetTime);
    AddField(fields, Hex8(pair.codeSum));
    AddField(fields, Hex8(pair.offsetSum));
    return fields;
}

// Writes the full state as one committed batch. Both listings are replaced and the other values
// set outright, so the result does not depend on batches before it. It holds no pair or saved
// record. The name field must be well-formed UTF-8, or Apply refuses the batch when it is read
// back.
std::string WholeRecoveryBatch(const RecoveredState& state, RecoveryChecksum checksum)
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
    // The checksum is worked out over the batch before the commit is appended, so this has to stay
    // the last addition.
    batch += RecoveryCommitRecord(batch, checksum);
    return batch;
}

ParsedRecoveryFile ParseRecoveryFile(std::string_view file, RecoveryChecksum checksum,
                                     const RecoveredListings* pairListings)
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

    // The rest is only ever shortened from the front, so the distance between the two starts is
    // the number of bytes read so far.
    const auto offset = [&] { return static_cast<std::size_t>(rest.data() - file.data()); };
    // Starts with the end of the header, then gains one entry per committed batch: a size of 1
    // means that no batch has been committed yet.
    std::vector<std::size_t> batchEnds{offset()};
    std::vector<Record> batch;
    const char* batchStart = rest.data();
    // What is read when the bytes end inside a batch: a write cut short keeps the batches
    // before it. A cut inside the first batch leaves no work to go by, and is damage.
    const auto cut = [&] {
        if (batchEnds.size() < 2) {
            return ParsedRecoveryFile();
        }
        content.status = RecoveryFileStatus::Cut;
        content.batchEnds = std::move(batchEnds);
        // The content is captured by reference, so without the move it would be copied, lines and
        // all. It is spent afterwards, which is why each call of cut is returned at once.
        return std::move(content);
    };
    // A fresh result drops what was already applied, even from batches whose commits matched; a
    // cut keeps those.
    const auto damaged = [] { return ParsedRecoveryFile(); };
    while (!rest.empty()) {
        // A power cut may leave the room a write had taken filled with zeros.
        if (rest.find_first_not_of('\0') == std::string_view::npos)
            return cut();
        // The length line is judged in this order so that running out of bytes counts as a cut,
        // while a complete line of the wrong form counts as damage.
        const std::size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos)
            return cut();
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos || space > lineEnd)
            return damaged();
        const std::optional<std::uint64_t> length = ParseCount(rest.substr(space + 1, lineEnd - space - 1));
        if (!length)
            return damaged();
        // Equality is a cut too, because the closing newline needs one byte more. For "x 3", a
        // newline and "1:1" there are 7 bytes with the line end at 3: 7 - 3 - 1 = 3 leaves no room
        // for it.
        if (*length >= rest.size() - lineEnd - 1)
            return cut();
        if (rest[lineEnd + 1 + *length] != '\n')
            return damaged();
        const Record record{rest.substr(0, space), rest.substr(lineEnd + 1, *length)};
        // Kept before the record is cut off, since the checksum must end where the commit record
        // begins.
        const char* recordStart = rest.data();
        rest.remove_prefix(lineEnd + 1 + *length + 1);
        if (record.tag != tags::kCommit) {
            // Only held for now: the state must not change before the batch's commit has proved
            // its bytes.
            batch.push_back(record);
            continue;
        }
        FieldReader reader(record.fields);
        const std::optional<std::string_view> crc = reader.Next();
        const std::string_view covered(batchStart, static_cast<std::size_t>(recordStart - batchStart));
        if (!crc || !reader.AtEnd() || *crc != CommitField(covered, checksum))
            return damaged();
        // True only for the batch right after the header, and joined with i == 0 below it lets a
        // pair record stand nowhere but first, before any record has edited the listings it would
        // overwrite.
        const bool first = batchEnds.size() == 1;
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (!Apply(batch[i], content, pairListings, first && i == 0))
                return damaged();
        batch.clear();
        // The next checksum starts after this commit, so each batch is checked on its own.
        batchStart = rest.data();
        batchEnds.push_back(offset());
    }
    if (!batch.empty())
        return cut();  // the last batch never got its commit: the write was cut short
    content.status = RecoveryFileStatus::Whole;
    content.batchEnds = std::move(batchEnds);
    return content;
}

}  // namespace pemra
