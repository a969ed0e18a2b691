#pragma once

#include "line_list.h"
#include "text.h"

#include <optional>
#include <vector>

namespace pemra {

// A glyph as one listing names it: the code listing's header " ;znak <name>   offset = <n>"
// or the offset listing's "OFFSET_<name>   EQU   0x<hex>  ;<n>".
struct GlyphStart {
    Text name;
    Text offset;  // the decimal number text, as it stands

    bool operator==(const GlyphStart& other) const;
};

// The glyphs each listing names, in order; lines of other forms are passed over.
std::vector<GlyphStart> CodeListingGlyphs(const LineList& codeListing);
std::vector<GlyphStart> OffsetListingGlyphs(const LineList& offsetListing);

// Where two listings' glyphs first differ (GlyphStart's equality), found by walking both side by
// side without a list of either: the glyphs each names, and the first glyph that differs (from
// 0; the common count when one ends first) with each listing's glyph there and its line (from 1).
struct PairDifference {
    std::size_t first = 0;
    std::size_t codeGlyphs = 0;
    std::size_t offsetGlyphs = 0;
    std::optional<GlyphStart> code;  // nothing past the code listing's last glyph
    std::optional<GlyphStart> offset;
    std::size_t codeLine = 0;
    std::size_t offsetLine = 0;
};
// Nothing when both name the same glyphs.
std::optional<PairDifference> FindFirstPairDifference(const LineList& codeListing, const LineList& offsetListing);

// Which file of a pair was written earlier, when the files can tell.
enum class OlderFile { Unknown, Code, Offsets };

// Whether a loaded pair belongs together: the offset listing names the same glyphs at the same
// start offsets, in the same order, as the code listing's headers. Empty when it does;
// otherwise the notice (Windows-1250) that says what disagrees and which file looks stale.
// A file that lacks the other's last glyphs looks stale; failing that, the older one.
Text CheckListingPair(const LineList& codeListing, const LineList& offsetListing,
                      OlderFile older = OlderFile::Unknown);

}  // namespace pemra
