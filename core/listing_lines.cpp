#include "listing_lines.h"

#include <bit>
#include <cstring>
#include <limits>

namespace pemra {

namespace {

using listing_text::kBitsStart;
using listing_text::kDataStart;
using listing_text::kHeaderOffset;
using listing_text::kHeaderStart;
using listing_text::kNumberComment;
using listing_text::kOffsetEqu;
using listing_text::kOffsetStart;

// 32-bit offsets have at most ten digits.
constexpr std::size_t kMaxDigits = 10;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit of either case, or -1.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsUpperHex(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// The four bit digits of each nibble, as they lie in memory: "0000" .. "1111".
struct NibbleBits {
    std::uint32_t words[16];
    constexpr NibbleBits() : words()
    {
        for (unsigned nibble = 0; nibble < 16; ++nibble) {
            const char text[4] = {(nibble & 8u) ? '1' : '0', (nibble & 4u) ? '1' : '0', (nibble & 2u) ? '1' : '0',
                                  (nibble & 1u) ? '1' : '0'};
            // The first digit in the lowest byte, as Word reads four bytes of a line.
            std::uint32_t word = 0;
            for (int i = 3; i >= 0; --i)
                word = word << 8u | static_cast<unsigned char>(text[i]);
            words[nibble] = word;
        }
    }
};
constexpr NibbleBits kNibbleBits;

// Four bytes of a line, the first in the lowest byte whatever the machine's byte order.
std::uint32_t Word(const char* at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
    return word;
}

// The generator's uppercase hexadecimal of an offset, at least two digits: 0A, FF, FFFFFFFB.
bool IsOffsetHex(std::string_view hex, std::int64_t offset)
{
    auto value = static_cast<std::uint32_t>(offset);
    char digits[8];
    std::size_t count = 0;
    do {
        const unsigned nibble = value & 0x0Fu;
        digits[count++] = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
        value >>= 4u;
    } while (value != 0);
    if (count < 2)
        digits[count++] = '0';
    if (hex.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (hex[i] != digits[count - 1 - i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<LineNumber> ReadLineNumber(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > kMaxDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    LineNumber number;
    number.value = negative ? -value : value;
    number.exact = (text.size() == 1 || text.front() != '0') && !(negative && value == 0) &&
                   number.value >= std::numeric_limits<std::int32_t>::min() &&
                   number.value <= std::numeric_limits<std::int32_t>::max();
    return number;
}

std::optional<HeaderLine> ReadHeaderLine(std::string_view line)
{
    // Most lines of a listing are not headers: their first bytes tell at once.
    if (!line.starts_with(kHeaderStart))
        return std::nullopt;
    // Read from the end: the decimal, then the last "   offset = " before it.
    std::size_t digits = 0;
    while (digits < line.size() && digits <= kMaxDigits && IsDigit(line[line.size() - 1 - digits]))
        ++digits;
    if (digits == 0 || digits > kMaxDigits)
        return std::nullopt;
    std::size_t number = line.size() - digits;
    if (number > 0 && line[number - 1] == '-')
        --number;
    // At least one byte of name between the two pieces.
    if (number < kHeaderStart.size() + 1 + kHeaderOffset.size() || !line.starts_with(kHeaderStart) ||
        line.substr(number - kHeaderOffset.size(), kHeaderOffset.size()) != kHeaderOffset)
        return std::nullopt;
    const std::optional<LineNumber> offset = ReadLineNumber(line.substr(number));
    if (!offset || !offset->exact)
        return std::nullopt;
    return HeaderLine{line.substr(kHeaderStart.size(), number - kHeaderOffset.size() - kHeaderStart.size()),
                      static_cast<std::int32_t>(offset->value), line.substr(number)};
}

std::optional<DataLine> ReadDataLine(std::string_view line)
{
    // The fixed places first: the start and byte ("        RETLW 0xhh  ;"), the bit text
    // ("  bbbb bbbb") at the end; the decimal between them.
    constexpr std::size_t kHeadBytes = kDataStart.size() + 2 + kNumberComment.size();
    constexpr std::size_t kTailBytes = kBitsStart.size() + 9;
    const std::size_t size = line.size();
    if (size < kHeadBytes + 1 + kTailBytes || !line.starts_with(kDataStart))
        return std::nullopt;
    const char* const head = line.data() + kDataStart.size();
    const int high = HexValue(head[0]);
    const int low = HexValue(head[1]);
    if (high < 0 || low < 0 || std::string_view(head + 2, kNumberComment.size()) != kNumberComment)
        return std::nullopt;
    const char* const tail = line.data() + size - kTailBytes;
    if (std::string_view(tail, kBitsStart.size()) != kBitsStart || tail[6] != ' ')
        return std::nullopt;
    // Each of the eight bit digits '0' or '1': four at a time, the lowest bit of each set.
    const std::uint32_t highBits = Word(tail + 2);
    const std::uint32_t lowBits = Word(tail + 7);
    if ((highBits | 0x01010101u) != 0x31313131u || (lowBits | 0x01010101u) != 0x31313131u)
        return std::nullopt;
    const char* const decimal = head + 2 + kNumberComment.size();
    const std::optional<LineNumber> offset = ReadLineNumber(std::string_view(decimal, static_cast<std::size_t>(tail - decimal)));
    if (!offset)
        return std::nullopt;
    DataLine data;
    data.byte = static_cast<std::uint8_t>(high << 4 | low);
    data.offset = offset->value;
    data.exact = offset->exact && IsUpperHex(head[0]) && IsUpperHex(head[1]) &&
                 highBits == kNibbleBits.words[data.byte >> 4u] && lowBits == kNibbleBits.words[data.byte & 0x0Fu];
    return data;
}

std::optional<EquLine> ReadEquLine(std::string_view line)
{
    if (!line.starts_with(kOffsetStart))
        return std::nullopt;
    const std::size_t at = line.rfind(kOffsetEqu);
    if (at == std::string_view::npos || at <= kOffsetStart.size())
        return std::nullopt;
    const std::string_view tail = line.substr(at + kOffsetEqu.size());
    std::size_t digits = 0;
    while (digits < tail.size() && HexValue(tail[digits]) >= 0)
        ++digits;
    if (digits == 0 || tail.substr(digits, kNumberComment.size()) != kNumberComment)
        return std::nullopt;
    const std::string_view decimal = tail.substr(digits + kNumberComment.size());
    const std::optional<LineNumber> offset = ReadLineNumber(decimal);
    if (!offset)
        return std::nullopt;
    EquLine equ;
    equ.offsetText = decimal;
    equ.name = line.substr(kOffsetStart.size(), at - kOffsetStart.size());
    equ.offset = offset->value;
    equ.exact = offset->exact && IsOffsetHex(tail.substr(0, digits), offset->value);
    return equ;
}

LineKind KindOfLine(std::string_view line)
{
    if (line.empty())
        return LineKind::Other;
    if (line[0] == 'O')
        return ReadEquLine(line) ? LineKind::Equ : LineKind::Other;
    if (line[0] != ' ')
        return LineKind::Other;
    if (line.size() == 1)
        return LineKind::Separator;
    // A header goes on " ;", a data line with spaces: the second byte tells which it can be.
    if (line[1] == ';')
        return ReadHeaderLine(line) ? LineKind::Header : LineKind::Other;
    return ReadDataLine(line) ? LineKind::Data : LineKind::Other;
}

}  // namespace pemra
