/*
 * Checks how a 40-cell dot pattern maps to five column bytes, and how it reacts to edits and bad
 * indices. Cell numbers run down one column before moving to the next, and the top cell of a
 * column is bit 0 of its byte. Where a test needs the whole grid, ColumnBytes gathers the five
 * bytes into an array so that one comparison covers every cell.
 */
#include "glyph_pattern.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace pemra {
namespace {

using Bytes = std::array<std::uint8_t, 5>;

Bytes ColumnBytes(const GlyphPattern& pattern)
{
    Bytes bytes{};
    for (int column = 0; column < 5; ++column)
        bytes[static_cast<std::size_t>(column)] = pattern.ColumnByte(column);
    return bytes;
}

struct ColumnCase {
    std::string name;
    GlyphPattern pattern;
    Bytes expected;
};

TEST(GlyphPatternTest, ColumnBytesFollowTheCellLayout)
{
    // Cell n lands in byte n / 8 at bit n % 8: cells 19 and 20 are bits 3 and 4 of column 2, so
    // 0x08 | 0x10 gives 0x18.
    const ColumnCase cases[] = {
        {"all off", GlyphPattern{}, {0x00, 0x00, 0x00, 0x00, 0x00}},
        {"top-left (CheckBox1)", test::PatternOf({0}), {0x01, 0x00, 0x00, 0x00, 0x00}},
        {"bottom-left (CheckBox8)", test::PatternOf({7}), {0x80, 0x00, 0x00, 0x00, 0x00}},
        {"top of second column", test::PatternOf({8}), {0x00, 0x01, 0x00, 0x00, 0x00}},
        {"top-right (CheckBox33)", test::PatternOf({32}), {0x00, 0x00, 0x00, 0x00, 0x01}},
        {"bottom-right (CheckBox40)", test::PatternOf({39}), {0x00, 0x00, 0x00, 0x00, 0x80}},
        {"rows 3 and 4 of the middle", test::PatternOf({19, 20}), {0x00, 0x00, 0x18, 0x00, 0x00}},
        {"all on", test::AllCellsOn(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"letter A", test::LetterA(), {0x7E, 0x11, 0x11, 0x11, 0x7E}},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(ColumnBytes(c.pattern), c.expected) << c.name;
}

TEST(GlyphPatternTest, SetCellChangesOnlyThatCell)
{
    GlyphPattern pattern = test::LetterA();
    // Column 0 starts as 0x7E; setting bit 0 gives 0x7F, and clearing bit 1 then leaves 0x7D.
    pattern.SetCell(0, true);
    pattern.SetCell(1, false);
    EXPECT_EQ(ColumnBytes(pattern), (Bytes{0x7D, 0x11, 0x11, 0x11, 0x7E}));
    EXPECT_TRUE(pattern.Cell(0));
    EXPECT_FALSE(pattern.Cell(1));
}

TEST(GlyphPatternTest, ClearTurnsEveryCellOff)
{
    GlyphPattern pattern = test::AllCellsOn();
    pattern.Clear();
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_FALSE(pattern.Cell(cell)) << cell;
}

TEST(GlyphPatternTest, IndicesOutsideTheGridAreRefused)
{
    GlyphPattern pattern;
    // 40 and 5 are the first values past the end: cells stop at 39 and columns at 4.
    EXPECT_THROW(pattern.SetCell(40, true), std::out_of_range);
    EXPECT_THROW(pattern.SetCell(-1, true), std::out_of_range);
    EXPECT_THROW((void)pattern.ColumnByte(5), std::out_of_range);
}

}  // namespace
}  // namespace pemra
