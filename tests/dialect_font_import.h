#pragma once

#include "glyph_blocks.h"

#include <filesystem>
#include <optional>

namespace pemra::test {

// The drawing the editor's own font import (fonts/bitmap_font.h) reads for the character, when
// the font has it whole in the 5 x 8 cell.
std::optional<GlyphBytes> ImportedGlyph(const std::filesystem::path& font, char32_t character);
std::size_t ImportedCharacterCount(const std::filesystem::path& font);

}  // namespace pemra::test
