#pragma once

#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <memory>

namespace pemra {

// A picture of the size, at the pixel ratio, transparent until paint(painter) draws into it
// from its top left corner.
template <typename Paint>
std::unique_ptr<QPixmap> PaintedPicture(QSize size, qreal pixelRatio, Paint paint)
{
    auto picture = std::make_unique<QPixmap>(size * pixelRatio);
    picture->setDevicePixelRatio(pixelRatio);
    picture->fill(Qt::transparent);
    QPainter painter(picture.get());
    paint(painter);
    return picture;
}

// Copies the picture to `at` in strips: the raster engine hands a copy of more than about a
// hundred rows to its thread pool and waits for it, which costs more than the copy itself.
void DrawInStrips(QPainter& painter, QPoint at, const QPixmap& picture);

}  // namespace pemra
