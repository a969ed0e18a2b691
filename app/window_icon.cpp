/*
 * Paints the letter from its table of dots, once for each icon size, and gathers the pixmaps in
 * one QIcon.
 */
#include "window_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace pemra {

namespace {

// The letter A on a 5 x 8 grid, one string per row.
constexpr const char* kGlyphRows[8] = {
    ".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", ".....",
};

QPixmap DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Whole pixels only: size 16 gives dot 2, left 3 and a panel 12 wide from x = 2; size 32 gives
    // 4, 6, and 24 from x = 4.
    const int dot = size / 8;
    const int left = (size - 5 * dot) / 2;
    const QRect panel(left - dot / 2, 0, 5 * dot + dot, size);
    painter.fillRect(panel, QColor(0x00, 0x80, 0x00));
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 5; ++column) {
            const bool on = kGlyphRows[row][column] == '#';
            // From 32 up a cell is one pixel short of its pitch, so the panel shows through as
            // grid lines; at 16 the 2-pixel dots touch.
            const QRect cell(left + column * dot, row * dot, dot - (size >= 32 ? 1 : 0), dot - (size >= 32 ? 1 : 0));
            painter.fillRect(cell, on ? QColor(0xFF, 0xFF, 0x00) : QColor(0x00, 0x40, 0x00));
        }
    }
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon MakeWindowIcon()
{
    QIcon icon;
    icon.addPixmap(DrawIcon(16));
    icon.addPixmap(DrawIcon(32));
    return icon;
}

}  // namespace pemra
