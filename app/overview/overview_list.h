#pragma once

#include <QListView>

namespace pemra {

// The overview's list: Qt's own list view, laid out as a grid of equal cells that wraps with
// the width (the grid's size set by its owner). A change of a cell's data moves no cell there,
// so it only repaints what changed: the list view itself lays every row out again after any
// change of data, which with 100 000 glyphs cost ten times the move of a glyph past its
// neighbour that changed two cells.
class OverviewList : public QListView {
    Q_OBJECT

public:
    explicit OverviewList(QWidget* parent);

    // True when every cell has the grid's size, so no change of data moves a cell.
    bool CellsFixed() const;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
};

}  // namespace pemra
