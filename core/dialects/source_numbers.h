#pragma once

#include <optional>
#include <string_view>

namespace pemra {

// The numbers of the sources the dialects read back, each capped at 256 (anything over a byte
// is too big alike); nothing for what is not a number.

// 0..9 for the digits, 10..35 for the letters of either case, 99 for anything else.
int DigitValue(char c);
// The digits in the radix; nothing when there are none or one is not a digit of the radix.
std::optional<unsigned> DigitsValue(std::string_view digits, int radix);
// A number of C: hex "0x7E", binary "0b01111110", octal "0176" or decimal "126", with an
// unsigned or long suffix.
std::optional<unsigned> CNumber(std::string_view token);
// A number of the PIC and AVR assemblers: "0x7E", "H'7E'", "B'01111110'", "D'126'", "O'176'",
// "A'c'", "'c'", ".126", "7Eh", "$7E", "0b01111110" (but not in radix 16); bare digits are in
// bareRadix.
std::optional<unsigned> AssemblerNumber(std::string_view token, int bareRadix);

}  // namespace pemra
