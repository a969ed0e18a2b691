#pragma once

#include "glyph_pattern.h"

namespace pemra {

// Whole-grid changes of a drawing. A shift drops what leaves the grid and brings in dots that
// are off; a mirror keeps every dot and swaps columns or rows.
enum class GridTransform {
    Invert,
    ShiftUp,
    ShiftDown,
    ShiftLeft,
    ShiftRight,
    MirrorLeftRight,
    MirrorTopBottom,
};

GlyphPattern Transformed(const GlyphPattern& pattern, GridTransform transform);

}  // namespace pemra
