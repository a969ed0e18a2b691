#pragma once

#include <string_view>

namespace pemra {

// The literal pieces of the generated lines (see listing_generator.h), shared by the generator
// that writes them and by the one reading of them (listing_lines.h).
namespace listing_text {
inline constexpr std::string_view kHeaderStart = " ;znak ";
inline constexpr std::string_view kHeaderOffset = "   offset = ";
inline constexpr std::string_view kDataStart = "        RETLW 0x";
// Between a data line's byte and its offset, and between an EQU line's hexadecimal and decimal.
inline constexpr std::string_view kNumberComment = "  ;";
// Between a data line's offset and its bit text.
inline constexpr std::string_view kBitsStart = "  ";
inline constexpr std::string_view kSeparator = " ";
inline constexpr std::string_view kOffsetStart = "OFFSET_";
inline constexpr std::string_view kOffsetEqu = "   EQU   0x";
}  // namespace listing_text

}  // namespace pemra
