#pragma once

#include "glyph_pattern.h"

#include <QString>

namespace pemra {

// The drawing in words a screen reader can speak, row by row from the top: the lit dots of
// each row by their column numbers (1 leftmost), or that the row is empty.
QString DescribeDrawing(const GlyphPattern& pattern);

// The previews' accessible interface: an image named by which preview it is, whose
// description is the drawing it shows. Installed once, when the first preview is made.
void InstallPreviewAccessibility();

}  // namespace pemra
