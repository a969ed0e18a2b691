#pragma once

#include "listing_text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pemra {

// The one reading of the lines the generator writes (listing_generator.h), built on the pieces
// of listing_text.h. Every reader of the listings (the glyph blocks, the status line's counts,
// the pair check and the assembler check) reads lines through these functions, so that they
// agree on what a line is. The rule they share: a glyph has a name of at least one byte, as the
// editor never writes an empty one.

enum class LineKind { Other, Header, Data, Separator, Equ };

// A decimal number as it stands in a line: an optional "-" and one to ten digits.
struct LineNumber {
    std::int64_t value = 0;
    // The generator's own text for a 32-bit value: no leading zeros, no "-0".
    bool exact = false;
};
std::optional<LineNumber> ReadLineNumber(std::string_view text);

// " ;znak <name>   offset = <n>", the offset in the generator's decimal. The name is what lies
// between " ;znak " and the last "   offset = ", so a name holding that text reads back whole.
struct HeaderLine {
    std::string_view name;  // at least one byte
    std::int32_t offset = 0;
    std::string_view offsetText;
};
std::optional<HeaderLine> ReadHeaderLine(std::string_view line);

// "        RETLW 0x<hh>  ;<n>  <bbbb bbbb>": two hexadecimal digits, a decimal offset and eight
// bit digits, as a table byte that gpasm assembles. Exact when every piece is as the generator
// writes it and they agree: uppercase digits, the offset's own decimal, the bits of the byte.
struct DataLine {
    std::uint8_t byte = 0;
    std::int64_t offset = 0;
    bool exact = false;
};
std::optional<DataLine> ReadDataLine(std::string_view line);

// The one-space line that ends a glyph's block.
inline bool IsSeparatorLine(std::string_view line)
{
    return line == listing_text::kSeparator;
}

// "OFFSET_<name>   EQU   0x<hex>  ;<n>": the name lies between "OFFSET_" and the last
// "   EQU   0x" and has at least one byte; the decimal is the offset. Exact when the line is the
// one the generator writes for that name and offset (the hexadecimal agreeing).
struct EquLine {
    std::string_view name;
    std::int64_t offset = 0;
    std::string_view offsetText;  // the decimal as it stands
    bool exact = false;
};
std::optional<EquLine> ReadEquLine(std::string_view line);

// Which of the four the line is.
LineKind KindOfLine(std::string_view line);

}  // namespace pemra
