#pragma once

#include <QStyledItemDelegate>

namespace pemra {

class GlyphListModel;

// Draws one cell of the overview: the glyph as the small preview shows it, scaled by whole
// pixels, with its name and offset below; a run of lines that are not a glyph as a hatched
// red gap with its number of lines. All cells have the same size.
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
    const GlyphListModel& m_model;
    int m_scale = 3;
};

}  // namespace pemra
