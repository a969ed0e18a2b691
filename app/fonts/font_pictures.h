#pragma once

#include "bitmap_font.h"

#include <QImage>

namespace pemra {

// A chosen character's picture in the font dialog: its 5 x 8 dots, 4 x 4 pixels each, in a
// frame that is red when dots were cut and grey when the font lacks the character.
QImage FontGlyphPicture(const FontGlyph& glyph);

}  // namespace pemra
