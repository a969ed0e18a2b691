/*
 * Turns the number tokens of C and assembler into values: the prefix or suffix that names the
 * radix is peeled off and the rest goes to DigitsValue. The order of the tests settles tokens that
 * fit two notations. A result of 256 means too big, so a caller has to test for values over 255.
 */
#include "source_numbers.h"

#include <algorithm>

namespace pemra {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 99;
}

std::optional<unsigned> DigitsValue(std::string_view digits, int radix)
{
    if (digits.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= radix)
            return std::nullopt;
        // The cap at each step keeps a long run of digits from overflowing, and later digits can't
        // bring the value down again: hex "1F4" goes 1, 31, then 500 cut to 256. The digits after
        // that are still checked.
        value = std::min(value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit), 256u);
    }
    return value;
}

std::optional<unsigned> CNumber(std::string_view token)
{
    while (!token.empty() && (token.back() == 'u' || token.back() == 'U' || token.back() == 'l' || token.back() == 'L'))
        token.remove_suffix(1);
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        return DigitsValue(token.substr(2), 16);
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'b' || token[1] == 'B'))
        return DigitsValue(token.substr(2), 2);
    // A lone "0" goes on to the decimal case; "0176" is octal 126, and "08" gives nothing.
    if (token.size() > 1 && token[0] == '0')
        return DigitsValue(token.substr(1), 8);
    return DigitsValue(token, 10);
}

std::optional<unsigned> AssemblerNumber(std::string_view token, int bareRadix)
{
    if (token.size() == 3 && token[0] == '\'' && token[2] == '\'')
        return static_cast<unsigned char>(token[1]);
    if (token.size() >= 3 && token[1] == '\'' && token.back() == '\'') {
        const std::string_view digits = token.substr(2, token.size() - 3);
        switch (token[0]) {
        case 'H': case 'h': case 'X': case 'x':
            return DigitsValue(digits, 16);
        case 'B': case 'b':
            return DigitsValue(digits, 2);
        case 'D': case 'd':
            return DigitsValue(digits, 10);
        case 'O': case 'o': case 'Q': case 'q':
            return DigitsValue(digits, 8);
        case 'A': case 'a':
            return digits.size() == 1 ? std::optional<unsigned>(static_cast<unsigned char>(digits[0])) : std::nullopt;
        default:
            return std::nullopt;
        }
    }
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        return DigitsValue(token.substr(2), 16);
    // In radix 16 "0b1" is three hex digits, 177, so it has to reach the bare case below.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'b' || token[1] == 'B') && bareRadix != 16)
        return DigitsValue(token.substr(2), 2);
    if (token.size() > 1 && token[0] == '$')
        return DigitsValue(token.substr(1), 16);
    if (token.size() > 1 && token[0] == '.')
        return DigitsValue(token.substr(1), 10);
    // Bare digits must start with 0 to 9, so "0FFh" is 255 while "FFh" gives nothing, as a name
    // would. An empty token stops here too.
    if (token.empty() || DigitValue(token[0]) > 9)
        return std::nullopt;
    if (token.size() > 1 && (token.back() == 'h' || token.back() == 'H'))
        return DigitsValue(token.substr(0, token.size() - 1), 16);
    return DigitsValue(token, bareRadix);
}

}  // namespace pemra
