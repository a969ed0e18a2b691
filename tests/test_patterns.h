#pragma once

#include "glyph_pattern.h"

#include <initializer_list>
#include <ostream>

namespace pemra {

// Failure messages show a pattern as its eight rows.
inline void PrintTo(const GlyphPattern& pattern, std::ostream* os)
{
    for (int row = 0; row < GlyphPattern::kRows; ++row) {
        *os << (row == 0 ? "" : "|");
        for (int column = 0; column < GlyphPattern::kColumns; ++column)
            *os << (pattern.Cell(column * GlyphPattern::kRows + row) ? '#' : '.');
    }
}

}  // namespace pemra

namespace pemra::test {

inline GlyphPattern PatternOf(std::initializer_list<int> cellsOn)
{
    GlyphPattern pattern;
    for (int cell : cellsOn)
        pattern.SetCell(cell, true);
    return pattern;
}

inline GlyphPattern AllCellsOn()
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        pattern.SetCell(cell, true);
    return pattern;
}

// Outer columns lit in rows 1-6, the three middle columns in rows 0 and 4:
// column bytes 0x7E 0x11 0x11 0x11 0x7E.
inline GlyphPattern LetterA()
{
    GlyphPattern pattern;
    for (int row = 1; row <= 6; ++row) {
        pattern.SetCell(0 * 8 + row, true);
        pattern.SetCell(4 * 8 + row, true);
    }
    for (int column = 1; column <= 3; ++column) {
        pattern.SetCell(column * 8 + 0, true);
        pattern.SetCell(column * 8 + 4, true);
    }
    return pattern;
}

}  // namespace pemra::test
