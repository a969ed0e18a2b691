/*
 * Checks the text that GenerateListingLines makes from a glyph pattern, a name and a start offset:
 * an offset line, a header line and five data lines, one per column. The start offset goes into
 * the offset line and the header, rises by one per data line and comes back raised by five, ready
 * for the next glyph. Expected lines are mostly written out in full, spaces included, so a change
 * of format shows here. The batch test instead takes GenerateListingLines as the measure for
 * AddListingLines, so the two have to change together.
 */
#include "listing_generator.h"
#include "test_patterns.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace pemra {
namespace {

TEST(ListingGeneratorTest, WorkedExampleLetterAAtOffsetZero)
{
    // The data lines take the offsets 0 to 4, so the next glyph starts at 5.
    const GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), "A", 0);
    EXPECT_EQ(glyph.offsetLine, test::kLetterAOffsetLine);
    EXPECT_EQ(std::vector<std::string>(glyph.codeLines.begin(), glyph.codeLines.end()), test::kLetterACodeLines);
    EXPECT_EQ(glyph.nextOffset, 5);
}

// One start offset with the texts expected for it; next is start plus five, wrapped to 32 bits.
struct OffsetCase {
    std::int32_t start;
    std::string offsetLine;
    std::string header;
    std::array<std::string, 5> dataOffsets;  // the decimal after each data line's ";"
    std::int32_t next;
};

TEST(ListingGeneratorTest, OffsetsAreWrittenInBothForms)
{
    // Hexadecimal has at least two digits and grows as needed (0x0A, 0xFF, 0x100). A negative
    // offset shows its 32-bit two's complement, so -5 gives 0xFFFFFFFB. The last case passes the
    // largest int32: 2147483646 + 5 has to wrap to -2147483645.
    const OffsetCase cases[] = {
        {10, "OFFSET_A   EQU   0x0A  ;10", " ;znak A   offset = 10", {"10", "11", "12", "13", "14"}, 15},
        {255, "OFFSET_A   EQU   0xFF  ;255", " ;znak A   offset = 255", {"255", "256", "257", "258", "259"}, 260},
        {256, "OFFSET_A   EQU   0x100  ;256", " ;znak A   offset = 256", {"256", "257", "258", "259", "260"}, 261},
        {-5, "OFFSET_A   EQU   0xFFFFFFFB  ;-5", " ;znak A   offset = -5", {"-5", "-4", "-3", "-2", "-1"}, 0},
        {2147483646, "OFFSET_A   EQU   0x7FFFFFFE  ;2147483646", " ;znak A   offset = 2147483646",
         {"2147483646", "2147483647", "-2147483648", "-2147483647", "-2147483646"}, -2147483645},
    };
    for (const OffsetCase& c : cases) {
        const GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), "A", c.start);
        EXPECT_EQ(glyph.offsetLine, c.offsetLine);
        EXPECT_EQ(glyph.codeLines[0], c.header);
        for (std::size_t column = 0; column < 5; ++column) {
            const std::string& line = glyph.codeLines[1 + column];
            // Eight spaces, RETLW, a space, the four characters of the byte and two spaces make
            // 20, so the semicolon stands at index 20. The two closing spaces keep a longer number
            // from passing: ";10" alone would also match the start of ";100".
            const std::string expectedTail = ";" + c.dataOffsets[column] + "  ";
            EXPECT_EQ(line.substr(20, expectedTail.size()), expectedTail) << c.start << ": " << line;
        }
        EXPECT_EQ(glyph.nextOffset, c.next) << c.start;
    }
}

TEST(ListingGeneratorTest, DataLinesForAllCellsOffAndAllOn)
{
    const GeneratedGlyph off = GenerateListingLines(GlyphPattern{}, "sp", 0);
    // Starting at 5 shows that the data lines count on from the start offset, here 5 to 9, and not
    // from the column number.
    const GeneratedGlyph on = GenerateListingLines(test::AllCellsOn(), "blk", 5);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(off.codeLines[static_cast<std::size_t>(1 + column)],
                  "        RETLW 0x00  ;" + std::to_string(column) + "  0000 0000");
        EXPECT_EQ(on.codeLines[static_cast<std::size_t>(1 + column)],
                  "        RETLW 0xFF  ;" + std::to_string(5 + column) + "  1111 1111");
    }
}

TEST(ListingGeneratorTest, HexadecimalDigitsAreUppercase)
{
    // Column bytes 0xAB, 0xCD, 0xEF, 0x0A, 0xF0.
    GlyphPattern pattern;
    const std::uint8_t bytes[] = {0xAB, 0xCD, 0xEF, 0x0A, 0xF0};
    // Cells are numbered column by column, eight to a column, and the row is the bit number. 0xAB
    // is 1010 1011, so rows 0, 1, 3, 5 and 7 of column 0 are switched on.
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 8; ++row)
            pattern.SetCell(column * 8 + row, (bytes[column] >> row) & 1);
    const GeneratedGlyph glyph = GenerateListingLines(pattern, "hex", 0xABC);
    EXPECT_EQ(glyph.offsetLine, "OFFSET_hex   EQU   0xABC  ;2748");
    EXPECT_EQ(glyph.codeLines[1], "        RETLW 0xAB  ;2748  1010 1011");
    EXPECT_EQ(glyph.codeLines[2], "        RETLW 0xCD  ;2749  1100 1101");
    EXPECT_EQ(glyph.codeLines[3], "        RETLW 0xEF  ;2750  1110 1111");
    EXPECT_EQ(glyph.codeLines[4], "        RETLW 0x0A  ;2751  0000 1010");
    EXPECT_EQ(glyph.codeLines[5], "        RETLW 0xF0  ;2752  1111 0000");
}

TEST(ListingGeneratorTest, TheNameIsCopiedVerbatim)
{
    // Spaces at both ends, a semicolon and bytes outside ASCII: trimming, escaping or re-encoding
    // the name would break the comparison.
    const std::string name = " a;b \xE8\x9E ";
    const GeneratedGlyph glyph = GenerateListingLines(GlyphPattern{}, name, 0);
    EXPECT_EQ(glyph.offsetLine, "OFFSET_" + name + "   EQU   0x00  ;0");
    EXPECT_EQ(glyph.codeLines[0], " ;znak " + name + "   offset = 0");
}

// Every byte's bit text, bit 7 first, a space after bit 4; and its two hex digits.
TEST(ListingGeneratorTest, EveryByteIsWrittenInHexAndBits)
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        GlyphPattern pattern;
        // The byte goes into column 2, cells 16 to 23. Its line is therefore codeLines[3], after
        // the header and two data lines, and its offset is 40 + 2 = 42.
        for (int row = 0; row < 8; ++row)
            pattern.SetCell(2 * 8 + row, (byte >> row) & 1u);
        std::string bits;
        for (int bit = 7; bit >= 0; --bit)
            bits += std::string((byte >> bit) & 1u ? "1" : "0") + (bit == 4 ? " " : "");
        const std::string digits = "0123456789ABCDEF";
        // The high half comes first: 200 gives digits[12] and digits[8], so "C8".
        const std::string hex = {digits[byte >> 4], digits[byte & 15u]};
        EXPECT_EQ(GenerateListingLines(pattern, "b", 40).codeLines[3], "        RETLW 0x" + hex + "  ;42  " + bits)
            << byte;
    }
}

struct BatchCase {
    std::string name;
    std::int32_t start;
};

// The lines written into batches are the lines GenerateListingLines gives, each followed by
// CR LF after what the batches held, and the same offset follows.
TEST(ListingGeneratorTest, BatchesGetTheSameLines)
{
    // The names include an empty one and one of 300 characters. The offsets include a wrap past
    // the largest int32 and a step from five digits to six inside one glyph, 99999 to 100003.
    const BatchCase cases[] = {
        {"A", 0},           {"", 7},
        {"O_double_acute", 255}, {" a;b \xE8\x9E ", 256},
        {"neg", -5},        {"wrap", 2147483646},
        {"min", std::numeric_limits<std::int32_t>::min()}, {"hex", 0x7FFFFFF0},
        {std::string(300, 'x'), 99999},
    };
    const GlyphPattern patterns[] = {GlyphPattern{}, test::LetterA(), test::AllCellsOn()};
    for (const GlyphPattern& pattern : patterns) {
        LineBatch code;
        LineBatch offsets;
        // A line already present shows that new lines are added after it and do not replace it.
        // The batches then collect all the cases for one pattern.
        code.push_back("before");
        offsets.push_back("before");
        std::string codeText = "before\r\n";
        std::string offsetText = "before\r\n";
        for (const BatchCase& c : cases) {
            const GeneratedGlyph glyph = GenerateListingLines(pattern, c.name, c.start);
            const std::size_t first = code.size();
            EXPECT_EQ(AddListingLines(pattern, c.name, c.start, code, offsets), glyph.nextOffset) << c.start;
            // A wrong count ends the test here, before the loop could read past the end of the
            // batch.
            ASSERT_EQ(code.size(), first + GeneratedGlyph::kCodeLineCount);
            for (std::size_t i = 0; i < GeneratedGlyph::kCodeLineCount; ++i) {
                EXPECT_EQ(code[first + i], glyph.codeLines[i]) << c.start << " line " << i;
                codeText += glyph.codeLines[i] + "\r\n";
            }
            EXPECT_EQ(offsets[offsets.size() - 1], glyph.offsetLine) << c.start;
            offsetText += glyph.offsetLine + "\r\n";
        }
        // The whole text also shows what the line checks cannot: the CR LF after each line, and
        // that each glyph added exactly one line to offsets.
        EXPECT_EQ(code.TextForm(), codeText);
        EXPECT_EQ(offsets.TextForm(), offsetText);
    }
}

TEST(ListingGeneratorTest, LongestNumbersAreWrittenWhole)
{
    // The smallest int32 has the longest decimal form, 11 characters with its sign. The data lines
    // count up from it to -2147483644.
    const GeneratedGlyph glyph = GenerateListingLines(GlyphPattern{}, "m", std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(glyph.offsetLine, "OFFSET_m   EQU   0x80000000  ;-2147483648");
    EXPECT_EQ(glyph.codeLines[0], " ;znak m   offset = -2147483648");
    EXPECT_EQ(glyph.codeLines[1], "        RETLW 0x00  ;-2147483648  0000 0000");
    EXPECT_EQ(glyph.codeLines[5], "        RETLW 0x00  ;-2147483644  0000 0000");
    EXPECT_EQ(GenerateListingLines(GlyphPattern{}, "f", -1).offsetLine, "OFFSET_f   EQU   0xFFFFFFFF  ;-1");
    // 0x10000000 is the smallest offset that needs eight hexadecimal digits.
    EXPECT_EQ(GenerateListingLines(GlyphPattern{}, "f", 0x10000000).offsetLine,
              "OFFSET_f   EQU   0x10000000  ;268435456");
}

// Covers the arguments 0 to 15, the values half a byte can have.
TEST(ListingGeneratorTest, NibbleToHexCharGivesUppercaseDigits)
{
    const std::string digits = "0123456789ABCDEF";
    for (unsigned nibble = 0; nibble < 16; ++nibble)
        EXPECT_EQ(NibbleToHexChar(nibble), digits[nibble]) << nibble;
}

}  // namespace
}  // namespace pemra
