/*
 * Checks the grid transforms by comparing patterns drawn as text. Drawn turns eight strings into a
 * GlyphPattern, and both the input and the expected result of a table entry pass through it, so a
 * case reads as a before and after picture. A second test covers what the table can't show: which
 * transforms are their own inverse, and what a shift there and back loses.
 */
#include "glyph_transforms.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pemra {
namespace {

using Rows = std::array<const char*, 8>;

// Eight rows of five, '#' for a dot that is on.
GlyphPattern Drawn(const Rows& rows)
{
    GlyphPattern pattern;
    // The text is laid out by rows but cells are numbered by columns, so the '#' at row 2, column
    // 2 of kFlag sets cell 2 * 8 + 2 = 18. Each string must hold at least five characters, because
    // columns 0 to 4 are all read.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 5; ++column)
            pattern.SetCell(column * 8 + row, rows[static_cast<std::size_t>(row)][column] == '#');
    return pattern;
}

// An asymmetric drawing with dots on every edge, so that each transform moves something
// in or out of the grid.
const Rows kFlag = {
    "##..#",
    "#....",
    "#.#..",
    ".....",
    "...#.",
    ".....",
    "....#",
    "#.##.",
};

struct TransformCase {
    GridTransform transform;
    const char* name;
    Rows from;
    Rows to;
};

// Shifts don't wrap: moving kFlag up drops its first row "##..#" and brings in "....." at the
// bottom. The full grids show the same rule as a single blank edge.
const TransformCase kCases[] = {
    {GridTransform::Invert, "invert", kFlag,
     {"..##.", ".####", ".#.##", "#####", "###.#", "#####", "####.", ".#..#"}},
    {GridTransform::ShiftUp, "shift up", kFlag,
     {"#....", "#.#..", ".....", "...#.", ".....", "....#", "#.##.", "....."}},
    {GridTransform::ShiftDown, "shift down", kFlag,
     {".....", "##..#", "#....", "#.#..", ".....", "...#.", ".....", "....#"}},
    {GridTransform::ShiftLeft, "shift left", kFlag,
     {"#..#.", ".....", ".#...", ".....", "..#..", ".....", "...#.", ".##.."}},
    {GridTransform::ShiftRight, "shift right", kFlag,
     {".##..", ".#...", ".#.#.", ".....", "....#", ".....", ".....", ".#.##"}},
    {GridTransform::MirrorLeftRight, "mirror left-right", kFlag,
     {"#..##", "....#", "..#.#", ".....", ".#...", ".....", "#....", ".##.#"}},
    {GridTransform::MirrorTopBottom, "mirror top-bottom", kFlag,
     {"#.##.", "....#", ".....", "...#.", ".....", "#.#..", "#....", "##..#"}},
    {GridTransform::Invert, "invert all off", {".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."},
     {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"}},
    {GridTransform::ShiftLeft, "shift a full grid left",
     {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"},
     {"####.", "####.", "####.", "####.", "####.", "####.", "####.", "####."}},
    {GridTransform::ShiftUp, "shift a full grid up",
     {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"},
     {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "....."}},
};

TEST(GlyphTransformsTest, EachTransformMovesTheDotsAsDrawn)
{
    for (const TransformCase& c : kCases)
        EXPECT_EQ(Transformed(Drawn(c.from), c.transform), Drawn(c.to)) << c.name;
}

TEST(GlyphTransformsTest, MirrorsAndInversionUndoThemselvesAndShiftsLoseOnlyTheEdge)
{
    const GlyphPattern flag = Drawn(kFlag);
    for (GridTransform t : {GridTransform::Invert, GridTransform::MirrorLeftRight, GridTransform::MirrorTopBottom})
        EXPECT_EQ(Transformed(Transformed(flag, t), t), flag);
    // Up then down keeps all but the top row, which fell off the grid.
    GlyphPattern keptRows = flag;
    // Cell column * 8 is row 0 of its column, so this blanks just the top row, which a shift down
    // can't bring back.
    for (int column = 0; column < 5; ++column)
        keptRows.SetCell(column * 8, false);
    EXPECT_EQ(Transformed(Transformed(flag, GridTransform::ShiftUp), GridTransform::ShiftDown), keptRows);
    // The letter A's column bytes shift by one bit per row.
    const GlyphPattern down = Transformed(test::LetterA(), GridTransform::ShiftDown);
    // Moving down takes a dot from bit r to bit r + 1, so 0x7E becomes 0xFC and 0x11 becomes 0x22.
    // Neither byte has bit 7 set, so no dot is lost here.
    EXPECT_EQ(down.ColumnByte(0), 0xFC);
    EXPECT_EQ(down.ColumnByte(1), 0x22);
}

}  // namespace
}  // namespace pemra
