#pragma once

#include "glyph_blocks.h"
#include "line_batch.h"
#include "line_list.h"

#include <cstdint>
#include <string_view>

namespace pemra {

// The lines of glyphs renumbered, as the generator writes them for the new offset, made from
// the lines the generator wrote for the old one: only the numbers are written anew, which costs
// a fraction of generating the lines again.

// Adds the seven lines of the glyph block of the code listing (one the glyph reader accepts),
// numbered from offset: the header's and each data line's number written anew, the rest kept.
void AddRenumberedBlock(const LineList& code, const ListingPart& block, std::int32_t offset, LineBatch& lines);

// Adds the EQU line the generator writes for the glyph at the offset.
void AddOffsetLine(LineBatch& lines, std::string_view name, std::int32_t offset);

// True when the line is exactly the EQU line the generator writes for the glyph at the offset.
bool IsOffsetLineOf(std::string_view line, std::string_view name, std::int32_t offset);

}  // namespace pemra
