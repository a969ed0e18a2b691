#pragma once

#include "dialect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pemra {

// The byte layouts a table of glyphs can be written in. The listing's own bytes (GlyphBytes,
// see BytesOf) are col-lsb-top: one byte a column, the left column first, bit 0 the top dot.
//
//   col-lsb-top   5 bytes, left column first, bit 0 the top dot (the RETLW bytes)
//   col-msb-top   5 bytes, left column first, bit 7 the top dot
//   row-msb-left  8 bytes, top row first, dots in the five low bits, bit 4 the left dot
//                 (as an HD44780 takes its custom characters)
//   row-lsb-left  8 bytes, top row first, dots in the five low bits, bit 0 the left dot
//
// Inverted, every dot of the cell is turned over; bits outside the cell (the three high bits
// of a row byte) stay clear.
inline constexpr std::size_t kMaxLaidBytes = 8;

std::string_view ByteOrderName(ByteOrder order);
std::optional<ByteOrder> ByteOrderNamed(std::string_view name);
inline constexpr ByteOrder kByteOrders[] = {ByteOrder::ColumnLsbTop, ByteOrder::ColumnMsbTop, ByteOrder::RowMsbLeft,
                                            ByteOrder::RowLsbLeft};

// 5 for the column layouts, 8 for the row layouts.
std::size_t BytesPerGlyph(ByteOrder order);
// The bits of a byte that hold dots of the cell: all eight for a column, the five low ones for a row.
std::uint8_t CellBits(ByteOrder order);

// The glyph's bytes in the layout: BytesPerGlyph(order) bytes written to out.
void LayBytes(const GlyphBytes& bytes, ByteOrder order, bool invert, std::uint8_t* out);
// The way back from BytesPerGlyph(order) bytes; nothing when a byte has bits outside the cell.
std::optional<GlyphBytes> UnlayBytes(const std::uint8_t* laid, ByteOrder order, bool invert);

}  // namespace pemra
