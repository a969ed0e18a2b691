#include "glyph_renumbering.h"

#include "listing_generator.h"

#include <charconv>
#include <cstddef>

namespace pemra {

namespace {

constexpr std::size_t kBlockLines = GeneratedGlyph::kCodeLineCount;

// The numbers of the generated lines, as the generator writes them: the decimal, and the
// offset's hexadecimal (at least two uppercase digits of its 32 bits).
struct Number {
    char digits[16];
    std::size_t size = 0;

    std::string_view View() const { return {digits, size}; }
};

Number Decimal(std::int32_t value)
{
    Number number;
    number.size = static_cast<std::size_t>(std::to_chars(number.digits, number.digits + sizeof number.digits, value).ptr -
                                           number.digits);
    return number;
}

Number OffsetHex(std::int32_t value)
{
    Number number;
    const auto bits = static_cast<std::uint32_t>(value);
    number.size = static_cast<std::size_t>(
        std::to_chars(number.digits, number.digits + sizeof number.digits, bits, 16).ptr - number.digits);
    for (std::size_t i = 0; i < number.size; ++i) {
        if (number.digits[i] >= 'a')
            number.digits[i] = static_cast<char>(number.digits[i] - 'a' + 'A');
    }
    if (number.size < 2) {
        number.digits[1] = number.digits[0];
        number.digits[0] = '0';
        number.size = 2;
    }
    return number;
}

}  // namespace

// The EQU line the generator writes for the glyph.
void AddOffsetLine(LineBatch& lines, std::string_view name, std::int32_t offset)
{
    lines.AddJoined({listing_text::kOffsetStart, name, listing_text::kOffsetEqu, OffsetHex(offset).View(), "  ;",
                     Decimal(offset).View()});
}

bool IsOffsetLineOf(std::string_view line, std::string_view name, std::int32_t offset)
{
    const std::string_view start = listing_text::kOffsetStart;
    const std::string_view equ = listing_text::kOffsetEqu;
    if (line.size() < start.size() + name.size() + equ.size() || !line.starts_with(start) ||
        line.substr(start.size(), name.size()) != name || line.substr(start.size() + name.size(), equ.size()) != equ)
        return false;
    std::string_view numbers = line.substr(start.size() + name.size() + equ.size());
    const Number hex = OffsetHex(offset);
    const Number decimal = Decimal(offset);
    return numbers.size() == hex.size + 3 + decimal.size && numbers.starts_with(hex.View()) &&
           numbers.substr(hex.size, 3) == "  ;" && numbers.substr(hex.size + 3) == decimal.View();
}

// The seven lines of a glyph block of the listing (as the reader accepts it) numbered from
// another offset: the header's and each data line's number written anew, the rest kept.
void AddRenumberedBlock(const LineList& code, const ListingPart& block, std::int32_t offset, LineBatch& lines)
{
    const std::string_view header = code.Get(block.firstLine);
    const std::size_t numberAt = header.rfind(listing_text::kHeaderOffset) + listing_text::kHeaderOffset.size();
    lines.AddJoined({header.substr(0, numberAt), Decimal(offset).View()});
    // "        RETLW 0x<HH>  ;<decimal>  <bits>"
    constexpr std::size_t kDecimalAt = listing_text::kDataStart.size() + 2 + 3;
    for (std::size_t column = 0; column < static_cast<std::size_t>(kBytesPerGlyph); ++column) {
        const std::string_view data = code.Get(block.firstLine + 1 + column);
        // The decimal ends at the two spaces before the bit text.
        lines.AddJoined({data.substr(0, kDecimalAt), Decimal(offset).View(), data.substr(data.find(' ', kDecimalAt))});
        offset = AdvanceOffset(offset, 1);
    }
    lines.push_back(code.Get(block.firstLine + kBlockLines - 1));
}

}  // namespace pemra
