/*
 * Works out what a run of characters typed for a font would produce, without generating it.
 * PlanFontImport fills parallel lists in which one index means the same character, its name and
 * its glyph; the other methods only read them. With no font the glyph list stays empty, so nothing
 * counts as missing, broken or clipped and NamedGlyphs gives an empty run.
 */
#include "font_import.h"

#include "character_names.h"
#include "listing_generator.h"
#include "listing_tally.h"

#include <algorithm>

namespace pemra {

FontImport::Refusal FontImport::Refused() const
{
    if (characters.empty())
        return Refusal::NoCharacters;
    if (!WithFit(FontGlyph::Fit::Missing).empty())
        return Refusal::MissingCharacters;
    if (!WithFit(FontGlyph::Fit::Broken).empty())
        return Refusal::BrokenCharacters;
    return Refusal::None;
}

std::u32string FontImport::WithFit(FontGlyph::Fit fit) const
{
    std::u32string found;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].fit == fit)
            found.push_back(characters[i]);
    return found;
}

std::size_t FontImport::ClippedCount() const
{
    return static_cast<std::size_t>(std::count_if(glyphs.begin(), glyphs.end(), [](const FontGlyph& glyph) {
        return glyph.fit == FontGlyph::Fit::Clipped;
    }));
}

bool FontImport::PastByteLimit() const
{
    // An empty run ends one before its start: from offset 300 its lastOffset would be 299, past
    // the limit with no byte placed.
    return !characters.empty() && lastOffset > ListingTally::kLastByteOffset;
}

std::vector<NamedGlyph> FontImport::NamedGlyphs() const
{
    std::vector<NamedGlyph> run;
    run.reserve(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        run.push_back({names[i], glyphs[i].pattern});
    return run;
}

FontImport PlanFontImport(const BitmapFont* font, std::u32string_view typed, std::int32_t startOffset,
                          std::string_view lastGlyphName)
{
    FontImport run;
    run.characters = ChosenCharacters(typed);
    run.names = RunGlyphNames(run.characters, lastGlyphName);
    if (font) {
        run.glyphs.reserve(run.characters.size());
        for (const char32_t character : run.characters)
            run.glyphs.push_back(font->Glyph(character));
    }
    run.firstOffset = startOffset;
    // The count is widened to 64 bits before it is multiplied, so a long run does not overflow the
    // 32 bits of startOffset.
    run.lastOffset = run.firstOffset + static_cast<std::int64_t>(run.characters.size()) * kBytesPerGlyph - 1;
    return run;
}

}  // namespace pemra
