#pragma once

#include "glyph_pattern.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace pemra {

enum class PreviewKind { Large, Small };

// A bitmap with the brush and pen it is painted with. Both keep their last colour from one
// redraw to the next. Rectangles are left, top, right, bottom with right and bottom exclusive.
// The pen is one pixel wide, or wider in a picture drawn for a high-resolution screen.
class PreviewPicture {
public:
    explicit PreviewPicture(QSize size, int penWidth = 1);

    const QImage& Image() const { return m_image; }
    QSize Size() const { return m_image.size(); }

    void SetBrush(QColor colour) { m_brush = colour; }
    void SetPen(QColor colour) { m_pen = colour; }
    void FillRect(int left, int top, int right, int bottom);
    // A pen outline on the rectangle's own edge pixels, the inside filled with the brush.
    void Rectangle(int left, int top, int right, int bottom);

    // What was painted into it last, so that the same can be painted again at another
    // resolution; Painted() advances with every painting.
    const std::optional<GlyphPattern>& PaintedPattern() const { return m_pattern; }
    PreviewKind PaintedKind() const { return m_kind; }
    std::uint64_t Painted() const { return m_painted; }
    void Remember(const GlyphPattern& pattern, PreviewKind kind);

    // The picture is shown at this many device pixels per pixel of the designed window.
    void SetDevicePixelRatio(qreal ratio) { m_image.setDevicePixelRatio(ratio); }

private:
    void Fill(int left, int top, int right, int bottom, QColor colour);

    QImage m_image;
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
    int m_penWidth = 1;
    std::optional<GlyphPattern> m_pattern;
    PreviewKind m_kind = PreviewKind::Large;
    std::uint64_t m_painted = 0;
};

// The enlarged preview: every dot outlined in black, so the grid shows.
void PaintLargePreview(PreviewPicture& picture, const GlyphPattern& pattern);
// The small preview: solid dots with no outline, close to the real display.
void PaintSmallPreview(PreviewPicture& picture, const GlyphPattern& pattern);
void PaintPreview(PreviewPicture& picture, const GlyphPattern& pattern, PreviewKind kind);

// A preview of the given size in pixels of the designed window, drawn for a screen with the
// given number of device pixels per such pixel. At 1 it is the designed picture itself; at
// other ratios every dot is the same whole number of device pixels (the designed dot times
// the ratio, rounded down) and every outline the ratio rounded (at least 1), so that the grid
// stays crisp. The device pixels that are left over stay white.
QSize DevicePictureSize(QSize designed, qreal ratio);
int DevicePenWidth(qreal ratio);
PreviewPicture DevicePicture(const PreviewPicture& designed, qreal ratio);

// The cell whose dot covers the pixel of a picture of that size, by the same walk the
// painting takes; nothing outside the dots.
std::optional<int> DotAt(QSize pictureSize, QPoint pixel);

// An image control: keeps a picture of its own size and shows it, at the resolution of the
// screen it is on. To a screen reader it is an image described by the drawing it shows
// (preview_accessible.h), told of each new drawing when it is shown.
class PreviewImage : public QWidget {
public:
    PreviewImage(QSize size, QWidget* parent);

    PreviewPicture& Picture() { return m_picture; }
    const PreviewPicture& Picture() const { return m_picture; }

    // The cell whose dot is shown under a point of the control (in its own coordinates),
    // with the arithmetic the painting uses on this screen.
    std::optional<int> CellAt(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreviewPicture& ForRatio(qreal ratio) const;

    PreviewPicture m_picture;
    // The picture at the screen's resolution, made when it is first shown after a change.
    mutable std::optional<PreviewPicture> m_devicePicture;
    mutable qreal m_deviceRatio = 1;
    mutable std::uint64_t m_devicePainted = 0;
    // The painting a screen reader was last told of.
    std::uint64_t m_announced = 0;
};

}  // namespace pemra
