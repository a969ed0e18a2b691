#include "listing_generator.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace pemra {

namespace {

Text Decimal(std::int32_t value)
{
    return std::to_string(value);
}

// The offset as an unsigned 32-bit number, at least two uppercase digits: 0A, FF, 100, FFFFFFFB.
Text OffsetHex(std::int32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return digits;
}

Text ByteHex(std::uint8_t byte)
{
    return {NibbleToHexChar(byte >> 4u), NibbleToHexChar(byte & 0x0Fu)};
}

// Bit 7 down to bit 0, with a space between the two halves: 0x7E gives "0111 1110".
Text BitText(std::uint8_t byte)
{
    Text bits;
    for (int bit = 7; bit >= 0; --bit) {
        bits += ((static_cast<unsigned>(byte) >> bit) & 1u) ? '1' : '0';
        if (bit == 4)
            bits += ' ';
    }
    return bits;
}

// The pieces one after the other, made in one allocation.
Text Joined(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    Text text;
    text.reserve(size);
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

}  // namespace

std::int32_t AdvanceOffset(std::int32_t offset, std::int32_t step)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(step));
}

char NibbleToHexChar(unsigned nibble)
{
    return nibble >= 10 ? static_cast<char>(nibble + 55) : static_cast<char>('0' + nibble);
}

GeneratedGlyph GenerateListingLines(const GlyphPattern& pattern, std::string_view name,
                                    std::int32_t startOffset)
{
    GeneratedGlyph glyph;
    const Text start = Decimal(startOffset);
    glyph.offsetLine =
        Joined({listing_text::kOffsetStart, name, listing_text::kOffsetEqu, OffsetHex(startOffset),
                listing_text::kNumberComment, start});
    glyph.codeLines[0] = Joined({listing_text::kHeaderStart, name, listing_text::kHeaderOffset, start});

    std::int32_t offset = startOffset;
    for (int column = 0; column < GlyphPattern::kColumns; ++column) {
        const std::uint8_t byte = pattern.ColumnByte(column);
        glyph.codeLines[static_cast<std::size_t>(1 + column)] =
            Joined({listing_text::kDataStart, ByteHex(byte), listing_text::kNumberComment, Decimal(offset),
                    listing_text::kBitsStart, BitText(byte)});
        offset = AdvanceOffset(offset, 1);
    }
    glyph.codeLines[6] = Text(listing_text::kSeparator);
    glyph.nextOffset = offset;
    return glyph;
}

}  // namespace pemra
