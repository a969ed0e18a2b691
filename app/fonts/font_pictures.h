#pragma once

#include "bitmap_font.h"

#include <QImage>
#include <QSize>

namespace pemra {

// The size of a chosen character's picture in the font dialog, in pixels of the dialog.
QSize FontGlyphPictureSize();

// A chosen character's picture in the font dialog: its 5 x 8 dots, 4 x 4 pixels each, in a
// frame that is red when dots were cut and grey when the font lacks the character; a whole
// character shows the cell's own frame faintly, so that the rows it leaves empty show. For a
// screen of ratio device pixels per pixel the picture is drawn in device pixels, as the main
// previews are: every dot the designed dot times the ratio rounded down, lines the ratio
// rounded, the cell centred in the frame; at 1 it is the designed picture itself.
QImage FontGlyphPicture(const FontGlyph& glyph, qreal ratio = 1);

}  // namespace pemra
