#include "window_icon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <vector>

namespace pemra {

namespace {

// The letter A on a 5 x 8 grid, one string per row.
constexpr const char* kGlyphRows[8] = {
    ".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", ".....",
};

const QColor kPanel(0x00, 0x80, 0x00);    // green
const QColor kLitDot(0xFF, 0xFF, 0x00);   // yellow
const QColor kDarkDot(0x80, 0x80, 0x00);  // olive

struct Block {
    QRect rect;
    QColor colour;
};

// The picture at one size as filled rectangles, back to front: the panel, then the 40 dots.
// Dots are size / 8 pixels apart; from 32 pixels on, a gap of an eighth of that separates them,
// split evenly around the grid.
std::vector<Block> LayOut(int size)
{
    const int pitch = size / 8;
    const int gap = size >= 32 ? std::max(1, pitch / 8) : 0;
    const int left = (size - 5 * pitch) / 2;
    std::vector<Block> blocks{{QRect(left - pitch / 2, 0, 6 * pitch, size), kPanel}};
    const int margin = gap / 2;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 5; ++column) {
            const bool lit = kGlyphRows[row][column] == '#';
            blocks.push_back({QRect(left + margin + column * pitch, margin + row * pitch, pitch - gap, pitch - gap),
                              lit ? kLitDot : kDarkDot});
        }
    }
    return blocks;
}

}  // namespace

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const Block& block : LayOut(size))
        painter.fillRect(block.rect, block.colour);
    painter.end();
    return image;
}

QByteArray IconSvg()
{
    constexpr int kSize = 256;
    QByteArray svg = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">\n")
               .arg(kSize)
               .toLatin1();
    for (const Block& block : LayOut(kSize)) {
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(block.rect.x())
                   .arg(block.rect.y())
                   .arg(block.rect.width())
                   .arg(block.rect.height())
                   .arg(block.colour.name())
                   .toLatin1();
    }
    svg += "</svg>\n";
    return svg;
}

QIcon MakeWindowIcon()
{
    QIcon icon;
    for (int size : kWindowIconSizes)
        icon.addPixmap(QPixmap::fromImage(DrawIcon(size)));
    return icon;
}

}  // namespace pemra
