// The one reading of the listings' lines, and the readers built on it: the status line's counts,
// the overview's glyph blocks, the assembler check's mapping and the pair check.
#include "assembler_check.h"
#include "glyph_blocks.h"
#include "listing_lines.h"
#include "listing_tally.h"
#include "pair_check.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pemra {
namespace {

// One line of text and what each reader must make of it. Fields that don't belong to the line's
// kind keep their defaults and are not compared, so a row for another kind can stop after the
// kind.
struct Reading {
    const char* what;
    std::string line;
    LineKind kind;
    std::string name = {};    // of a header or an EQU line
    std::int64_t offset = 0;  // of a header, a data line or an EQU line
    int byte = -1;            // of a data line
    bool exact = false;       // of a data line or an EQU line: as the generator writes it
};

// The table serves two tests: one reads each line by itself, the other builds whole listings
// around the header-like ones. A row added here with a line that starts with " ;" therefore joins
// both.
const std::vector<Reading>& Readings()
{
    // A header's offset must be plain decimal within 32 bits, and the last "offset =" ends the
    // name, so "a   offset = 5   offset = 10" is the name "a   offset = 5" at 10. Data and EQU
    // lines are read more loosely: a zero ahead, lowercase hexadecimal or digits that disagree
    // still read, but clear exact. The value then comes from a fixed place: the byte from the
    // hexadecimal, not the bits, and an EQU offset from the decimal, not the hexadecimal. A
    // negative EQU offset is written as 32-bit two's complement, -5 as 0xFFFFFFFB.
    static const std::vector<Reading> readings = {
        {"a header", " ;znak A   offset = 0", LineKind::Header, "A", 0},
        {"the empty name", " ;znak    offset = 0", LineKind::Other, "", 0},
        {"a name of one space", " ;znak     offset = 0", LineKind::Header, " ", 0},
        {"a name holding the header's words", " ;znak a   offset = 5   offset = 10", LineKind::Header,
         "a   offset = 5", 10},
        {"bytes from 0x80", " ;znak \x8A\xA0   offset = 2147483647", LineKind::Header, "\x8A\xA0", 2147483647},
        {"the lowest offset", " ;znak A   offset = -2147483648", LineKind::Header, "A", -2147483648LL},
        {"a leading zero", " ;znak A   offset = 05", LineKind::Other, "", 0},
        {"minus zero", " ;znak A   offset = -0", LineKind::Other, "", 0},
        {"past 32 bits", " ;znak A   offset = 2147483648", LineKind::Other, "", 0},
        {"eleven digits", " ;znak A   offset = 12345678901", LineKind::Other, "", 0},
        {"a space after the offset", " ;znak A   offset = 0 ", LineKind::Other, "", 0},
        {"no leading space", ";znak A   offset = 0", LineKind::Other, "", 0},
        {"no offset", " ;znak A   offset = ", LineKind::Other, "", 0},
        {"a data line", "        RETLW 0x7E  ;4  0111 1110", LineKind::Data, "", 4, 0x7E, true},
        {"a negative offset", "        RETLW 0x00  ;-1  0000 0000", LineKind::Data, "", -1, 0x00, true},
        {"lowercase hexadecimal", "        RETLW 0x7e  ;4  0111 1110", LineKind::Data, "", 4, 0x7E, false},
        {"an offset with a zero ahead", "        RETLW 0x7E  ;04  0111 1110", LineKind::Data, "", 4, 0x7E, false},
        {"bits of another byte", "        RETLW 0x7E  ;4  0111 1111", LineKind::Data, "", 4, 0x7E, false},
        {"past 255", "        RETLW 0xFF  ;300  1111 1111", LineKind::Data, "", 300, 0xFF, true},
        {"a bit short", "        RETLW 0x7E  ;4  0111 111", LineKind::Other},
        {"no offset digits", "        RETLW 0x7E  ;x  0111 1110", LineKind::Other},
        {"a bit that is no bit", "        RETLW 0x7E  ;4  0121 1110", LineKind::Other},
        {"a space after the bits", "        RETLW 0x7E  ;4  0111 1110 ", LineKind::Other},
        {"one hexadecimal digit", "        RETLW 0x7  ;4  0000 0111", LineKind::Other},
        {"the separator", " ", LineKind::Separator},
        {"two spaces", "  ", LineKind::Other},
        {"an empty line", "", LineKind::Other},
        {"an EQU line", "OFFSET_A   EQU   0x00  ;0", LineKind::Equ, "A", 0, -1, true},
        {"an EQU line past 255", "OFFSET_A   EQU   0x100  ;256", LineKind::Equ, "A", 256, -1, true},
        {"a negative EQU line", "OFFSET_A   EQU   0xFFFFFFFB  ;-5", LineKind::Equ, "A", -5, -1, true},
        {"an EQU name with its words", "OFFSET_b   EQU   x;y   EQU   0x05  ;5", LineKind::Equ, "b   EQU   x;y", 5, -1,
         true},
        {"an EQU decimal with a zero ahead", "OFFSET_A   EQU   0x00  ;00", LineKind::Equ, "A", 0, -1, false},
        {"one hexadecimal digit in EQU", "OFFSET_A   EQU   0x0  ;0", LineKind::Equ, "A", 0, -1, false},
        {"hexadecimal of another offset", "OFFSET_A   EQU   0x05  ;0", LineKind::Equ, "A", 0, -1, false},
        {"lowercase EQU hexadecimal", "OFFSET_A   EQU   0x0a  ;10", LineKind::Equ, "A", 10, -1, false},
        {"an empty EQU name", "OFFSET_   EQU   0x00  ;0", LineKind::Other},
        {"a space after the EQU decimal", "OFFSET_A   EQU   0x00  ;0 ", LineKind::Other},
        {"no EQU hexadecimal", "OFFSET_A   EQU   0x  ;0", LineKind::Other},
        {"a comment", "; a comment of the user's", LineKind::Other},
    };
    return readings;
}

// Puts every line through every reader, not only the one for its kind. A line that two readers
// both accepted would fail here, because each reader must say no to the kinds of the others.
TEST(ListingLinesTest, EachReadingOfEachLine)
{
    for (const Reading& reading : Readings()) {
        const std::string_view line = reading.line;
        SCOPED_TRACE(reading.what);
        EXPECT_EQ(KindOfLine(line), reading.kind);

        const std::optional<HeaderLine> header = ReadHeaderLine(line);
        ASSERT_EQ(header.has_value(), reading.kind == LineKind::Header);
        // The shorter header functions have to accept and refuse the same lines as the full
        // reader, or callers using different ones would see different glyphs.
        EXPECT_EQ(IsGlyphHeader(line), header.has_value());
        EXPECT_EQ(HeaderName(line).has_value(), header.has_value());
        if (header) {
            EXPECT_EQ(header->name, reading.name);
            EXPECT_EQ(header->offset, reading.offset);
            EXPECT_EQ(HeaderName(line), reading.name);
        }

        const std::optional<DataLine> data = ReadDataLine(line);
        ASSERT_EQ(data.has_value(), reading.kind == LineKind::Data);
        EXPECT_EQ(DataLineOffset(line).has_value(), data.has_value());
        if (data) {
            // For "RETLW 0x7e  ;4" this is still 0x7E at offset 4; only exact tells it from the
            // generator's own line.
            EXPECT_EQ(data->byte, reading.byte);
            EXPECT_EQ(data->offset, reading.offset);
            EXPECT_EQ(data->exact, reading.exact);
            EXPECT_EQ(DataLineOffset(line), reading.offset);
        }

        // Exactly one space is the separator; an empty line and two spaces are not.
        EXPECT_EQ(IsSeparatorLine(line), reading.kind == LineKind::Separator);

        const std::optional<EquLine> equ = ReadEquLine(line);
        ASSERT_EQ(equ.has_value(), reading.kind == LineKind::Equ);
        EXPECT_EQ(OffsetLineName(line).has_value(), equ.has_value());
        // The overview picks up only from an EQU line exactly as the generator writes it.
        EXPECT_EQ(ReadOffsetLine(line).has_value(), equ && reading.exact);
        if (equ) {
            EXPECT_EQ(equ->name, reading.name);
            EXPECT_EQ(equ->offset, reading.offset);
            EXPECT_EQ(equ->exact, reading.exact);
            // This one does not ask for exactness. For "0x0a  ;10" it gives 10, while
            // ReadOffsetLine above gives nothing.
            EXPECT_EQ(OffsetLineOffset(line), reading.offset);
        }
    }
}

// Generator and readers share one format, so whatever the first writes the second must give back
// unchanged. A change to the spacing or the digits on one side only shows up here.
TEST(ListingLinesTest, TheGeneratorsLinesReadBackAsWritten)
{
    // Two of the names hold the words that end a name in a header or an EQU line, and would be cut
    // short by a reader that stopped at the first match. The empty name is left out because its
    // header does not read back.
    for (const std::string name : {"A", "a   offset = 5", "b   EQU   x;y", " ", "\x8A\xA0"}) {
        // From 255 the data lines run past one byte, from -5 they stay negative up to -1, and from
        // 2147483647 the second column already leaves the 32-bit range.
        for (const std::int32_t offset : {0, 255, -5, 2147483647}) {
            const GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), name, offset);
            SCOPED_TRACE(glyph.codeLines[0]);
            const std::optional<HeaderLine> header = ReadHeaderLine(glyph.codeLines[0]);
            ASSERT_TRUE(header);
            EXPECT_EQ(header->name, name);
            EXPECT_EQ(header->offset, offset);
            for (std::size_t column = 0; column < 5; ++column) {
                const std::optional<DataLine> data = ReadDataLine(glyph.codeLines[1 + column]);
                ASSERT_TRUE(data);
                EXPECT_TRUE(data->exact);
                EXPECT_EQ(data->byte, test::LetterA().ColumnByte(static_cast<int>(column)));
                // The expected value goes through AdvanceOffset because a plain sum from
                // 2147483647 would overflow a signed integer, which is undefined.
                EXPECT_EQ(data->offset, AdvanceOffset(offset, static_cast<std::int32_t>(column)));
            }
            EXPECT_TRUE(IsSeparatorLine(glyph.codeLines[6]));
            const std::optional<EquLine> equ = ReadEquLine(glyph.offsetLine);
            ASSERT_TRUE(equ);
            EXPECT_TRUE(equ->exact);
            EXPECT_EQ(equ->name, name);
            EXPECT_EQ(equ->offset, offset);
        }
    }
}

// Ends every line with a break, the last one too, and hands the whole text to SetText, so the
// listing comes about as a loaded one does and not by single appends.
LineList ListOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    LineList list;
    list.SetText(text);
    return list;
}

// Every header line of the table with the five data lines and the separator the generator
// writes after a header of its offset, alone and between two generated glyphs.
std::vector<std::pair<std::string, LineList>> ListingsOfTheTable()
{
    std::vector<std::pair<std::string, LineList>> listings;
    for (const Reading& reading : Readings()) {
        if (!std::string_view(reading.line).starts_with(" ;"))
            continue;
        // The offset the line's decimal gives, as far as it gives one.
        std::int32_t offset = 0;
        // The last " = " is the one before the offset, since a name may hold the same words: "a
        // offset = 5   offset = 10" gives 10.
        const std::size_t at = reading.line.rfind(" = ");
        if (at != std::string::npos) {
            // With nothing after the " = " the substring starts at the very end of the line, which
            // is allowed and gives an empty view. Where no number can be read the offset stays 0.
            if (const std::optional<LineNumber> number = ReadLineNumber(std::string_view(reading.line).substr(at + 3)))
                offset = static_cast<std::int32_t>(number->value);
        }
        const GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), "x", offset);
        std::vector<std::string> block = {reading.line};
        // The generated header is skipped because the table's line stands in for it. The data
        // lines keep the offsets that belong to that line, so whether the block counts as a glyph
        // depends on its header alone.
        block.insert(block.end(), glyph.codeLines.begin() + 1, glyph.codeLines.end());
        listings.emplace_back(reading.what, ListOf(block));

        std::vector<std::string> between;
        for (const std::string& line : GenerateListingLines(test::LetterA(), "B", 0).codeLines)
            between.push_back(line);
        // B and C show whether a header that does not read disturbs the glyphs around it. Each row
        // so gives two listings, the block alone and the block with neighbours.
        between.insert(between.end(), block.begin(), block.end());
        for (const std::string& line : GenerateListingLines(test::LetterA(), "C", 10).codeLines)
            between.push_back(line);
        listings.emplace_back(std::string(reading.what) + ", between two glyphs", ListOf(between));
    }
    return listings;
}

// Four readers go over the same listing and must find the same glyphs. The test asks for agreement
// and not for a given number, so new rows in the table need no count here.
TEST(ListingLinesTest, StatusLineOverviewAndCheckAgreeOnEveryListingOfTheTable)
{
    for (auto& [what, listing] : ListingsOfTheTable()) {
        SCOPED_TRACE(what);
        const ListingTally tally(listing);
        const GlyphReader reader(listing);
        const GlyphBlocks checked = GlyphBlocks::Read(listing);
        const std::vector<GlyphStart> paired = CodeListingGlyphs(listing);
        EXPECT_EQ(tally.Glyphs(), reader.GlyphCount());
        EXPECT_EQ(checked.Count(), reader.GlyphCount());
        // This has to stop the test, as the loop below indexes the pair check's glyphs up to this
        // count.
        ASSERT_EQ(paired.size(), reader.GlyphCount());
        // The same glyphs, by name and first line.
        std::size_t glyph = 0;
        // The parts also cover lines outside any glyph, so the glyph index moves on separately and
        // only for parts that have one.
        for (const ListingPart& part : reader.Parts()) {
            if (!part.glyph)
                continue;
            EXPECT_EQ(checked.At(glyph).firstLine, part.firstLine);
            EXPECT_EQ(checked.At(glyph).name, part.glyph->name);
            EXPECT_EQ(paired[glyph].name, part.glyph->name);
            // The pair check keeps the offset as text, hence the conversion before comparing.
            EXPECT_EQ(paired[glyph].offset, std::to_string(part.glyph->offset));
            ++glyph;
        }
    }
}

TEST(ListingLinesTest, TheEmptyNameIsNoGlyphToAnyReader)
{
    const GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), "", 0);
    ASSERT_EQ(glyph.codeLines[0], " ;znak    offset = 0");
    LineList listing = ListOf(std::vector<std::string>(glyph.codeLines.begin(), glyph.codeLines.end()));
    const ListingTally tally(listing);
    const GlyphReader reader(listing);
    EXPECT_EQ(tally.Glyphs(), 0u);
    EXPECT_EQ(tally.TableBytes(), 5u);  // its RETLW lines are still table bytes gpasm assembles
    EXPECT_EQ(reader.GlyphCount(), 0u);
    // All seven lines fall together into one part that has no glyph.
    EXPECT_EQ(reader.PartCount(), 1u);
    EXPECT_EQ(GlyphBlocks::Read(listing).Count(), 0u);
    EXPECT_TRUE(CodeListingGlyphs(listing).empty());
    LineList offsets = ListOf({glyph.offsetLine});
    EXPECT_TRUE(OffsetListingGlyphs(offsets).empty());
    EXPECT_EQ(CheckListingPair(listing, offsets), "");
}

TEST(ListingLinesTest, TheCheckMapsAHandEditedGlyphByItsHeader)
{
    // A data line edited by hand leaves no block for the overview, but its header still reads,
    // so the check's messages on its lines still name the glyph.
    std::vector<std::string> lines;
    for (const char* name : {"A", "B"}) {
        // B starts at 5, right after the five bytes of A.
        const GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), name, name[0] == 'A' ? 0 : 5);
        lines.insert(lines.end(), glyph.codeLines.begin(), glyph.codeLines.end());
    }
    lines[9] = "        RETLW 0x1  ;7  0001 0001 ; hand-edited";
    const LineList listing = ListOf(lines);
    const GlyphBlocks checked = GlyphBlocks::Read(listing);
    ASSERT_EQ(checked.Count(), 2u);
    EXPECT_EQ(checked.GlyphOfCodeLine(9), 1u);
    EXPECT_EQ(checked.At(1).name, "B");
}

}  // namespace
}  // namespace pemra
