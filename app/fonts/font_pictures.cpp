/*
 * Paints a font glyph as a small framed cell, sized for the screen's pixel ratio. The frame colour
 * tells how the glyph fits, and a cross marks one that cannot be used. FontGlyphPicture scales the
 * size from FontGlyphPictureSize first, then fits dots of whole pixels into it.
 */
#include "font_pictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pemra {

namespace {

constexpr int kDot = 4;
constexpr int kFrame = 2;
// Light enough to stay behind the dots, dark enough to see on white.
const QColor kCellFrame(0xD4, 0xD4, 0xD4);

bool IsOne(qreal ratio)
{
    return std::abs(ratio - 1) < 1e-6;
}

}  // namespace

QSize FontGlyphPictureSize()
{
    return QSize(GlyphPattern::kColumns * kDot + 2 * kFrame, GlyphPattern::kRows * kDot + 2 * kFrame);
}

QImage FontGlyphPicture(const FontGlyph& glyph, qreal ratio)
{
    const bool one = IsOne(ratio) || ratio <= 0;
    const QSize designed = FontGlyphPictureSize();
    const QSize size = one ? designed : QSize(qRound(designed.width() * ratio), qRound(designed.height() * ratio));
    // The small addition keeps a rounding error from losing a pixel. At ratio 1.25 the picture is
    // 30 × 45, a dot 5 and the cell 25 × 40.
    const int dot = one ? kDot : std::max(1, static_cast<int>(std::floor(kDot * ratio + 1e-6)));
    const int line = one ? 1 : std::max(1, static_cast<int>(std::lround(ratio)));
    const QRect cell((size.width() - GlyphPattern::kColumns * dot) / 2, (size.height() - GlyphPattern::kRows * dot) / 2,
                     GlyphPattern::kColumns * dot, GlyphPattern::kRows * dot);

    QImage image(size, QImage::Format_RGB32);
    const bool usable = glyph.fit == FontGlyph::Fit::Whole || glyph.fit == FontGlyph::Fit::Clipped;
    QColor frame = Qt::white;
    if (glyph.fit == FontGlyph::Fit::Clipped)
        frame = QColor(0xD0, 0x20, 0x20);
    else if (!usable)
        frame = Qt::gray;
    // Fills the whole picture; what the cell does not cover later remains as the frame.
    image.fill(frame);
    QPainter painter(&image);
    if (glyph.fit == FontGlyph::Fit::Whole)
        painter.fillRect(cell.adjusted(-line, -line, line, line), kCellFrame);
    painter.fillRect(cell, usable ? Qt::white : Qt::lightGray);
    for (int index = 0; index < GlyphPattern::kCells; ++index) {
        if (glyph.pattern.Cell(index)) {
            // Cells run down the columns: with 8 rows, index 10 is column 1, row 2.
            painter.fillRect(cell.left() + index / GlyphPattern::kRows * dot,
                             cell.top() + index % GlyphPattern::kRows * dot, dot, dot, Qt::black);
        }
    }
    if (!usable) {
        painter.setPen(QPen(Qt::darkGray, line));
        painter.drawLine(cell.topLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomLeft());
    }
    painter.end();
    // Set after painting, since a painter would otherwise scale the coordinates, which are already
    // device pixels.
    if (!one)
        image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace pemra
