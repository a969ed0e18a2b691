#pragma once

#include "glyph_clipboard_text.h"
#include "glyph_edits.h"
#include "text.h"

#include <vector>

class QMimeData;

namespace pemra {

// Glyphs on the clipboard: the code listing's own lines of their blocks as plain text, so that
// they paste into a firmware source as they stand, and a picture of them as the display shows
// them, for programs that take pictures.

// The picture's dots, in pixels.
inline constexpr int kClipboardPicturePitch = 4;

// The clipboard contents of glyphs: blocksText as glyph_clipboard_text.h writes it.
QMimeData* GlyphsMimeData(const Text& blocksText, const std::vector<GlyphContent>& glyphs);

// The glyphs of clipboard contents, or why there are none (a notice in Windows-1250).
ClipboardGlyphs GlyphsOfMimeData(const QMimeData* data);

}  // namespace pemra
