/*
 * Turns text into a signed 32-bit number, decimal or hexadecimal. The text is peeled from the
 * front: spaces, then one sign, then a hexadecimal prefix, whose presence alone picks the digit
 * parser for the rest. Both parsers yield an unsigned magnitude, to which the sign is applied
 * last. Failure travels as an empty optional up to the one function that turns it into an
 * exception.
 */
#include "whole_number.h"

namespace pemra {

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Length of the hexadecimal prefix at the start of the text, or 0 when there is none.
std::size_t HexPrefixLength(std::string_view text)
{
    // Without a prefix "10" is ten; "0x10" skips two characters and "$10" one, and both give
    // sixteen.
    if (StartsWith(text, "0x") || StartsWith(text, "0X"))
        return 2;
    if (StartsWith(text, "$") || StartsWith(text, "x") || StartsWith(text, "X"))
        return 1;
    return 0;
}

std::optional<std::uint32_t> ParseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Testing after each digit keeps value below 2^36, so the 64-bit sum cannot wrap however
        // long the text is.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The magnitude of a decimal number, refused beyond 2^31 (the size of -2147483648).
std::optional<std::uint32_t> ParseDecimalDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0x80000000u)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

Text NotAnIntegerMessage(std::string_view text)
{
    Text message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(NotAnIntegerMessage(text)), m_text(text)
{
}

std::optional<std::int32_t> TryParseWholeNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    std::string_view rest = text.substr(pos);

    bool negative = false;
    // Only one sign is taken off: "--5" leaves "-5", whose "-" is then refused as a digit.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    std::uint32_t magnitude = 0;
    if (const std::size_t prefix = HexPrefixLength(rest); prefix > 0) {
        // A prefix with nothing behind it, such as "$", fails here, since an empty digit string is
        // refused.
        const auto bits = ParseHexDigits(rest.substr(prefix));
        if (!bits)
            return std::nullopt;
        magnitude = *bits;
    } else {
        const auto value = ParseDecimalDigits(rest);
        // 2147483648 passes the digit parser for the sake of its negative and is refused here
        // without a minus.
        if (!value || (*value == 0x80000000u && !negative))
            return std::nullopt;
        magnitude = *value;
    }
    // Unsigned arithmetic gives the 32-bit two's-complement result for every case,
    // "-$80000000" and "-2147483648" included.
    const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
    return static_cast<std::int32_t>(bits);
}

std::int32_t ParseWholeNumber(std::string_view text)
{
    if (const auto value = TryParseWholeNumber(text))
        return *value;
    throw ConversionError(text);
}

}  // namespace pemra
