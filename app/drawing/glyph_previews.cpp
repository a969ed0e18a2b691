#include "glyph_previews.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pemra {

namespace {

const QColor kDotOn = QColor(0x00, 0x00, 0x00);
const QColor kDotOff = QColor(0xFF, 0xFF, 0xFF);

// W / 5 and H / 8, rounded to the nearest integer with halves to even.
int DotSize(int length, int dots)
{
    return static_cast<int>(std::nearbyint(static_cast<double>(length) / dots));
}

enum class Outline { Black, DotColour };

// Walks the cells from 39 down to 0, starting in the bottom-right corner and climbing each
// column before moving one column left, so cell i lands in column i / 8 and row i % 8.
void PaintDots(PreviewPicture& picture, const GlyphPattern& pattern, Outline outline)
{
    const int width = picture.Size().width();
    const int height = picture.Size().height();
    picture.FillRect(0, 0, width, height);

    const int dotWidth = DotSize(width, GlyphPattern::kColumns);
    const int dotHeight = DotSize(height, GlyphPattern::kRows);
    int x = width;
    int y = height;
    for (int cell = GlyphPattern::kCells - 1; cell >= 0; --cell) {
        const QColor colour = pattern.Cell(cell) ? kDotOn : kDotOff;
        picture.SetBrush(colour);
        if (outline == Outline::DotColour)
            picture.SetPen(colour);
        picture.Rectangle(x - dotWidth, y - dotHeight, x, y);
        y -= dotHeight;
        if (y <= 0) {
            y = height;
            x -= dotWidth;
        }
    }
}

}  // namespace

int DotAt(QSize pictureSize, QPoint point)
{
    // The walk of PaintDots, keeping the last dot whose rectangle holds the point.
    const int width = pictureSize.width();
    const int height = pictureSize.height();
    if (point.x() < 0 || point.y() < 0 || point.x() >= width || point.y() >= height)
        return -1;
    const int dotWidth = DotSize(width, GlyphPattern::kColumns);
    const int dotHeight = DotSize(height, GlyphPattern::kRows);
    int found = -1;
    int x = width;
    int y = height;
    for (int cell = GlyphPattern::kCells - 1; cell >= 0; --cell) {
        if (point.x() >= x - dotWidth && point.x() < x && point.y() >= y - dotHeight && point.y() < y)
            found = cell;
        y -= dotHeight;
        if (y <= 0) {
            y = height;
            x -= dotWidth;
        }
    }
    return found;
}

PreviewPicture::PreviewPicture(QSize size) : m_image(size, QImage::Format_RGB32)
{
    m_image.fill(kDotOff);
}

void PreviewPicture::Fill(int left, int top, int right, int bottom, QColor colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_image.width());
    bottom = std::min(bottom, m_image.height());
    const QRgb rgb = colour.rgb();
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + left, line + std::max(left, right), rgb);
    }
}

void PreviewPicture::FillRect(int left, int top, int right, int bottom)
{
    Fill(left, top, right, bottom, m_brush);
}

void PreviewPicture::Rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    Fill(left, top, right, bottom, m_pen);
    Fill(left + 1, top + 1, right - 1, bottom - 1, m_brush);
}

void PaintLargePreview(PreviewPicture& picture, const GlyphPattern& pattern)
{
    PaintDots(picture, pattern, Outline::Black);
}

void PaintSmallPreview(PreviewPicture& picture, const GlyphPattern& pattern)
{
    PaintDots(picture, pattern, Outline::DotColour);
}

PreviewImage::PreviewImage(QSize size, QWidget* parent) : QWidget(parent), m_picture(size)
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture.Image());
}

}  // namespace pemra
