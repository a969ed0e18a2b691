#pragma once

#include "bitmap_font.h"
#include "editor_state.h"
#include "text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pemra {

// The rule of "Generuj všetky", the same for the font dialog and the command line: which
// characters a run takes from a font, the names they get, what the font cannot give, and
// where the run ends in the table. Each face phrases the outcome in its own words.
struct FontImport {
    // Each printable character typed, once, in the order of its first appearance.
    std::u32string characters;
    // Their names (RunGlyphNames): unique in the run, none equal to the last glyph's.
    std::vector<Text> names;
    // The characters as the font gives them; empty when no font was given.
    std::vector<FontGlyph> glyphs;
    // The table offsets of the run's first and last byte.
    std::int64_t firstOffset = 0;
    std::int64_t lastOffset = -1;

    // Why a run is not generated, the first that applies.
    enum class Refusal {
        None,
        NoCharacters,       // nothing printable was typed
        MissingCharacters,  // the font lacks some of them (Unusable(Fit::Missing))
        BrokenCharacters,   // the font has them, but their bitmaps cannot be read
    };
    Refusal Refused() const;

    // The characters whose glyph has that fit, in the run's order.
    std::u32string WithFit(FontGlyph::Fit fit) const;
    std::size_t ClippedCount() const;
    // The run would place bytes past 255, where a table read with ADDWF PCL,F cannot reach:
    // the window asks first, the command line warns.
    bool PastByteLimit() const;
    // What EditorState::GenerateGlyphs is given: the names and drawings, in order.
    std::vector<NamedGlyph> NamedGlyphs() const;
};

// The run of the typed characters from the font (or only characters and names when font is
// null), starting at the running offset, after the glyph named lastGlyphName.
FontImport PlanFontImport(const BitmapFont* font, std::u32string_view typed, std::int32_t startOffset,
                          std::string_view lastGlyphName);

}  // namespace pemra
