#include "overview_list.h"

namespace pemra {

OverviewList::OverviewList(QWidget* parent) : QListView(parent)
{
    // A grid of equal cells that wraps with the window's width; the grid's size is the cell's.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
}

bool OverviewList::CellsFixed() const
{
    return viewMode() == QListView::ListMode && uniformItemSizes() && gridSize().isValid();
}

void OverviewList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (!CellsFixed()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The cells stay where they are: repainted (and told to accessibility) without a layout.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

}  // namespace pemra
