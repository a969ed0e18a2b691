// The overview's list on the screen: its cells painted, the cell under the pointer, the place
// and the result of a drop, and what accessibility is told, all through the grid's arithmetic.
#include "overview_list.h"

#include <QAccessible>
#include <QDragMoveEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>

#include <algorithm>

namespace pemra {

bool OverviewList::viewportEvent(QEvent* event)
{
    if (Arithmetic()) {
        // The cell under the pointer, painted as hovered (the list view keeps it to itself).
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::MouseMove: {
            const QPoint point = event->type() == QEvent::MouseMove
                                     ? static_cast<QMouseEvent*>(event)->position().toPoint()
                                     : static_cast<QHoverEvent*>(event)->position().toPoint();
            const QModelIndex hover = indexAt(point);
            if (hover != m_hover) {
                if (m_hover.isValid())
                    viewport()->update(visualRect(m_hover));
                m_hover = hover;
                if (m_hover.isValid())
                    viewport()->update(visualRect(m_hover));
            }
            break;
        }
        case QEvent::HoverLeave:
        case QEvent::Leave:
            if (m_hover.isValid())
                viewport()->update(visualRect(m_hover));
            m_hover = QPersistentModelIndex();
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // The list view repaints every cell on the screen when its window gains or loses the
            // activation (as at each box opened over it). A cell is painted in the active
            // colours whatever the window; only the selection's highlight has inactive colours.
            if (ActivationChangesOnlySelection()) {
                UpdateCellsShownActive();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QListView::viewportEvent(event);
}

bool OverviewList::ActivationChangesOnlySelection() const
{
    const QPalette& colours = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto which = static_cast<QPalette::ColorRole>(role);
        if (which != QPalette::Highlight && which != QPalette::HighlightedText &&
            colours.brush(QPalette::Active, which) != colours.brush(QPalette::Inactive, which))
            return false;
    }
    return true;
}

template <typename Handler>
void OverviewList::FollowFocus(QFocusEvent* event, Handler handler)
{
    if (event->reason() != Qt::ActiveWindowFocusReason || !Arithmetic() || !ActivationChangesOnlySelection() ||
        !updatesEnabled() || !viewport()->updatesEnabled()) {
        handler();
        return;
    }
    // The widget and the item view repaint it whole when it gains or loses the focus, every cell
    // included. What follows the focus here is the frame around the cells and the current cell;
    // the cells' pictures do not change with the window's activation (see viewportEvent).
    setAttribute(Qt::WA_UpdatesDisabled, true);
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    handler();
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(QRegion(rect()).subtracted(viewport()->geometry()));
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
}

void OverviewList::focusInEvent(QFocusEvent* event)
{
    FollowFocus(event, [&] { QListView::focusInEvent(event); });
}

void OverviewList::focusOutEvent(QFocusEvent* event)
{
    FollowFocus(event, [&] { QListView::focusOutEvent(event); });
}

void OverviewList::UpdateCellsShownActive()
{
    const QItemSelectionModel* selections = selectionModel();
    const QModelIndex current = currentIndex();
    for (int row : RowsIn(viewport()->rect().translated(horizontalOffset(), verticalOffset()))) {
        const QModelIndex index = Row(row);
        if (index == current || index == m_hover || index == m_dropTarget || (selections && selections->isSelected(index)))
            viewport()->update(visualRect(index));
    }
}

QAbstractItemView::DropIndicatorPosition OverviewList::DropPosition(const QPoint& point, const QModelIndex& index) const
{
    // Beside a cell at its left or right edge, otherwise onto it; onto a cell that takes no drop
    // counts as beside it, on the nearer side.
    const QRect rect = visualRect(index);
    DropIndicatorPosition position = OnViewport;
    if (dragDropOverwriteMode()) {
        if (rect.contains(point, true))
            position = OnItem;
    } else if (point.x() - rect.left() < 1) {
        position = AboveItem;
    } else if (rect.right() - point.x() < 1) {
        position = BelowItem;
    } else if (rect.contains(point, true)) {
        position = OnItem;
    }
    if (position == OnItem && !(model()->flags(index) & Qt::ItemIsDropEnabled))
        position = point.x() < rect.center().x() ? AboveItem : BelowItem;
    return position;
}

bool OverviewList::DroppingOnItself(const QDropEvent* event, const QModelIndex& index) const
{
    const Qt::DropAction action = dragDropMode() == InternalMove ? Qt::MoveAction : event->dropAction();
    if (event->source() != this || !(event->possibleActions() & Qt::MoveAction) || action != Qt::MoveAction)
        return false;
    const QModelIndexList selected = selectedIndexes();
    for (QModelIndex child = index; child.isValid() && child != rootIndex(); child = child.parent()) {
        if (selected.contains(child))
            return true;
    }
    return false;
}

void OverviewList::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Arithmetic()) {
        QListView::dragMoveEvent(event);
        return;
    }
    // The item view accepts or refuses the drag; the cell and the side are found here.
    QAbstractItemView::dragMoveEvent(event);
    const QPoint point = event->position().toPoint();
    const QModelIndex target = indexAt(point);
    m_hover = target;
    m_dropTarget = target;
    m_dropPosition = target.isValid() ? DropPosition(point, target) : OnViewport;
}

void OverviewList::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropTarget = QPersistentModelIndex();
    QListView::dragLeaveEvent(event);
}

void OverviewList::dropEvent(QDropEvent* event)
{
    m_dropTarget = QPersistentModelIndex();
    if (!Arithmetic()) {
        QListView::dropEvent(event);
        return;
    }
    if (dragDropMode() == InternalMove &&
        (event->source() != this || !(event->possibleActions() & Qt::MoveAction)))
        return;
    // The list view's drop, with the cell under the pointer found by this view's geometry:
    // onto a cell, or between two (before the row given), or past the cells.
    event->ignore();
    const QPoint point = event->position().toPoint();
    QModelIndex target = rootIndex();
    if (viewport()->rect().contains(point)) {
        const QModelIndex at = indexAt(point);
        if (at.isValid())
            target = at;
    }
    if (model()->supportedDropActions() & event->dropAction()) {
        int row = -1;
        int column = -1;
        if (target != rootIndex()) {
            switch (DropPosition(point, target)) {
            case AboveItem:
                row = target.row();
                column = target.column();
                target = target.parent();
                break;
            case BelowItem:
                row = target.row() + 1;
                column = target.column();
                target = target.parent();
                break;
            case OnItem:
            case OnViewport:
                break;
            }
        }
        if (!DroppingOnItself(event, target)) {
            const Qt::DropAction action = dragDropMode() == InternalMove ? Qt::MoveAction : event->dropAction();
            if (model()->dropMimeData(event->mimeData(), action, row, column, target)) {
                if (action != event->dropAction()) {
                    event->setDropAction(action);
                    event->accept();
                } else {
                    event->acceptProposedAction();
                }
            }
        }
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void OverviewList::paintEvent(QPaintEvent* event)
{
    if (!Arithmetic()) {
        QListView::paintEvent(event);
        return;
    }
    if (!itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());

    const QModelIndex current = currentIndex();
    const QItemSelectionModel* selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const int maxHeight = std::max(viewport()->height(), ContentsSize().height());

    // Only the cells the event's rectangle meets, as the item view's state paints them.
    const GridShape shape = Shape();
    const QPoint scrolled(horizontalOffset(), verticalOffset());
    for (int row : RowsIn(event->rect().translated(scrolled))) {
        if (isRowHidden(row))
            continue;
        const QModelIndex index = Row(row);
        option.rect = CellRect(row, shape).translated(-scrolled);
        option.rect.setHeight(std::min(maxHeight, option.rect.height()));
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            QPalette::ColorGroup group = QPalette::Normal;
            if ((model()->flags(index) & Qt::ItemIsEnabled) == 0) {
                option.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            }
            option.palette.setCurrentColorGroup(group);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }

    // The drop's place while a drag is over the list: a line beside the cell, or the cell.
    if (showDropIndicator() && this->state() == DraggingState && m_dropTarget.isValid() &&
        viewport()->cursor().shape() != Qt::ForbiddenCursor) {
        const QRect cell = visualRect(m_dropTarget);
        QRect indicator;
        switch (m_dropPosition) {
        case AboveItem:
            indicator = QRect(cell.left(), cell.top(), 0, cell.height());
            break;
        case BelowItem:
            indicator = QRect(cell.right(), cell.top(), 0, cell.height());
            break;
        case OnItem:
            indicator = cell;
            break;
        case OnViewport:
            break;
        }
        if (m_dropPosition != OnViewport) {
            QStyleOption indicatorOption;
            indicatorOption.initFrom(this);
            indicatorOption.rect = indicator;
            style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &indicatorOption, &painter, this);
        }
    }
}

void OverviewList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (!Arithmetic()) {
        QListView::currentChanged(current, previous);
        return;
    }
    // Told to accessibility as the list view tells it, the cell's number being its row.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent focusEvent(this, QAccessible::Focus);
        focusEvent.setChild(current.row());
        QAccessible::updateAccessibility(&focusEvent);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void OverviewList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (!Arithmetic()) {
        QListView::selectionChanged(selected, deselected);
        return;
    }
    if (QAccessible::isActive()) {
        if (!selected.isEmpty() && selected.first().isValid()) {
            QAccessibleEvent added(this, QAccessible::SelectionAdd);
            added.setChild(selected.first().top());
            QAccessible::updateAccessibility(&added);
        }
        if (!deselected.isEmpty() && deselected.first().isValid()) {
            QAccessibleEvent removed(this, QAccessible::SelectionRemove);
            removed.setChild(deselected.first().top());
            QAccessible::updateAccessibility(&removed);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace pemra
