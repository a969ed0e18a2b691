#pragma once

#include "glyph_pattern.h"
#include "line_batch.h"
#include "listing_text.h"
#include "text.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pemra {

// The lines one named glyph adds to the two listings. The letter A (column bytes
// 0x7E 0x11 0x11 0x11 0x7E) named "A" at offset 0 gives the offset line
//
//   OFFSET_A   EQU   0x00  ;0
//
// and the seven code lines
//
//    ;znak A   offset = 0
//           RETLW 0x7E  ;0  0111 1110
//           RETLW 0x11  ;1  0001 0001
//           RETLW 0x11  ;2  0001 0001
//           RETLW 0x11  ;3  0001 0001
//           RETLW 0x7E  ;4  0111 1110
//   (one space)
//
// after which the next glyph starts at offset 5.
struct GeneratedGlyph {
    static constexpr int kCodeLineCount = 7;

    Text offsetLine;
    std::array<Text, kCodeLineCount> codeLines;
    std::int32_t nextOffset = 0;
};

// Each glyph takes one table byte per column.
inline constexpr int kBytesPerGlyph = GlyphPattern::kColumns;

// The running offset is a signed 32-bit value; stepping it wraps as 32-bit two's-complement
// arithmetic does instead of overflowing.
std::int32_t AdvanceOffset(std::int32_t offset, std::int32_t step);

// "0" .. "9" for 0..9, "A" .. "F" for 10..15.
char NibbleToHexChar(unsigned nibble);

GeneratedGlyph GenerateListingLines(const GlyphPattern& pattern, std::string_view name,
                                    std::int32_t startOffset);

// The same lines written straight into the ends of two batches, with no text of their own:
// the offset line into offsetLines, the seven code lines into codeLines. The offset after the
// glyph (GeneratedGlyph::nextOffset).
std::int32_t AddListingLines(const GlyphPattern& pattern, std::string_view name, std::int32_t startOffset,
                             LineBatch& codeLines, LineBatch& offsetLines);

}  // namespace pemra
