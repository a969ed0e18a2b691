#include "glyph_renumbering.h"

#include "listing_generator.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>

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

constexpr char kHexDigits[] = "0123456789ABCDEF";

Number OffsetHex(std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    char reversed[8];
    std::size_t count = 0;
    do {
        reversed[count++] = kHexDigits[bits & 0xFu];
        bits >>= 4;
    } while (bits != 0);
    if (count < 2)
        reversed[count++] = '0';
    Number number;
    number.size = count;
    for (std::size_t i = 0; i < count; ++i)
        number.digits[i] = reversed[count - 1 - i];
    return number;
}

// The decimal of a number of at least 0 counted up by one, in place (999 becomes 1000).
void CountUp(Number& number)
{
    for (std::size_t i = number.size; i-- > 0;) {
        if (number.digits[i] != '9') {
            ++number.digits[i];
            return;
        }
        number.digits[i] = '0';
    }
    number.digits[0] = '1';
    number.digits[number.size++] = '0';
}

void Copy(char*& at, std::string_view piece)
{
    if (!piece.empty())
        std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
}

// "        RETLW 0x<HH>  ;<decimal>  <bits>": where the decimal starts.
constexpr std::size_t kDecimalAt = listing_text::kDataStart.size() + 2 + listing_text::kNumberComment.size();

// Where the number of a glyph's header starts: after its last "   offset = ".
std::size_t HeaderNumberAt(std::string_view header)
{
    const std::string_view before = listing_text::kHeaderOffset;
    std::size_t at = header.size();
    while (at > 0 && header[at - 1] >= '0' && header[at - 1] <= '9')
        --at;
    if (at >= before.size() && header.substr(at - before.size(), before.size()) == before)
        return at;
    return header.rfind(before) + before.size();
}

// Where a data line's decimal ends: at the two spaces before the bit text.
std::size_t DecimalEnd(std::string_view data)
{
    std::size_t end = kDecimalAt;
    while (end < data.size() && data[end] != ' ')
        ++end;
    return end;
}

}  // namespace

// The EQU line the generator writes for the glyph.
void AddOffsetLine(LineBatch& lines, std::string_view name, std::int32_t offset)
{
    const Number hex = OffsetHex(offset);
    const Number decimal = Decimal(offset);
    const std::string_view start = listing_text::kOffsetStart;
    const std::string_view equ = listing_text::kOffsetEqu;
    const std::string_view comment = listing_text::kNumberComment;
    char* at = lines.AddLine(start.size() + name.size() + equ.size() + hex.size + comment.size() + decimal.size);
    Copy(at, start);
    Copy(at, name);
    Copy(at, equ);
    Copy(at, hex.View());
    Copy(at, comment);
    Copy(at, decimal.View());
}

// Compared digit by digit with the numbers the generator writes, none of them written out.
bool IsOffsetLineOf(std::string_view line, std::string_view name, std::int32_t offset)
{
    const std::string_view start = listing_text::kOffsetStart;
    const std::string_view equ = listing_text::kOffsetEqu;
    const std::string_view comment = listing_text::kNumberComment;
    if (line.size() < start.size() + name.size() + equ.size() || !line.starts_with(start) ||
        line.substr(start.size(), name.size()) != name || line.substr(start.size() + name.size(), equ.size()) != equ)
        return false;
    const std::string_view numbers = line.substr(start.size() + name.size() + equ.size());
    // The hexadecimal: the offset's 32 bits in uppercase, at least two digits.
    const auto bits = static_cast<std::uint32_t>(offset);
    std::size_t hexDigits = 2;
    for (std::uint32_t rest = bits >> 8; rest != 0; rest >>= 4)
        ++hexDigits;
    if (numbers.size() < hexDigits + comment.size())
        return false;
    for (std::size_t i = 0; i < hexDigits; ++i) {
        if (numbers[i] != kHexDigits[(bits >> (4 * (hexDigits - 1 - i))) & 0xFu])
            return false;
    }
    if (numbers.substr(hexDigits, comment.size()) != comment)
        return false;
    // The decimal, from its last digit: "-" before a negative one, no leading zeros.
    const std::string_view decimal = numbers.substr(hexDigits + comment.size());
    std::size_t first = 0;
    if (offset < 0) {
        if (decimal.empty() || decimal[0] != '-')
            return false;
        first = 1;
    }
    auto magnitude = static_cast<std::uint64_t>(offset < 0 ? -static_cast<std::int64_t>(offset) : offset);
    std::size_t at = decimal.size();
    do {
        if (at == first || decimal[at - 1] != static_cast<char>('0' + magnitude % 10))
            return false;
        --at;
        magnitude /= 10;
    } while (magnitude != 0);
    return at == first;
}

// The seven lines of a glyph block of the listing (as the reader accepts it) numbered from
// another offset: the header's and each data line's number written anew, the rest kept. The
// block's lines go into the batch at once, each copied whole where its number keeps its width
// and the digits written over the old ones.
void AddRenumberedBlock(const LineList& code, const ListingPart& block, std::int32_t offset, LineBatch& lines)
{
    constexpr auto kColumns = static_cast<std::size_t>(kBytesPerGlyph);
    std::string_view old[kBlockLines];
    for (std::size_t i = 0; i < kBlockLines; ++i)
        old[i] = code.Get(block.firstLine + i);
    const std::size_t numberAt = HeaderNumberAt(old[0]);
    // The offsets of the data lines, one more each: those of at least 0 that stay below the
    // top of 32 bits count up digit by digit; the others (negative, or wrapping past the top as
    // the generator's do) are written each anew.
    Number decimals[kColumns];
    decimals[0] = Decimal(offset);
    const bool countsUp = offset >= 0 && offset <= std::numeric_limits<std::int32_t>::max() - kBytesPerGlyph;
    for (std::size_t column = 1; column < kColumns; ++column) {
        offset = AdvanceOffset(offset, 1);
        if (countsUp) {
            decimals[column] = decimals[column - 1];
            CountUp(decimals[column]);
        } else {
            decimals[column] = Decimal(offset);
        }
    }
    std::size_t ends[kColumns];
    std::size_t sizes[kBlockLines];
    sizes[0] = numberAt + decimals[0].size;
    for (std::size_t column = 0; column < kColumns; ++column) {
        const std::string_view data = old[1 + column];
        ends[column] = DecimalEnd(data);
        sizes[1 + column] = data.size() - (ends[column] - kDecimalAt) + decimals[column].size;
    }
    sizes[kBlockLines - 1] = old[kBlockLines - 1].size();

    char* at = lines.AddLines(sizes);
    constexpr std::size_t kBreak = LineBatch::kBreak.size();
    Copy(at, old[0].substr(0, numberAt));
    Copy(at, decimals[0].View());
    at += kBreak;
    for (std::size_t column = 0; column < kColumns; ++column) {
        const std::string_view data = old[1 + column];
        const Number& decimal = decimals[column];
        if (ends[column] - kDecimalAt == decimal.size) {
            std::memcpy(at, data.data(), data.size());
            std::memcpy(at + kDecimalAt, decimal.digits, decimal.size);
            at += data.size();
        } else {
            Copy(at, data.substr(0, kDecimalAt));
            Copy(at, decimal.View());
            Copy(at, data.substr(ends[column]));
        }
        at += kBreak;
    }
    Copy(at, old[kBlockLines - 1]);
}

}  // namespace pemra
