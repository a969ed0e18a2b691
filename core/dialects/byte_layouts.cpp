/*
 * Converts a glyph between its five column bytes and the four byte layouts, and maps each layout
 * to its text name and back. LayBytes and UnlayBytes mirror each other: both choose their loop by
 * the order and take the inversion mask from CellBits, so bytes laid with one order and invert
 * flag come back unchanged when read with the same pair. The two column layouts differ in bit
 * direction alone, while the row layouts transpose the glyph.
 */
#include "byte_layouts.h"

namespace pemra {

namespace {

constexpr std::size_t kColumns = GlyphPattern::kColumns;
constexpr std::size_t kRows = GlyphPattern::kRows;

// Moves bit n to bit 7 - n, so 0x06 becomes 0x60. Applied twice it gives the byte back, which is
// why both directions can use it.
std::uint8_t Reversed(std::uint8_t byte)
{
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        reversed = static_cast<std::uint8_t>(reversed | ((static_cast<unsigned>(byte >> bit) & 1u) << (7 - bit)));
    return reversed;
}

}  // namespace

std::string_view ByteOrderName(ByteOrder order)
{
    switch (order) {
    case ByteOrder::ColumnLsbTop:
        return "col-lsb-top";
    case ByteOrder::ColumnMsbTop:
        return "col-msb-top";
    case ByteOrder::RowMsbLeft:
        return "row-msb-left";
    case ByteOrder::RowLsbLeft:
        return "row-lsb-left";
    }
    return {};
}

// Compares against ByteOrderName exactly, case included, so a layout has to be listed in
// kByteOrders to be found by name.
std::optional<ByteOrder> ByteOrderNamed(std::string_view name)
{
    for (ByteOrder order : kByteOrders) {
        if (ByteOrderName(order) == name)
            return order;
    }
    return std::nullopt;
}

std::size_t BytesPerGlyph(ByteOrder order)
{
    return order == ByteOrder::RowMsbLeft || order == ByteOrder::RowLsbLeft ? kRows : kColumns;
}

std::uint8_t CellBits(ByteOrder order)
{
    return BytesPerGlyph(order) == kRows ? std::uint8_t{0x1F} : std::uint8_t{0xFF};
}

void LayBytes(const GlyphBytes& bytes, ByteOrder order, bool invert, std::uint8_t* out)
{
    const std::uint8_t flip = invert ? CellBits(order) : 0;
    switch (order) {
    case ByteOrder::ColumnLsbTop:
        for (std::size_t column = 0; column < kColumns; ++column)
            out[column] = static_cast<std::uint8_t>(bytes[column] ^ flip);
        return;
    case ByteOrder::ColumnMsbTop:
        for (std::size_t column = 0; column < kColumns; ++column)
            out[column] = static_cast<std::uint8_t>(Reversed(bytes[column]) ^ flip);
        return;
    case ByteOrder::RowMsbLeft:
    case ByteOrder::RowLsbLeft:
        for (std::size_t row = 0; row < kRows; ++row) {
            std::uint8_t laid = 0;
            for (std::size_t column = 0; column < kColumns; ++column) {
                const unsigned dot = static_cast<unsigned>(bytes[column] >> row) & 1u;
                // For row-msb-left a dot in column 0 of row 0 goes to bit 4, giving 0x10, or 0x0F
                // inverted; for row-lsb-left it goes to bit 0. UnlayBytes must use the same
                // formula.
                const std::size_t bit = order == ByteOrder::RowMsbLeft ? kColumns - 1 - column : column;
                laid = static_cast<std::uint8_t>(laid | (dot << bit));
            }
            out[row] = static_cast<std::uint8_t>(laid ^ flip);
        }
        return;
    }
}

std::optional<GlyphBytes> UnlayBytes(const std::uint8_t* laid, ByteOrder order, bool invert)
{
    const std::uint8_t cell = CellBits(order);
    const std::uint8_t flip = invert ? cell : 0;
    GlyphBytes bytes{};
    switch (order) {
    case ByteOrder::ColumnLsbTop:
        for (std::size_t column = 0; column < kColumns; ++column)
            bytes[column] = static_cast<std::uint8_t>(laid[column] ^ flip);
        return bytes;
    case ByteOrder::ColumnMsbTop:
        for (std::size_t column = 0; column < kColumns; ++column)
            bytes[column] = Reversed(static_cast<std::uint8_t>(laid[column] ^ flip));
        return bytes;
    case ByteOrder::RowMsbLeft:
    case ByteOrder::RowLsbLeft:
        for (std::size_t row = 0; row < kRows; ++row) {
            // LayBytes never sets these bits, inverted or not, so a byte such as 0x20 is no row of
            // a glyph. Column bytes use all eight bits and are never refused.
            if ((laid[row] & ~cell) != 0)
                return std::nullopt;
            const std::uint8_t dots = static_cast<std::uint8_t>(laid[row] ^ flip);
            for (std::size_t column = 0; column < kColumns; ++column) {
                const std::size_t bit = order == ByteOrder::RowMsbLeft ? kColumns - 1 - column : column;
                bytes[column] = static_cast<std::uint8_t>(bytes[column] | (((dots >> bit) & 1u) << row));
            }
        }
        return bytes;
    }
    return std::nullopt;
}

}  // namespace pemra
