// Properties of whole-number parsing: every 32-bit value written in decimal or any hexadecimal
// form parses back to itself, and any text is accepted exactly when a plain reference accepts it.
#include "whole_number.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Written from the rules alone, with the standard library doing the arithmetic.
std::optional<std::int32_t> Reference(const std::string& text)
{
    // Only spaces are skipped, and only before the sign: "- 5" is refused because the space after
    // the sign is not a digit.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string rest = text.substr(i);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    int base = 10;
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        base = 16;
        rest.erase(0, 2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        rest.erase(0, 1);
    }
    // Empty text, a lone sign and a lone prefix such as "0x" all end here; strtoull would read
    // them as 0.
    if (rest.empty())
        return std::nullopt;
    // Every character is checked first because strtoull itself would skip spaces, take a second
    // sign or prefix and stop quietly at a bad character. The cast matters because isdigit and
    // isxdigit are undefined for negative char values.
    for (const char c : rest) {
        const auto u = static_cast<unsigned char>(c);
        if (base == 16 ? !std::isxdigit(u) : !std::isdigit(u))
            return std::nullopt;
    }
    // With leading zeros gone, the length bounds the value: at most 8 hexadecimal or 10 decimal
    // digits, so strtoull cannot overflow, while "000000000012" is still 12.
    const std::size_t firstDigit = rest.find_first_not_of('0');
    const std::string digits = firstDigit == std::string::npos ? "0" : rest.substr(firstDigit);
    if (digits.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
    // The range is tested after the sign is applied, so "-2147483648" passes and "2147483648" does
    // not.
    if (base == 10) {
        const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    // Hexadecimal text is a 32-bit pattern, not a magnitude: "$FFFFFFFF" gives -1 and "-$FFFFFFFF"
    // gives 1. The subtraction is unsigned, so it wraps instead of overflowing.
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

void Check(bool condition, const char* what, const std::string& text)
{
    if (!condition) {
        std::fprintf(stderr, "%s for \"%s\"\n", what, text.c_str());
        std::abort();
    }
}

void CheckRoundTrip(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    Check(pemra::TryParseWholeNumber(buffer) == value, "decimal does not round-trip", buffer);
    std::snprintf(buffer, sizeof buffer, "  +%d", value);
    // A negative value would print as "+-5", which has two signs, so this form is tried from zero
    // up.
    if (value >= 0)
        Check(pemra::TryParseWholeNumber(buffer) == value, "signed decimal does not round-trip", buffer);
    for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
        for (const char* format : {"%s%X", "%s%x", "%s%08X"}) {
            std::snprintf(buffer, sizeof buffer, format, prefix, bits);
            Check(pemra::TryParseWholeNumber(buffer) == value, "hexadecimal does not round-trip", buffer);
        }
        // The pattern of the negated value behind a minus must give the value back: 5 is written
        // "-$FFFFFFFB".
        std::snprintf(buffer, sizeof buffer, "-%s%X", prefix, 0u - bits);
        Check(pemra::TryParseWholeNumber(buffer) == value, "negated hexadecimal does not round-trip", buffer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> parsed = pemra::TryParseWholeNumber(text);
    Check(parsed == Reference(text), "differs from the reference", text);
    // The throwing form must agree both ways: a returned value has to equal the optional, which an
    // empty one never does, and an exception is right only when the optional is empty.
    try {
        const std::int32_t value = pemra::ParseWholeNumber(text);
        Check(parsed == value, "throwing form gives another value", text);
    } catch (const pemra::ConversionError& error) {
        Check(!parsed.has_value(), "throwing form refuses an accepted text", text);
        Check(error.ConvertedText() == text, "error names another text", text);
    }
    // The first four input bytes also serve as a value to write and parse back; memcpy reads them
    // whatever their alignment.
    if (size >= 4) {
        std::uint32_t bits;
        std::memcpy(&bits, data, 4);
        CheckRoundTrip(static_cast<std::int32_t>(bits));
    }
    return 0;
}
