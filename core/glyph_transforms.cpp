/*
 * Builds a changed copy of a glyph's dot grid by asking, for each target cell, which source cell
 * lands there, so the source pattern is never modified.
 */
#include "glyph_transforms.h"

namespace pemra {

namespace {

// Cells run column by column: row kRows of column 0 would give the index of column 1, row 0, so
// coordinates need InGrid first.
constexpr int Index(int column, int row)
{
    return column * GlyphPattern::kRows + row;
}

bool InGrid(int column, int row)
{
    return column >= 0 && column < GlyphPattern::kColumns && row >= 0 && row < GlyphPattern::kRows;
}

}  // namespace

GlyphPattern Transformed(const GlyphPattern& pattern, GridTransform transform)
{
    GlyphPattern result;
    for (int column = 0; column < GlyphPattern::kColumns; ++column) {
        for (int row = 0; row < GlyphPattern::kRows; ++row) {
            // The dot of the source that lands on (column, row).
            int fromColumn = column;
            int fromRow = row;
            switch (transform) {
            case GridTransform::Invert:
                break;
            case GridTransform::ShiftUp:
                // Row 0 is the top, so moving up reads the row below; the last row reads kRows,
                // outside the grid, and comes out off.
                fromRow = row + 1;
                break;
            case GridTransform::ShiftDown:
                fromRow = row - 1;
                break;
            case GridTransform::ShiftLeft:
                fromColumn = column + 1;
                break;
            case GridTransform::ShiftRight:
                fromColumn = column - 1;
                break;
            case GridTransform::MirrorLeftRight:
                fromColumn = GlyphPattern::kColumns - 1 - column;
                break;
            case GridTransform::MirrorTopBottom:
                fromRow = GlyphPattern::kRows - 1 - row;
                break;
            }
            // The bounds test must come first, since it keeps Cell from getting a wrapped or
            // negative index.
            bool on = InGrid(fromColumn, fromRow) && pattern.Cell(Index(fromColumn, fromRow));
            if (transform == GridTransform::Invert)
                on = !on;
            result.SetCell(Index(column, row), on);
        }
    }
    return result;
}

}  // namespace pemra
