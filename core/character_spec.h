#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pemra {

// The characters a run takes, written as other font tools write them: parts separated by
// commas, each part characters and ranges one after the other.
//
//   0-9A-F            the characters 0 to 9 and A to F
//   32-126            the codes 32 to 126 (two digits or more make a decimal code)
//   U+0100-U+017F     Unicode codes in hexadecimal; 0x0100-0x017F the same
//   0-9,A-Z,U+20AC    parts one after the other
//
// A single character stands for itself (a single digit too: "5" is the digit). Blanks are
// left out, so "0-9, A-F" is "0-9,A-F"; the space, the comma and the hyphen themselves are
// written as codes (32, 44, 45 or U+0020, U+002C, U+002D). The text is UTF-8.
class CharacterSpecError : public std::runtime_error {
public:
    // column: the character of the text (from 1) where the spec stops making sense.
    CharacterSpecError(std::size_t column, const std::string& message);
    std::size_t Column() const { return m_column; }

private:
    std::size_t m_column;
};

// The characters in the order written, ranges expanded; control characters and repeats are
// kept (the run's own rule, ChosenCharacters, leaves them out). Throws CharacterSpecError for
// a spec that is malformed, not UTF-8, or empty.
std::u32string ParseCharacterSpec(std::string_view spec);

// Every printable character of ASCII, 32 to 126: what a run takes unless told otherwise.
inline constexpr std::string_view kPrintableAsciiSpec = "32-126";

}  // namespace pemra
