#pragma once

#include <QByteArray>
#include <QCache>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace pemra {

class GlyphListModel;
struct ListingPart;

// Draws one cell of the overview: the glyph as the small preview shows it, scaled by whole
// pixels, with its name and offset below; a run of lines that are not a glyph as a hatched
// red gap with its number of lines. All cells have the same size.
//
// A cell is drawn once into a picture of its own and kept, under a key of everything that it
// shows (the glyph's bytes, name and offset, its state and size), so that repainting an
// overview full of cells (as a window's activation does) copies pictures instead of laying out
// each cell's texts again. A change of palette, font, scale or pixel ratio drops the pictures.
class GlyphCellDelegate : public QStyledItemDelegate {
public:
    GlyphCellDelegate(const GlyphListModel& model, QObject* parent);

    void SetScale(int scale) { m_scale = scale; }
    int Scale() const { return m_scale; }
    QSize CellSize(const QFont& font) const;
    // Where in a cell the glyph's picture lies.
    QRect PictureRect(const QRect& cell) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static QByteArray CellKey(const ListingPart& part, const QStyleOptionViewItem& option);
    // Drops the kept pictures when what every cell is drawn with has changed.
    void KeepPicturesFor(const QStyleOptionViewItem& option, qreal pixelRatio) const;
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const ListingPart& part) const;

    const GlyphListModel& m_model;
    int m_scale = 3;
    // The kept pictures, their cost in bytes: enough for a large screen's worth of cells.
    mutable QCache<QByteArray, QPixmap> m_cells{16 * 1024 * 1024};
    mutable QPalette m_picturesPalette;
    mutable QFont m_picturesFont;
    mutable int m_picturesScale = 0;
    mutable qreal m_picturesPixelRatio = 0;
};

}  // namespace pemra
