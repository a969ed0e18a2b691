/*
 * Turns a glyph's column bytes into lines of assembler text: an offset definition, a header, one
 * RETLW line per column and a separator. Both entry points first have NumbersOf format the
 * numbers, then work out each line's exact length, and only then write into memory of that length.
 * GenerateListingLines gives every line its own Text, while AddListingLines writes straight into
 * two batches; they share the size and write helpers, so their text agrees. Each passes back the
 * offset after the last column, from which a following glyph can start.
 */
#include "listing_generator.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace pemra {

namespace {

// The longest decimal of a 32-bit offset: "-2147483648".
constexpr std::size_t kMaxDecimal = 11;

// Digits held in place, with no terminator: only the first size characters are set. View points
// into the object itself, so it must not outlive it.
struct Digits {
    char text[kMaxDecimal];
    std::size_t size = 0;

    std::string_view View() const { return {text, size}; }
};

Digits Decimal(std::int32_t value)
{
    Digits digits;
    // The buffer fits the longest 32-bit decimal, sign included, so the conversion cannot run out
    // of room and its error code needs no check.
    digits.size = static_cast<std::size_t>(std::to_chars(digits.text, digits.text + kMaxDecimal, value).ptr - digits.text);
    return digits;
}

// The offset as an unsigned 32-bit number, at least two uppercase digits: 0A, FF, 100, FFFFFFFB.
Digits OffsetHex(std::int32_t value)
{
    std::uint32_t number = static_cast<std::uint32_t>(value);
    std::size_t count = 2;
    // Adds a digit while anything remains above those counted: for 256, 256 >> 8 is 1 and 256 >>
    // 12 is 0, which gives three. The limit of 8 is tested first because a shift by 32 bits would
    // be undefined.
    while (count < 8 && (number >> (4 * count)) != 0)
        ++count;
    Digits digits;
    digits.size = count;
    for (std::size_t i = count; i-- > 0; number >>= 4)
        digits.text[i] = NibbleToHexChar(number & 0x0Fu);
    return digits;
}

// Bit 7 down to bit 0, with a space between the two halves: 0x7E gives "0111 1110".
constexpr std::size_t kBitTextSize = 9;
constexpr auto kBitTexts = [] {
    std::array<std::array<char, kBitTextSize>, 256> texts{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::size_t at = 0;
        for (int bit = 7; bit >= 0; --bit) {
            texts[byte][at++] = ((byte >> bit) & 1u) ? '1' : '0';
            // Bit 4 is the last of the upper half, so the space lands at index 4 and the lower
            // half fills 5 to 8.
            if (bit == 4)
                texts[byte][at++] = ' ';
        }
    }
    return texts;
}();

char* PutBits(char* at, std::uint8_t byte)
{
    std::memcpy(at, kBitTexts[byte].data(), kBitTextSize);
    return at + kBitTextSize;
}

// The numbers of one glyph's lines, each written out once, its column bytes and the offset after it.
struct GlyphNumbers {
    Digits start;
    Digits hex;
    std::array<Digits, GlyphPattern::kColumns> offsets;
    std::array<std::uint8_t, GlyphPattern::kColumns> bytes{};
    std::int32_t next = 0;
};

GlyphNumbers NumbersOf(const GlyphPattern& pattern, std::int32_t startOffset)
{
    GlyphNumbers numbers;
    numbers.hex = OffsetHex(startOffset);
    std::int32_t offset = startOffset;
    for (int column = 0; column < GlyphPattern::kColumns; ++column) {
        const auto at = static_cast<std::size_t>(column);
        numbers.bytes[at] = pattern.ColumnByte(column);
        numbers.offsets[at] = Decimal(offset);
        offset = AdvanceOffset(offset, 1);
    }
    // The first column lies at the glyph's own offset, so its decimal also serves the offset line
    // and the header.
    numbers.start = numbers.offsets[0];
    numbers.next = offset;
    return numbers;
}

// "        RETLW 0x" and its byte, "  ;", "  " and its bits: all but the decimal.
constexpr std::size_t kDataLineFixed = listing_text::kDataStart.size() + 2 + listing_text::kNumberComment.size() +
                                       listing_text::kBitsStart.size() + kBitTextSize;

// Must add up the very pieces WriteOffsetLine puts down: the memory is sized from this before
// anything is written. A piece changed in one has to change in the other; the same holds for
// HeaderLineSize and WriteHeaderLine.
std::size_t OffsetLineSize(std::string_view name, const GlyphNumbers& numbers)
{
    return listing_text::kOffsetStart.size() + name.size() + listing_text::kOffsetEqu.size() + numbers.hex.size +
           listing_text::kNumberComment.size() + numbers.start.size;
}

std::size_t HeaderLineSize(std::string_view name, const GlyphNumbers& numbers)
{
    return listing_text::kHeaderStart.size() + name.size() + listing_text::kHeaderOffset.size() + numbers.start.size;
}

char* Put(char* at, std::string_view piece)
{
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!piece.empty())
        std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
}

//   OFFSET_A   EQU   0x00  ;0
void WriteOffsetLine(char* at, std::string_view name, const GlyphNumbers& numbers)
{
    at = Put(at, listing_text::kOffsetStart);
    at = Put(at, name);
    at = Put(at, listing_text::kOffsetEqu);
    // The same offset appears twice, unsigned in hex and signed in decimal: -5 is written as
    // FFFFFFFB and then -5.
    at = Put(at, numbers.hex.View());
    at = Put(at, listing_text::kNumberComment);
    Put(at, numbers.start.View());
}

//    ;znak A   offset = 0
void WriteHeaderLine(char* at, std::string_view name, const GlyphNumbers& numbers)
{
    at = Put(at, listing_text::kHeaderStart);
    at = Put(at, name);
    at = Put(at, listing_text::kHeaderOffset);
    Put(at, numbers.start.View());
}

//           RETLW 0x7E  ;0  0111 1110
void WriteDataLine(char* at, const GlyphNumbers& numbers, std::size_t column)
{
    const std::uint8_t byte = numbers.bytes[column];
    at = Put(at, listing_text::kDataStart);
    *at++ = NibbleToHexChar(byte >> 4u);
    *at++ = NibbleToHexChar(byte & 0x0Fu);
    at = Put(at, listing_text::kNumberComment);
    at = Put(at, numbers.offsets[column].View());
    at = Put(at, listing_text::kBitsStart);
    PutBits(at, byte);
}

// A text of size bytes for write to fill.
template <typename Write>
Text Written(std::size_t size, Write&& write)
{
    // The length is fixed here, before write runs: writing fewer bytes would leave zero characters
    // in the line, and writing more would run past its end.
    Text text(size, '\0');
    write(text.data());
    return text;
}

}  // namespace

std::int32_t AdvanceOffset(std::int32_t offset, std::int32_t step)
{
    // Added as unsigned so that passing the end wraps instead of being signed overflow, which is
    // undefined: 2147483647 advanced by 1 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(step));
}

char NibbleToHexChar(unsigned nibble)
{
    // 55 is 'A' minus 10, so 10 gives 'A' and 15 gives 'F'. The nibble must be below 16, so
    // callers mask or shift it first.
    return nibble >= 10 ? static_cast<char>(nibble + 55) : static_cast<char>('0' + nibble);
}

GeneratedGlyph GenerateListingLines(const GlyphPattern& pattern, std::string_view name,
                                    std::int32_t startOffset)
{
    const GlyphNumbers numbers = NumbersOf(pattern, startOffset);
    GeneratedGlyph glyph;
    glyph.offsetLine = Written(OffsetLineSize(name, numbers), [&](char* at) { WriteOffsetLine(at, name, numbers); });
    glyph.codeLines[0] = Written(HeaderLineSize(name, numbers), [&](char* at) { WriteHeaderLine(at, name, numbers); });
    for (std::size_t column = 0; column < GlyphPattern::kColumns; ++column)
        glyph.codeLines[1 + column] = Written(kDataLineFixed + numbers.offsets[column].size,
                                              [&](char* at) { WriteDataLine(at, numbers, column); });
    glyph.codeLines[6] = Text(listing_text::kSeparator);
    glyph.nextOffset = numbers.next;
    return glyph;
}

std::int32_t AddListingLines(const GlyphPattern& pattern, std::string_view name, std::int32_t startOffset,
                             LineBatch& codeLines, LineBatch& offsetLines)
{
    const GlyphNumbers numbers = NumbersOf(pattern, startOffset);
    WriteOffsetLine(offsetLines.AddLine(OffsetLineSize(name, numbers)), name, numbers);

    std::array<std::size_t, GeneratedGlyph::kCodeLineCount> sizes{};
    sizes[0] = HeaderLineSize(name, numbers);
    for (std::size_t column = 0; column < GlyphPattern::kColumns; ++column)
        sizes[1 + column] = kDataLineFixed + numbers.offsets[column].size;
    // The separator's fixed index matches the walk below, which reaches it after the header and
    // all columns, only while kColumns is 5.
    sizes[6] = listing_text::kSeparator.size();
    // Each line starts a break past the end of the one before (LineBatch::AddLines).
    char* at = codeLines.AddLines(sizes);
    WriteHeaderLine(at, name, numbers);
    at += sizes[0] + LineBatch::kBreak.size();
    for (std::size_t column = 0; column < GlyphPattern::kColumns; ++column) {
        WriteDataLine(at, numbers, column);
        // Steps by this line's own size, since lines differ in length with their decimals: offset
        // 9 takes one digit, offset 10 takes two.
        at += sizes[1 + column] + LineBatch::kBreak.size();
    }
    Put(at, listing_text::kSeparator);
    return numbers.next;
}

}  // namespace pemra
