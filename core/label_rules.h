#pragma once

#include "text.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace pemra {

// How a glyph name fares as part of its offset symbol "OFFSET_<name>" in the line
//
//   OFFSET_<name>   EQU   0x<offset>  ;<offset>
//
// and in the code listing's comment " ;znak <name>   offset = <offset>", as gpasm reads them.
//
//   - letters, digits, "_" and "?" make a label every PIC assembler takes;
//   - ".", "#", "@" and the bytes 0x80 .. 0xFF (the no-break space 0xA0 too) make a label
//     gpasm takes but the chip maker's own assembler does not;
//   - any other byte (a space, a control byte, "$ - + : % ! ' \" ( ) [ ] { } , = \\ / * & | ^ ~ < >"
//     and "`") breaks the line: gpasm either stops with an error or, for ";" and for blanks or
//     ":" that only trail the name, assembles it silently wrong (the symbol defined is not
//     OFFSET_<name>, or is an address label instead of the glyph's offset).
enum class LabelVerdict {
    Fine,       // a label for every assembler
    GpasmOnly,  // gpasm takes it, the chip maker's assembler does not
    Broken,     // will not assemble, or will assemble wrongly
};

enum class LabelEffect {
    None,
    WillNotAssemble,
    AssemblesWrongly,
    RisksCrash,  // a name so long that gpasm crashes on some such
};

enum class ByteClass {
    Portable,
    GpasmOnly,
    Breaking,
};

ByteClass ClassifyLabelByte(unsigned char byte);

// The longest label the chip maker's assembler keeps whole.
inline constexpr std::size_t kPortableLabelLength = 32;
// gpasm crashes on some labels of some 500 bytes and more (not on all of them); names past
// this length are called broken, to keep well clear of it.
inline constexpr std::size_t kLongestSafeName = 255;
inline constexpr std::string_view kOffsetSymbolPrefix = "OFFSET_";

struct LabelCheck {
    LabelVerdict verdict = LabelVerdict::Fine;
    LabelEffect effect = LabelEffect::None;  // for a broken name
    // The distinct bytes that are not portable, in the order they first occur, each once;
    // at most kMaxListedBytes of them (moreBytes tells that there were others).
    std::vector<unsigned char> breakingBytes;
    std::vector<unsigned char> gpasmOnlyBytes;
    bool moreBytes = false;
    bool tooLong = false;          // longer than kLongestSafeName
    bool longerThanPortable = false;  // the label is longer than kPortableLabelLength

    static constexpr std::size_t kMaxListedBytes = 12;
};

// Reads the name's bytes once; the cost follows the name's length.
LabelCheck CheckLabel(std::string_view name);

}  // namespace pemra
