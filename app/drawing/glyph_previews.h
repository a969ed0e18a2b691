#pragma once

#include "glyph_pattern.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace pemra {

// A bitmap with the brush and pen it is painted with. Both keep their last colour from one
// redraw to the next. Rectangles are left, top, right, bottom with right and bottom exclusive.
class PreviewPicture {
public:
    explicit PreviewPicture(QSize size);

    const QImage& Image() const { return m_image; }
    QSize Size() const { return m_image.size(); }

    void SetBrush(QColor colour) { m_brush = colour; }
    void SetPen(QColor colour) { m_pen = colour; }
    void FillRect(int left, int top, int right, int bottom);
    // A one-pixel pen outline on the rectangle's own edge pixels, the inside filled with the brush.
    void Rectangle(int left, int top, int right, int bottom);

private:
    void Fill(int left, int top, int right, int bottom, QColor colour);

    QImage m_image;
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
};

// The enlarged preview: every dot outlined in black, so the grid shows.
void PaintLargePreview(PreviewPicture& picture, const GlyphPattern& pattern);
// The small preview: solid dots with no outline, close to the real display.
void PaintSmallPreview(PreviewPicture& picture, const GlyphPattern& pattern);

// The dot painted at a point of a picture of the given size, or -1 where none is. Where the
// painting overlaps two dots, the one painted last.
int DotAt(QSize pictureSize, QPoint point);

// An image control: keeps a picture of its own size and shows it.
class PreviewImage : public QWidget {
public:
    PreviewImage(QSize size, QWidget* parent);

    PreviewPicture& Picture() { return m_picture; }
    const PreviewPicture& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewPicture m_picture;
};

}  // namespace pemra
