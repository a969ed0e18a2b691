/*
 * Opens the font anew on each call, and gives a character's drawing as glyph bytes only if
 * BitmapFont reports that it fits whole.
 */
#include "dialect_font_import.h"

#include "bitmap_font.h"

namespace pemra::test {

std::optional<GlyphBytes> ImportedGlyph(const std::filesystem::path& font, char32_t character)
{
    const FontGlyph glyph = BitmapFont::Open(font).Glyph(character);
    if (glyph.fit != FontGlyph::Fit::Whole)
        return std::nullopt;
    return BytesOf(glyph.pattern);
}

std::size_t ImportedCharacterCount(const std::filesystem::path& font)
{
    return BitmapFont::Open(font).CharacterCount();
}

}  // namespace pemra::test
