#pragma once

#include "glyph_blocks.h"
#include "glyph_edits.h"
#include "listing_limits.h"
#include "text.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pemra {

// Glyphs on the clipboard as plain text: the code listing's own lines of their blocks, each
// ended by CR LF, so that they paste into a firmware source as they stand and back into any
// editor's overview. Windows-1250 bytes, as the listings are; the window converts them.

// The lines of the glyph parts given, in the listing's order; nothing when one is not a glyph.
std::optional<Text> GlyphBlocksText(const GlyphReader& reader, std::span<const std::size_t> parts);

namespace clipboard_notices {
inline constexpr std::string_view kNoGlyphs = "V schr\xE1nke nie s\xFA \x9Eiadne znaky!!!";
inline constexpr std::string_view kTooLarge =
    "V schr\xE1nke je viac, ne\x9E sa zmest\xED do v\xFDpisu (1000000 riadkov alebo 32 MiB). Ni\xE8 sa "
    "nevlo\x9Eilo!!!";
static_assert(kMaxListingLines == 1'000'000 && kMaxListingFileSize == 32u * 1024u * 1024u,
              "kTooLarge names the limits");
// "… riadky od <line>. netvoria znak …", the first line of the seven, counted from 1 in the text.
Text NotAGlyphLine(std::size_t line);
}  // namespace clipboard_notices

// The glyphs of such a text, or why there are none.
struct ClipboardGlyphs {
    std::vector<GlyphContent> glyphs;
    Text problem;  // empty when the glyphs were read

    bool Read() const { return problem.empty(); }
};

// Reads a text made only of glyph blocks, each exactly as the generator writes it (the glyph
// reader's rules), at whatever offsets; empty lines before and after them are passed over.
// Lines may end in CR LF, LF or CR, as the clipboard of another program may have changed them.
// Anything else, or more than a listing may hold, gives no glyphs and the reason.
ClipboardGlyphs ReadGlyphBlocksText(std::string_view text);

}  // namespace pemra
