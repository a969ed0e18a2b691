#pragma once

#include <array>
#include <cstdint>

namespace pemra {

// The 5 x 8 dots of the glyph being edited, stored column by column, top row first:
// cell i lies in column i / 8 (0 leftmost) and row i % 8 (0 top).
class GlyphPattern {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 8;
    static constexpr int kCells = kColumns * kRows;

    void Clear();
    void SetCell(int index, bool on);
    bool Cell(int index) const;

    // Bit r of the byte is row r of the column: the top row is bit 0, the bottom row bit 7.
    std::uint8_t ColumnByte(int column) const;

    bool operator==(const GlyphPattern&) const = default;

private:
    std::array<std::uint8_t, kCells> m_cells{};
};

}  // namespace pemra
