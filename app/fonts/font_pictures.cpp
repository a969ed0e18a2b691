#include "font_pictures.h"

#include <QPainter>

namespace pemra {

namespace {

constexpr int kDot = 4;
constexpr int kFrame = 2;

}  // namespace

QImage FontGlyphPicture(const FontGlyph& glyph)
{
    const int width = GlyphPattern::kColumns * kDot + 2 * kFrame;
    const int height = GlyphPattern::kRows * kDot + 2 * kFrame;
    QImage image(width, height, QImage::Format_RGB32);
    const bool usable = glyph.fit == FontGlyph::Fit::Whole || glyph.fit == FontGlyph::Fit::Clipped;
    QColor frame = Qt::white;
    if (glyph.fit == FontGlyph::Fit::Clipped)
        frame = QColor(0xD0, 0x20, 0x20);
    else if (!usable)
        frame = Qt::gray;
    image.fill(frame);
    QPainter painter(&image);
    painter.fillRect(kFrame, kFrame, width - 2 * kFrame, height - 2 * kFrame, usable ? Qt::white : Qt::lightGray);
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        if (glyph.pattern.Cell(cell)) {
            painter.fillRect(kFrame + cell / GlyphPattern::kRows * kDot, kFrame + cell % GlyphPattern::kRows * kDot,
                             kDot, kDot, Qt::black);
        }
    }
    if (!usable) {
        painter.setPen(Qt::darkGray);
        painter.drawLine(kFrame, kFrame, width - kFrame - 1, height - kFrame - 1);
        painter.drawLine(width - kFrame - 1, kFrame, kFrame, height - kFrame - 1);
    }
    return image;
}

}  // namespace pemra
