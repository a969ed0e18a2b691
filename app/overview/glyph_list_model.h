#pragma once

#include "glyph_blocks.h"

#include <QAbstractListModel>

#include <cstddef>
#include <functional>
#include <vector>

namespace pemra {

// The parts of the code listing as a list: one row per glyph block, and one per run of lines
// that are not a glyph. It follows the reader change by change, so a view of it redraws only
// the rows that changed.
class GlyphListModel : public QAbstractListModel, private GlyphReaderObserver {
public:
    GlyphListModel(GlyphReader& reader, QObject* parent);
    ~GlyphListModel() override;

    const GlyphReader& Reader() const { return m_reader; }
    // The part a row shows; null for a row that is no longer there.
    const ListingPart* Part(const QModelIndex& index) const;

    // The view asks for the index of every row each time it lays its cells out: made at once,
    // as QAbstractListModel makes it, without asking rowCount() and columnCount() each time.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Dragging glyphs inside the view that shows the model: the rows dragged and the row they
    // were dropped before (rowCount() for the end) go to the handler; the model itself moves
    // nothing, so the view never removes the rows it dragged.
    using MoveHandler = std::function<void(std::vector<std::size_t> rows, std::size_t beforeRow)>;
    void SetMoveHandler(MoveHandler handler) { m_moveHandler = std::move(handler); }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    void PartsChanged(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void PartsReset() override;

    GlyphReader& m_reader;
    int m_rows = 0;  // the rows the views were told of
    MoveHandler m_moveHandler;
};

// A name as a cell shows it: the first 64 bytes, then an ellipsis.
QString ShownGlyphName(const Text& name);
// "1 riadok", "3 riadky", "7 riadkov".
QString LineCountText(std::size_t lines);

}  // namespace pemra
