#pragma once

#include "editor_state.h"
#include "line_list.h"
#include "text.h"

namespace pemra {

// Continues the running offset after the last glyph of the offset listing: the number after
// the last ";" of its last line, plus 5, is shown in the offset field. A number text that does
// not convert throws ConversionError and leaves the offset as it was.
void RestoreRunningOffset(EditorState& state);

// The text after the last ";" of the offset listing's last line; empty without either.
Text OffsetNumberText(const LineList& offsetListing);

}  // namespace pemra
