/*
 * Holds a glyph's dots as 0 or 1 and packs a column into a byte, throwing on a bad index.
 */
#include "glyph_pattern.h"

#include <stdexcept>

namespace pemra {

namespace {

// Callers run this before their cast to size_t, which would turn -1 into a huge index.
void CheckCellIndex(int index)
{
    if (index < 0 || index >= GlyphPattern::kCells)
        throw std::out_of_range("cell index out of range");
}

}  // namespace

void GlyphPattern::Clear()
{
    m_cells.fill(0);
}

void GlyphPattern::SetCell(int index, bool on)
{
    CheckCellIndex(index);
    m_cells[static_cast<std::size_t>(index)] = on ? 1 : 0;
}

bool GlyphPattern::Cell(int index) const
{
    CheckCellIndex(index);
    return m_cells[static_cast<std::size_t>(index)] != 0;
}

std::uint8_t GlyphPattern::ColumnByte(int column) const
{
    if (column < 0 || column >= kColumns)
        throw std::out_of_range("column out of range");
    unsigned byte = 0;
    for (int row = 0; row < kRows; ++row) {
        // Column 2, row 3 is cell 19 and adds 8.
        if (Cell(column * kRows + row))
            byte |= 1u << row;
    }
    return static_cast<std::uint8_t>(byte);
}

}  // namespace pemra
