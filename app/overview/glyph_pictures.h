#pragma once

#include "glyph_blocks.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <optional>
#include <vector>

class QPainter;

namespace pemra {

// A glyph as the small preview shows it: solid black dots on white, each dot scale x scale
// pixels, so that it stays crisp at every whole-pixel scale.
void PaintGlyph(QPainter& painter, QPoint topLeft, const GlyphBytes& bytes, int scale);

// How a line of text looks on a 5 x 8 dot-matrix display: round LEDs on a dark panel.
namespace display {
inline const QColor kPanel(0x18, 0x18, 0x18);
inline const QColor kLit(0xFF, 0xB0, 0x00);
inline const QColor kUnlit(0x3A, 0x24, 0x0A);
inline const QColor kHatch(0x60, 0x60, 0x60);

// Each dot takes a square of pitch x pitch pixels; its LED is the round part of it: the pixels
// whose centres lie within 0.4 pitch of the square's centre.
bool LedCovers(int x, int y, int pitch);
}  // namespace display

// One character of the display: the bytes of its glyph, or nothing for a character without
// one, which shows as a hatched cell.
using DisplayCharacter = std::optional<GlyphBytes>;

// The display showing the characters: a margin of one dot around, each character 5 x 8 dots,
// one dark column between characters. (6n + 1) x 10 dots of pitch x pitch pixels for n
// characters; the panel alone, one character wide, for none. In a hatched cell the pixels with
// (x + y) % pitch == 0, counted from the cell's corner, are grey.
QImage RenderDotMatrixText(const std::vector<DisplayCharacter>& characters, int pitch);

}  // namespace pemra
