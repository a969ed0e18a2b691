/*
 * Paints a pixmap as a stack of short horizontal strips.
 */
#include "kept_pictures.h"

#include <QRectF>

#include <algorithm>

namespace pemra {

void DrawInStrips(QPainter& painter, QPoint at, const QPixmap& picture)
{
    constexpr int kStripRows = 64;
    const qreal ratio = picture.devicePixelRatio();
    const int height = picture.height();
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        // The source is in pixmap pixels, the target in logical units: at ratio 2 the strip from
        // row 64 lands 32 units below at.y().
        const QRectF source(0, top, picture.width(), rows);
        const QRectF target(at.x(), at.y() + top / ratio, picture.width() / ratio, rows / ratio);
        painter.drawPixmap(target, picture, source);
    }
}

}  // namespace pemra
