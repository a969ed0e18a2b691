#pragma once

#include <QListView>
#include <QPersistentModelIndex>

#include <vector>

namespace pemra {

// The overview's list: Qt's own list view, laid out as a grid of equal cells that wraps with
// the width (the grid's size set by its owner). With equal cells (`CellsFixed()`) it places the
// cells itself, by arithmetic: cell i at column i % columns and row i / columns. The list view's
// own layout visits every row after any row added or removed, and after any change of data,
// which with 100 000 glyphs cost more than the edit that changed them; here no operation visits
// every row, only the cells it shows or selects. Cells are placed, painted, selected and moved
// between by keys as the list view does it in a wrapping grid (left to right, no spacing,
// scrolled by the pixel, as the overview sets it up), so the model, the selection, the
// delegate, drag and drop and accessibility stay Qt's own. Otherwise the list view does all.
class OverviewList : public QListView {
    Q_OBJECT

public:
    explicit OverviewList(QWidget* parent);

    // True when every cell has the grid's size, so no change of data moves a cell.
    bool CellsFixed() const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // True when the cells are placed here rather than by the list view.
    bool Arithmetic() const;
    int RowCount() const;
    // The width the cells wrap in: the list view keeps room for the vertical scroll bar.
    int LayoutWidth() const;
    int Columns() const;
    // The height above the first row of cells.
    int TopMargin() const;
    // The size of the whole grid of cells, as the list view reports it.
    QSize ContentsSize() const;
    // How the grid stands: its cells in a row, and the height above the first row.
    struct GridShape {
        int columns = 1;
        int topMargin = 0;
    };
    GridShape Shape() const;
    // A row's cell in the grid's own coordinates.
    QRect CellRect(int row) const;
    QRect CellRect(int row, const GridShape& shape) const;
    // The rows whose cells meet `area` (the grid's coordinates), in order.
    std::vector<int> RowsIn(const QRect& area) const;
    QModelIndex Row(int row) const;
    bool Enabled(int row) const;
    QModelIndex Closest(const QRect& target, const std::vector<int>& rows) const;
    // Where a drop at `point` over `index`'s cell goes, as the list view decides it.
    DropIndicatorPosition DropPosition(const QPoint& point, const QModelIndex& index) const;
    bool DroppingOnItself(const QDropEvent* event, const QModelIndex& index) const;
    // Repaints every cell from `row` on, which an added or removed row moves.
    void RepaintFrom(int row);
    // Whether the palette's colours for an inactive window differ from the active ones only in
    // the selection's highlight.
    bool ActivationChangesOnlySelection() const;
    // Repaints the cells on the screen that a change of the window's activation changes: the
    // selected ones, the current one, and those under the pointer or a drop.
    void UpdateCellsShownActive();
    // The list view's handling of a change of focus; at a change of the window's activation,
    // without repainting every cell on the screen.
    template <typename Handler>
    void FollowFocus(QFocusEvent* event, Handler handler);

    // The first row added or removed since the last layout, or -1.
    int m_changedFrom = -1;
    QPersistentModelIndex m_hover;
    QPersistentModelIndex m_dropTarget;
    DropIndicatorPosition m_dropPosition = OnViewport;
};

}  // namespace pemra
