/*
 * Parses the written form of a set of characters in two steps. DecodeUtf8 checks the text, drops
 * the blanks and notes the column each remaining character had; SpecReader then walks the result
 * part by part and item by item, expanding ranges as it goes. Both report trouble by throwing
 * CharacterSpecError with a column of the text as it was written, blanks counted.
 */
#include "character_spec.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace pemra {

namespace {

constexpr char32_t kLastCode = 0x10FFFF;

bool IsSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// The spec decoded from UTF-8, blanks left out; columns gets each character's column.
std::u32string DecodeUtf8(std::string_view text, std::vector<std::size_t>& columns)
{
    // decoded and columns grow together, so an index into one is an index into the other.
    std::u32string decoded;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size();) {
        ++column;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length. A continuation byte or one from 0xF8 on
        // gives 0 and is refused, as is a sequence cut off by the end of the text.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            throw CharacterSpecError(column, "not UTF-8 text");
        // The mask keeps the lead byte's own bits of the code: 0x1F, 0x0F or 0x07 for 2, 3 or 4
        // bytes. E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        char32_t code = length == 1 ? lead : static_cast<char32_t>(lead & (0x7Fu >> length));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                throw CharacterSpecError(column, "not UTF-8 text");
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code each length may hold, indexed by the length. It refuses overlong forms
        // such as C0 AF, which would decode to 0x2F.
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length] || code > kLastCode || IsSurrogate(code))
            throw CharacterSpecError(column, "not UTF-8 text");
        i += length;
        if (code == U' ' || code == U'\t')
            continue;
        decoded.push_back(code);
        columns.push_back(column);
    }
    return decoded;
}

// A reader with one position, m_at, that moves forward only. ReadPart stops at a comma or at the
// end, ReadItem takes one character or code, and ReadCode the digits of a code.
class SpecReader {
public:
    SpecReader(std::u32string text, std::vector<std::size_t> columns, std::size_t end)
        : m_text(std::move(text)), m_columns(std::move(columns)), m_endColumn(end)
    {
    }

    std::u32string Read()
    {
        std::u32string characters;
        for (;;) {
            // Runs again after each comma, so a comma at the very end leads to an empty part and
            // is refused.
            ReadPart(characters);
            if (m_at == m_text.size())
                return characters;
            ++m_at;  // the comma
        }
    }

private:
    std::size_t Column() const { return m_at < m_columns.size() ? m_columns[m_at] : m_endColumn; }
    bool AtEndOfPart() const { return m_at == m_text.size() || m_text[m_at] == U','; }

    void ReadPart(std::u32string& characters)
    {
        if (AtEndOfPart())
            throw CharacterSpecError(Column(), "an empty part (nothing between commas)");
        while (!AtEndOfPart()) {
            const std::size_t startColumn = Column();
            // Items follow each other without a separator: "0-9A-F" is read as two ranges. In
            // "A-C-E" the second hyphen has no item before it and is refused by ReadItem.
            const char32_t first = ReadItem();
            if (m_at < m_text.size() && m_text[m_at] == U'-') {
                ++m_at;
                const char32_t last = ReadItem();
                if (last < first)
                    throw CharacterSpecError(startColumn, "a range that ends before it starts");
                // Ends without wrapping, since last is 0x10FFFF at most. A range across the
                // surrogates skips them: U+D7FF-U+E000 gives two characters.
                for (char32_t code = first; code <= last; ++code)
                    if (!IsSurrogate(code))
                        characters.push_back(code);
            } else {
                characters.push_back(first);
            }
        }
    }

    // One character: U+hex, 0xhex, two or more decimal digits, or a character standing for itself.
    char32_t ReadItem()
    {
        if (AtEndOfPart() || m_text[m_at] == U'-')
            throw CharacterSpecError(Column(), "\"-\" needs a character on each side "
                                               "(the hyphen itself is 45 or U+002D)");
        const std::size_t column = Column();
        const char32_t c = m_text[m_at];
        // A "U" without "+" stands for itself. Next gives U'\0' past the end, so looking ahead
        // needs no check of its own.
        const bool unicode = (c == U'U' || c == U'u') && Next(1) == U'+';
        const bool hex = c == U'0' && (Next(1) == U'x' || Next(1) == U'X');
        if (unicode || hex) {
            m_at += 2;
            return ReadCode(column, 16, 1);
        }
        // A digit followed by another starts a decimal code, so "65" is the letter A, while "5A"
        // is the digit 5 and then A.
        if (IsDigit(c) && IsDigit(Next(1)))
            return ReadCode(column, 10, 2);
        ++m_at;
        return c;
    }

    std::optional<char32_t> NextOpt(std::size_t ahead) const
    {
        return m_at + ahead < m_text.size() ? std::optional<char32_t>(m_text[m_at + ahead]) : std::nullopt;
    }
    char32_t Next(std::size_t ahead) const { return NextOpt(ahead).value_or(U'\0'); }

    char32_t ReadCode(std::size_t column, int base, std::size_t leastDigits)
    {
        std::uint64_t code = 0;
        std::size_t digits = 0;
        // Takes every digit of the base that follows: "U+0041B" is the one code 0x41B, while "65A"
        // is code 65 and then the letter A.
        while (m_at < m_text.size()) {
            const char32_t c = m_text[m_at];
            // Tested before the cast to char, which would cut U+0130 down to 0x30, the digit 0.
            const int value = c < 0x80 ? HexValue(static_cast<char>(c)) : -1;
            if (value < 0 || value >= base)
                break;
            // Held at one past the last code, so that any number of digits neither overflows nor
            // gets back into range.
            code = std::min<std::uint64_t>(code * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(value),
                                           std::uint64_t{kLastCode} + 1);
            ++digits;
            ++m_at;
        }
        // Catches "U+" and "0x" with nothing usable behind them; for a decimal code ReadItem has
        // already seen two digits.
        if (digits < leastDigits)
            throw CharacterSpecError(column, "a code without its hexadecimal digits");
        if (code > kLastCode)
            throw CharacterSpecError(column, "a code past U+10FFFF, the last of Unicode");
        if (IsSurrogate(static_cast<char32_t>(code)))
            throw CharacterSpecError(column, "a surrogate code, which is no character");
        return static_cast<char32_t>(code);
    }

    std::u32string m_text;
    std::vector<std::size_t> m_columns;
    std::size_t m_endColumn;
    std::size_t m_at = 0;
};

}  // namespace

CharacterSpecError::CharacterSpecError(std::size_t column, const std::string& message)
    : std::runtime_error(message), m_column(column)
{
}

std::u32string ParseCharacterSpec(std::string_view spec)
{
    std::vector<std::size_t> columns;
    std::u32string text = DecodeUtf8(spec, columns);
    // Also the case of a text of blanks. The line below needs at least one column.
    if (text.empty())
        throw CharacterSpecError(1, "no characters");
    // The column just after the last character that is not blank, for errors at the end: "A," is
    // reported at column 3. It is taken before columns is moved away.
    const std::size_t end = columns.back() + 1;
    return SpecReader(std::move(text), std::move(columns), end).Read();
}

}  // namespace pemra
