#pragma once

#include "line_list.h"
#include "text.h"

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

// Which file of a pair was written earlier, when the files can tell.
enum class OlderFile { Unknown, Code, Offsets };

// Whether a loaded pair belongs together: the offset listing names the same glyphs at the same
// start offsets, in the same order, as the code listing's headers. Empty when it does;
// otherwise the notice (Windows-1250) that says what disagrees and which file looks stale.
// A file that lacks the other's last glyphs looks stale; failing that, the older one.
Text CheckListingPair(const LineList& codeListing, const LineList& offsetListing,
                      OlderFile older = OlderFile::Unknown);

}  // namespace pemra
