/*
 * A list view that computes where its cells lie instead of storing a layout. While Arithmetic()
 * holds, Shape derives the columns from the width, CellRect turns a row number into a rectangle
 * and RowsIn turns an area into row numbers; hit testing, keys, selection and scrolling are built
 * on these. Both work in contents coordinates, and the scroll bars' values convert them to the
 * viewport's. Added or removed rows set m_changedFrom and call doItemsLayout, which adjusts the
 * bars and repaints from that row on. For other settings the overrides hand over to QListView.
 */
#include "overview_list.h"

#include "kept_scroll_bar_style.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace pemra {

OverviewList::OverviewList(QWidget* parent) : QListView(parent)
{
    // A grid of equal cells that wraps with the window's width; the grid's size is the cell's.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    // The bars repaint whole at each activation of the window; they are copied, not drawn anew.
    auto* barStyle = new KeptScrollBarStyle;
    // setStyle does not take ownership of a style, so the list owns the one that both bars share.
    barStyle->setParent(this);
    verticalScrollBar()->setStyle(barStyle);
    horizontalScrollBar()->setStyle(barStyle);
}

// Weaker than Arithmetic(): it says only that a change of an item's data cannot move or resize a
// cell, which is all that dataChanged needs.
bool OverviewList::CellsFixed() const
{
    return viewMode() == QListView::ListMode && uniformItemSizes() && gridSize().isValid();
}

// An empty grid is ruled out because Shape and RowsIn divide by its width and height, and a null
// model because Row and Enabled use it unchecked. Those helpers are called only after this has
// returned true.
bool OverviewList::Arithmetic() const
{
    // The arrangement computed here is the list view's for a grid that wraps left to right with
    // no spacing, scrolled by the pixel; anything else is left to the list view.
    return CellsFixed() && !gridSize().isEmpty() && flow() == QListView::LeftToRight && isWrapping() &&
           spacing() == 0 && !isRightToLeft() && verticalScrollMode() == ScrollPerPixel && model() != nullptr;
}

void OverviewList::setModel(QAbstractItemModel* newModel)
{
    // Has to come before the base class takes the new model, while model() still gives the old
    // one. The null slot cuts this view off from the old model's signal whatever it was connected
    // to.
    if (model())
        disconnect(model(), &QAbstractItemModel::rowsRemoved, this, nullptr);
    QListView::setModel(newModel);
    // Connected after the base class has made its own connections; slots run in the order of
    // connecting, so the base has dealt with the removal by then.
    if (newModel) {
        // The scroll bars and the cells after them follow a removal once the rows are gone.
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int first) {
            if (Arithmetic() && parent == rootIndex()) {
                // Set before the layout call, which reads it to repaint only from the first
                // removed row on.
                m_changedFrom = first;
                doItemsLayout();
            }
        });
    }
}

int OverviewList::RowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// The width the columns are counted in. With a vertical bar shown as needed, its room is taken off
// whether it is visible or not; otherwise the bar's appearing could change the column count, and
// with it the need for the bar. A viewport of at most 500 pixels and a bar of 16 give 484.
int OverviewList::LayoutWidth() const
{
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        int frame = 0;
        // Such a style draws the frame around the contents alone and puts the bar outside it, so
        // the frame's two sides take room as well.
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this)) {
            QStyleOption option;
            option.initFrom(this);
            frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option) * 2;
        }
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) + frame;
    }
    return width;
}

// A width of 484 and cells 68 wide give 7 columns. There is at least one column, because the
// callers divide by the count.
OverviewList::GridShape OverviewList::Shape() const
{
    const int width = LayoutWidth();
    const QSize grid = gridSize();
    GridShape shape;
    shape.columns = std::max(1, width / grid.width());
    // Narrower than one cell, the list view wraps before the first cell too: a row left empty.
    shape.topMargin = width < grid.width() ? grid.height() : 0;
    return shape;
}

int OverviewList::Columns() const
{
    return Shape().columns;
}

int OverviewList::TopMargin() const
{
    return Shape().topMargin;
}

QSize OverviewList::ContentsSize() const
{
    const int rows = RowCount();
    if (rows <= 0)
        return QSize(0, 0);
    // Rounds up, so a last grid row that is only partly filled counts in full: 15 cells in 7
    // columns take (15 + 6) / 7 = 3.
    const int gridRows = (rows + Columns() - 1) / Columns();
    return QSize(LayoutWidth() - 1, TopMargin() + gridRows * gridSize().height());
}

QRect OverviewList::CellRect(int row) const
{
    return CellRect(row, Shape());
}

// In contents coordinates, before scrolling. With 7 columns and cells of 68 x 69, row 9 is column
// 2 of grid row 1 and lies at (136, 69), below the top margin if there is one.
QRect OverviewList::CellRect(int row, const GridShape& shape) const
{
    const QSize grid = gridSize();
    return QRect(QPoint((row % shape.columns) * grid.width(), shape.topMargin + (row / shape.columns) * grid.height()),
                 grid);
}

// The model rows whose cells meet an area in contents coordinates, in ascending order; callers
// rely on that order when they take the front or the back. With cells 68 wide, an area from x 60
// to 140 meets columns 0 to 2.
std::vector<int> OverviewList::RowsIn(const QRect& area) const
{
    std::vector<int> rows;
    const GridShape shape = Shape();
    const QRect a = area.normalized().translated(0, -shape.topMargin);
    const int count = RowCount();
    // An area wholly left of or above the cells has to be refused here: integer division rounds
    // towards zero, so a bottom of -5 would otherwise count as grid row 0.
    if (a.isEmpty() || count <= 0 || a.right() < 0 || a.bottom() < 0)
        return rows;
    const int columns = shape.columns;
    const QSize grid = gridSize();
    const int firstRow = std::max(0, a.top()) / grid.height();
    const int lastRow = std::min((count - 1) / columns, a.bottom() / grid.height());
    for (int gridRow = firstRow; gridRow <= lastRow; ++gridRow) {
        // As the list view finds them: a grid row's cells meet an area that starts right at the
        // end of its last cell (that cell), not one that starts further right.
        const int lastInRow = std::min(columns, count - gridRow * columns) - 1;
        if ((lastInRow + 1) * grid.width() < a.left())
            continue;
        const int firstColumn = std::min(lastInRow, std::max(0, a.left()) / grid.width());
        const int lastColumn = std::min(lastInRow, a.right() / grid.width());
        for (int column = firstColumn; column <= lastColumn; ++column)
            rows.push_back(gridRow * columns + column);
    }
    return rows;
}

QModelIndex OverviewList::Row(int row) const
{
    return model()->index(row, modelColumn(), rootIndex());
}

bool OverviewList::Enabled(int row) const
{
    return (model()->flags(Row(row)) & Qt::ItemIsEnabled) != 0;
}

// Cells off both axes are measured by the sum of the two distances: with cells of 68 x 69, the one
// straight below is 69 away and its diagonal neighbour 137. The comparison is strict, so of
// equally near cells the first in rows wins. No rows give an invalid index.
QModelIndex OverviewList::Closest(const QRect& target, const std::vector<int>& rows) const
{
    // The cell nearest to `target`: along the other axis when one's centre lies across the other.
    int shortest = INT_MAX;
    int closest = -1;
    for (int row : rows) {
        const QRect cell = CellRect(row);
        int distance;
        if ((target.center().x() >= cell.x() && target.center().x() < cell.right()) ||
            (cell.center().x() >= target.x() && cell.center().x() < target.right()))
            distance = std::abs(cell.center().y() - target.center().y());
        else if ((target.center().y() >= cell.y() && target.center().y() < cell.bottom()) ||
                 (cell.center().y() >= target.y() && cell.center().y() < target.bottom()))
            distance = std::abs(cell.center().x() - target.center().x());
        else
            distance = (cell.center() - target.center()).manhattanLength();
        if (distance < shortest) {
            shortest = distance;
            closest = row;
        }
    }
    return closest < 0 ? QModelIndex() : Row(closest);
}

// The cell's rectangle in the viewport, which may lie outside what is visible. An index of another
// model, parent or column and a hidden row give an empty one, which scrollTo takes as nothing to
// scroll to. A hidden row still keeps its place in the grid, as CellRect counts it.
QRect OverviewList::visualRect(const QModelIndex& index) const
{
    if (!Arithmetic())
        return QListView::visualRect(index);
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() ||
        index.model() != model() || isRowHidden(index.row()))
        return QRect();
    return CellRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex OverviewList::indexAt(const QPoint& point) const
{
    if (!Arithmetic())
        return QListView::indexAt(point);
    const std::vector<int> rows = RowsIn(QRect(point + QPoint(horizontalOffset(), verticalOffset()), QSize(1, 1)));
    // RowsIn also returns a grid row's last cell for a point just past its right edge, so the cell
    // has to contain the point to count as hit.
    if (rows.empty() || !visualRect(Row(rows.back())).contains(point))
        return QModelIndex();
    return Row(rows.back());
}

int OverviewList::horizontalOffset() const
{
    if (!Arithmetic())
        return QListView::horizontalOffset();
    return horizontalScrollBar()->value();
}

// With scrolling by the pixel, which Arithmetic() requires, the bar's value is the offset itself.
int OverviewList::verticalOffset() const
{
    if (!Arithmetic())
        return QListView::verticalOffset();
    return verticalScrollBar()->value();
}

// The rectangle is relative to the viewport, so its distance from the wanted place is added to the
// bar's present value. In a view 300 high, a cell from 280 to 348 is below: the bar moves by 348 -
// 300 + 1 = 49 and the cell ends at 299. The min shows the top of a cell taller than the view
// instead of its end, and likewise the left side of one that is too wide. The bars clamp the
// result to their range.
void OverviewList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!Arithmetic()) {
        QListView::scrollTo(index, hint);
        return;
    }
    if (index.parent() != rootIndex() || index.column() != modelColumn())
        return;
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    int vertical = verticalScrollBar()->value();
    if (hint == PositionAtTop || above)
        vertical += rect.top();
    else if (hint == PositionAtBottom || below)
        vertical += std::min(rect.top(), rect.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter)
        vertical += rect.top() - ((area.height() - rect.height()) / 2);
    verticalScrollBar()->setValue(vertical);

    int horizontal = horizontalScrollBar()->value();
    if (rect.left() < area.left())
        horizontal -= area.left() - rect.left();
    else if (rect.right() > area.right())
        horizontal += std::min(rect.left() - area.left(), rect.right() - area.right());
    horizontalScrollBar()->setValue(horizontal);
}

QModelIndex OverviewList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (!Arithmetic())
        return QListView::moveCursor(cursorAction, modifiers);
    const int count = RowCount();
    const QModelIndex current = currentIndex();
    // Without a current cell, any of the moves goes to the first cell that is visible and enabled.
    if (!current.isValid()) {
        for (int row = 0; row < count; ++row) {
            if (!isRowHidden(row) && Enabled(row))
                return Row(row);
        }
        return QModelIndex();
    }
    // Left and Right follow the row numbers and so cross the ends of grid rows: with 7 columns,
    // Right from row 6 goes to row 7, the first cell of the next grid row.
    if (cursorAction == MoveLeft) {
        for (int row = current.row() - 1; row >= 0; --row) {
            if (!isRowHidden(row) && Enabled(row))
                return Row(row);
        }
        return current;
    }
    if (cursorAction == MoveRight) {
        for (int row = current.row() + 1; row < count; ++row) {
            if (!isRowHidden(row) && Enabled(row))
                return Row(row);
        }
        return current;
    }

    // The other moves look for cells as the list view does, a cell's height at a time (a
    // pixel at a time for a page), through the grid's arithmetic instead of its layout.
    const QRect initial = CellRect(current.row());
    QRect rect = initial;
    const QSize contents = ContentsSize();
    const int viewportHeight = viewport()->height();
    std::vector<int> found;
    // Leaves found empty when a step met only the current cell or disabled ones, so that Up and
    // Down go on to the next grid row.
    const auto dropCurrentAndDisabled = [&] {
        std::erase_if(found, [&](int row) { return row == current.row() || !Enabled(row); });
    };
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        while (found.empty()) {
            rect.translate(0, -rect.height());
            // From the top grid row the first step already leaves the contents, and the current
            // cell stays.
            if (rect.bottom() <= 0)
                return current;
            if (rect.top() < 0)
                rect.setTop(0);
            found = RowsIn(rect);
            dropCurrentAndDisabled();
        }
        return Closest(initial, found);
    case MoveDown:
    case MoveNext:
        // With 15 cells in 7 columns, Down from row 8 reaches row 14, because RowsIn accepts the
        // cell whose right end touches the area. From row 13 nothing is met, the next step leaves
        // the contents and the current cell stays.
        while (found.empty()) {
            rect.translate(0, rect.height());
            if (rect.top() >= contents.height())
                return current;
            if (rect.bottom() > contents.height())
                rect.setBottom(contents.height());
            found = RowsIn(rect);
            dropCurrentAndDisabled();
        }
        return Closest(initial, found);
    // Starts almost a page higher and comes down a pixel at a time until the nearest cell lies
    // less than a page from the initial one, counted from its top to the initial cell's bottom.
    // Close to the top it starts from a thin strip at the contents' edge instead.
    case MovePageUp: {
        rect.moveTop(rect.top() - viewportHeight + 1);
        if (rect.top() < rect.height()) {
            rect.setTop(0);
            rect.setBottom(1);
        }
        QModelIndex index = current;
        while (found.empty() || CellRect(index.row()).top() <= initial.bottom() - viewportHeight ||
               rect.top() <= 0) {
            rect.translate(0, 1);
            if (rect.bottom() <= 0)
                return current;
            found = RowsIn(rect);
            index = Closest(initial, found);
            if (!index.isValid())
                found.clear();
        }
        return index;
    }
    // The mirror of a page up. In a tall grid with cells 69 high and a view 300 high, from grid
    // row 0 it starts at y 299 and climbs until grid row 3 is nearest, whose last pixel is at 275;
    // grid row 4 would end at 344, beyond the page.
    case MovePageDown: {
        rect.moveTop(rect.top() + viewportHeight - 1);
        if (rect.bottom() > contents.height() - rect.height()) {
            rect.setTop(contents.height() - 1);
            rect.setBottom(contents.height());
        }
        QModelIndex index = current;
        while (found.empty() || CellRect(index.row()).bottom() >= initial.top() + viewportHeight ||
               rect.bottom() > contents.height()) {
            rect.translate(0, -1);
            if (rect.top() >= contents.height())
                return current;
            found = RowsIn(rect);
            index = Closest(initial, found);
            if (!index.isValid())
                found.clear();
        }
        return index;
    }
    case MoveHome:
        return Row(0);
    case MoveEnd:
        // A valid current index means there is at least one row, so this is not negative.
        return Row(count - 1);
    default:
        return current;
    }
}

// Turns a rectangle of the viewport into a selection in one of three ways: a single pixel is a
// press, a rectangle during a drag is a rubber band, and any other one spans reading order between
// its corners. The offset is added before RowsIn is asked, as that works in contents coordinates.
void OverviewList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!Arithmetic()) {
        QListView::setSelection(rect, command);
        return;
    }
    if (!selectionModel())
        return;
    const QSize contents = ContentsSize();
    const QPoint offset(horizontalOffset(), verticalOffset());
    // Only inside the cells' area, as the list view selects when it wraps.
    if (!QRect(0, 0, std::max(contents.width(), viewport()->width()),
               std::max(contents.height(), viewport()->height()))
             .intersects(rect))
        return;
    QItemSelection selection;
    const auto selectRange = [&](int first, int last) {
        if (first <= last)
            selection.merge(QItemSelection(Row(first), Row(last)), QItemSelectionModel::Select);
    };
    if (rect.width() == 1 && rect.height() == 1) {
        // A press: the cell under it.
        const std::vector<int> rows = RowsIn(rect.translated(offset));
        if (!rows.empty() && Enabled(rows.back()))
            selectRange(rows.back(), rows.back());
    } else if (state() == DragSelectingState) {
        // A rubber band: every cell it meets, one range per row of the grid.
        const std::vector<int> rows = RowsIn(rect.translated(offset));
        std::size_t start = 0;
        // Runs one past the end so that the last run is closed as well: rows 1, 2, 8, 9 give the
        // ranges 1 to 2 and 8 to 9. A band across all columns has consecutive numbers from one
        // grid row to the next and becomes a single range.
        for (std::size_t at = 1; at <= rows.size(); ++at) {
            if (at == rows.size() || rows[at] != rows[at - 1] + 1) {
                selectRange(rows[start], rows[at - 1]);
                start = at;
            }
        }
    } else {
        // Keys and shift-clicks: every cell in reading order from one corner's cell to the other's.
        const std::vector<int> first = RowsIn(QRect(rect.topLeft() + offset, QSize(1, 1)));
        const std::vector<int> last = RowsIn(QRect(rect.bottomRight() + offset, QSize(1, 1)));
        // Either corner may hold the lower row number, so the ends are put in order; selectRange
        // ignores a range that runs backwards.
        if (!first.empty() && !last.empty() && Enabled(first.back()) && Enabled(last.back()))
            selectRange(std::min(first.back(), last.back()), std::max(first.back(), last.back()));
    }
    // An empty selection is passed on too, so that a command that clears still does so when no
    // cell was met.
    selectionModel()->select(selection, command);
}

QRegion OverviewList::visualRegionForSelection(const QItemSelection& selection) const
{
    if (!Arithmetic())
        return QListView::visualRegionForSelection(selection);
    // Only the selected cells on the screen, whatever the size of the selection.
    QRegion region;
    const int count = RowCount();
    if (count <= 0)
        return region;
    const std::vector<int> shown = RowsIn(viewport()->rect().translated(horizontalOffset(), verticalOffset()));
    if (shown.empty())
        return region;
    // RowsIn is ascending, so these two bound what is on the screen. With rows 140 to 181 shown, a
    // selected range of 0 to 99999 takes 42 steps.
    const int firstShown = shown.front();
    const int lastShown = shown.back();
    for (const QItemSelectionRange& range : selection) {
        // A range counts only if it belongs to the shown root and covers the shown column.
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn())
            continue;
        for (int row = std::max(range.top(), firstShown); row <= std::min(range.bottom(), lastShown); ++row) {
            const QRect rect = visualRect(Row(row));
            if (viewport()->rect().intersects(rect))
                region += rect;
        }
    }
    return region;
}

void OverviewList::updateGeometries()
{
    if (!Arithmetic()) {
        QListView::updateGeometries();
        return;
    }
    const int count = RowCount();
    // With nothing to show, both bars get an empty range; the other branch asks for row 0 and so
    // needs one to exist.
    if (geometry().isEmpty() || count <= 0 || model()->columnCount(rootIndex()) <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize step = sizeHintForIndex(Row(0));
        const QSize contents = ContentsSize();
        const QSize maximum = maximumViewportSize();
        const bool bothAuto = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                              horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        // A bar takes room from the other direction, so one bar can make the other necessary. Each
        // direction is therefore tested twice: on its own, and with the room lost to the other bar
        // if that one is wanted.
        const bool verticalWants = contents.height() > maximum.height();
        const bool horizontalWants =
            contents.width() > maximum.width() - (verticalWants ? verticalScrollBar()->width() : 0);
        const bool horizontalWantsAlone = contents.width() > maximum.width();
        const bool verticalWantsAlone =
            contents.height() > maximum.height() - (horizontalWantsAlone ? horizontalScrollBar()->height() : 0);

        horizontalScrollBar()->setSingleStep(step.width());
        horizontalScrollBar()->setPageStep(viewport()->width());
        // When both directions fit, the range is emptied outright and not computed from the
        // viewport, which may still be smaller because a bar is showing. In the other case a
        // negative maximum makes the range 0 to 0.
        if (bothAuto && !horizontalWantsAlone && !verticalWantsAlone)
            horizontalScrollBar()->setRange(0, 0);
        else
            horizontalScrollBar()->setRange(0, contents.width() - viewport()->width());

        verticalScrollBar()->setSingleStep(step.height());
        verticalScrollBar()->setPageStep(viewport()->height());
        if (bothAuto && !verticalWants && !horizontalWants)
            verticalScrollBar()->setRange(0, 0);
        else
            verticalScrollBar()->setRange(0, contents.height() - viewport()->height());
    }
    // Goes past QListView, whose own version would set the bars from its layout and undo the
    // ranges above.
    QAbstractItemView::updateGeometries();
}

void OverviewList::doItemsLayout()
{
    if (!Arithmetic()) {
        QListView::doItemsLayout();
        return;
    }
    // Nothing to lay out: the scroll bars follow the count and the width. After rows added or
    // removed only the cells from the first of them on are repainted, otherwise all.
    if (m_changedFrom < 0) {
        QAbstractItemView::doItemsLayout();
        return;
    }
    // Taken and reset before the work, so that the next layout not caused by a change of rows
    // repaints everything.
    const int from = m_changedFrom;
    m_changedFrom = -1;
    updateGeometries();
    RepaintFrom(from);
}

// Two rectangles in viewport coordinates: the rest of the cell's own grid row and all that lies
// below it. With 7 columns, row 9 repaints grid row 1 from column 2 on and everything under it.
// The region runs to the viewport's edges, not to the last cell, so that places emptied by a
// removal are cleared too. The max keeps the lower rectangle from a negative height when the cell
// ends below the view.
void OverviewList::RepaintFrom(int row)
{
    const QRect cell = CellRect(std::max(0, row)).translated(-horizontalOffset(), -verticalOffset());
    const QRect area = viewport()->rect();
    QRegion region(QRect(cell.left(), cell.top(), area.right() - cell.left() + 1, cell.height()));
    region += QRect(area.left(), cell.bottom() + 1, area.width(), std::max(0, area.bottom() - cell.bottom()));
    viewport()->update(region);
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

void OverviewList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (!Arithmetic()) {
        QListView::rowsInserted(parent, start, end);
        return;
    }
    // The cells after the new ones move on: the scroll bars and those cells follow, nothing else.
    QAbstractItemView::rowsInserted(parent, start, end);
    // Rows added under another parent are not shown here and move no cells.
    if (parent != rootIndex())
        return;
    m_changedFrom = start;
    doItemsLayout();
}

// The model still counts the rows at this point, so the bars and cells are not touched yet; the
// rowsRemoved connection made in setModel does that afterwards.
void OverviewList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    if (!Arithmetic()) {
        QListView::rowsAboutToBeRemoved(parent, start, end);
        return;
    }
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void OverviewList::resizeEvent(QResizeEvent* event)
{
    if (!Arithmetic()) {
        QListView::resizeEvent(event);
        return;
    }
    const int columns = Columns();
    QAbstractItemView::resizeEvent(event);
    if (Columns() != columns)
        viewport()->update();
}

// The cells' places follow from the bars' values, so there is no stored layout to move along with
// the scrolling.
void OverviewList::scrollContentsBy(int dx, int dy)
{
    if (!Arithmetic()) {
        QListView::scrollContentsBy(dx, dy);
        return;
    }
    QAbstractItemView::scrollContentsBy(dx, dy);
}

}  // namespace pemra
