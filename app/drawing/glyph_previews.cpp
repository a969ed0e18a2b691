#include "glyph_previews.h"

#include "preview_accessible.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pemra {

namespace {

const QColor kDotOn = QColor(0x00, 0x00, 0x00);
const QColor kDotOff = QColor(0xFF, 0xFF, 0xFF);

// Ratios are compared with this much slack, so that 1.25 given as 1.2499999 still counts.
constexpr qreal kRatioSlack = 1e-6;

// W / 5 and H / 8, rounded to the nearest integer with halves to even.
int DotSize(int length, int dots)
{
    return static_cast<int>(std::nearbyint(static_cast<double>(length) / dots));
}

bool IsOne(qreal ratio)
{
    return std::abs(ratio - 1) < kRatioSlack;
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

// The number of dots a column or row of the walk holds before it moves on: the walk climbs
// from the bottom edge until it reaches the top, dot by dot.
int DotsAlong(int length, int dot)
{
    return dot <= 0 ? 0 : (length + dot - 1) / dot;
}

}  // namespace

PreviewPicture::PreviewPicture(QSize size, int penWidth)
    : m_image(size, QImage::Format_RGB32), m_penWidth(std::max(penWidth, 1))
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
    Fill(left + m_penWidth, top + m_penWidth, right - m_penWidth, bottom - m_penWidth, m_brush);
}

void PreviewPicture::Remember(const GlyphPattern& pattern, PreviewKind kind)
{
    m_pattern = pattern;
    m_kind = kind;
    ++m_painted;
}

void PaintLargePreview(PreviewPicture& picture, const GlyphPattern& pattern)
{
    PaintDots(picture, pattern, Outline::Black);
    picture.Remember(pattern, PreviewKind::Large);
}

void PaintSmallPreview(PreviewPicture& picture, const GlyphPattern& pattern)
{
    PaintDots(picture, pattern, Outline::DotColour);
    picture.Remember(pattern, PreviewKind::Small);
}

void PaintPreview(PreviewPicture& picture, const GlyphPattern& pattern, PreviewKind kind)
{
    if (kind == PreviewKind::Large)
        PaintLargePreview(picture, pattern);
    else
        PaintSmallPreview(picture, pattern);
}

QSize DevicePictureSize(QSize designed, qreal ratio)
{
    if (IsOne(ratio))
        return designed;
    const auto scaled = [ratio](int dot) { return std::max(1, static_cast<int>(std::floor(dot * ratio + kRatioSlack))); };
    return QSize(GlyphPattern::kColumns * scaled(DotSize(designed.width(), GlyphPattern::kColumns)),
                 GlyphPattern::kRows * scaled(DotSize(designed.height(), GlyphPattern::kRows)));
}

int DevicePenWidth(qreal ratio)
{
    return std::max(1, static_cast<int>(std::lround(ratio)));
}

PreviewPicture DevicePicture(const PreviewPicture& designed, qreal ratio)
{
    PreviewPicture picture(DevicePictureSize(designed.Size(), ratio), DevicePenWidth(ratio));
    if (designed.PaintedPattern())
        PaintPreview(picture, *designed.PaintedPattern(), designed.PaintedKind());
    picture.SetDevicePixelRatio(ratio);
    return picture;
}

std::optional<int> DotAt(QSize pictureSize, QPoint pixel)
{
    const int width = pictureSize.width();
    const int height = pictureSize.height();
    if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= width || pixel.y() >= height)
        return std::nullopt;
    const int dotWidth = DotSize(width, GlyphPattern::kColumns);
    const int dotHeight = DotSize(height, GlyphPattern::kRows);
    if (dotWidth <= 0 || dotHeight <= 0)
        return std::nullopt;
    // The walk's dot k from the bottom (k = 0 lowest) covers height - (k + 1) * dot .. height - k * dot.
    const int fromBottom = (height - 1 - pixel.y()) / dotHeight;
    const int fromRight = (width - 1 - pixel.x()) / dotWidth;
    const int perColumn = std::min(DotsAlong(height, dotHeight), GlyphPattern::kCells);
    if (fromBottom >= perColumn)
        return std::nullopt;
    // Cells 39, 38, ... fill the rightmost column from its bottom, then the next to the left.
    const int walked = fromRight * perColumn + fromBottom;
    if (walked >= GlyphPattern::kCells)
        return std::nullopt;
    return GlyphPattern::kCells - 1 - walked;
}

PreviewImage::PreviewImage(QSize size, QWidget* parent) : QWidget(parent), m_picture(size)
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallPreviewAccessibility();
}

const PreviewPicture& PreviewImage::ForRatio(qreal ratio) const
{
    if (IsOne(ratio))
        return m_picture;
    if (!m_devicePicture || m_deviceRatio != ratio || m_devicePainted != m_picture.Painted()) {
        m_devicePicture = DevicePicture(m_picture, ratio);
        m_deviceRatio = ratio;
        m_devicePainted = m_picture.Painted();
    }
    return *m_devicePicture;
}

std::optional<int> PreviewImage::CellAt(QPointF point) const
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = IsOne(ratio) ? m_picture.Size() : DevicePictureSize(m_picture.Size(), ratio);
    return DotAt(size, QPoint(static_cast<int>(std::floor(point.x() * ratio)),
                              static_cast<int>(std::floor(point.y() * ratio))));
}

void PreviewImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The device's pixels per pixel of the control: the screen's, or those of the image the
    // control is rendered into, which may differ from the screen's.
    const qreal ratio = painter.deviceTransform().m11();
    const PreviewPicture& picture = ForRatio(ratio);
    if (m_announced != m_picture.Painted()) {
        m_announced = m_picture.Painted();
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (IsOne(ratio)) {
        painter.drawImage(0, 0, picture.Image());
        return;
    }
    // The device pixels beyond the dots, at ratios the designed dots do not scale to whole pixels.
    painter.fillRect(rect(), kDotOff);
    // One pixel of the picture on one pixel of the device: scaled by Qt, the picture's lines
    // would come out one pixel wider here and narrower there.
    QImage image = picture.Image();
    image.setDevicePixelRatio(1);
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(0, 0, image);
}

}  // namespace pemra
