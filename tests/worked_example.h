#pragma once

#include <string>
#include <vector>

namespace pemra::test {

// The letter A (see LetterA()) generated under the name "A" at offset 0.
inline const std::vector<std::string> kLetterACodeLines = {
    " ;znak A   offset = 0",
    "        RETLW 0x7E  ;0  0111 1110",
    "        RETLW 0x11  ;1  0001 0001",
    "        RETLW 0x11  ;2  0001 0001",
    "        RETLW 0x11  ;3  0001 0001",
    "        RETLW 0x7E  ;4  0111 1110",
    " ",
};
inline const std::string kLetterAOffsetLine = "OFFSET_A   EQU   0x00  ;0";

}  // namespace pemra::test
