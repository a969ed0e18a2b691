// The listing view: the mouse, where positions are on screen, and the cursor's blinking.
#include "listing_view.h"

#include "listing_accessible.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace pemra {

// ---- Positions on screen ----------------------------------------------------------------------

ListingView::Position ListingView::PositionAt(QPoint point)
{
    const std::size_t count = m_listing.Count();
    if (count == 0)
        return {};
    // With rows 16 high, top row 5 and y 40 this is 2.5, so row 7. Rounding down matters above the
    // top: y -1 gives row 4, where truncation would give 5.
    const qreal fromTop = (point.y() - RowTop(TopRow())) / RowHeight();
    const long long wanted = static_cast<long long>(TopRow()) + static_cast<long long>(std::floor(fromTop));
    if (wanted < 0)
        return Position{};
    const std::size_t total = TotalRows();
    // Below the last row the position is the end of the listing, so a drag down there selects to
    // the end.
    if (static_cast<std::size_t>(wanted) >= total)
        return Position{count - 1, ShownLength(count - 1)};
    const WrappedRows::Place place = PlaceOfRow(static_cast<std::size_t>(wanted));
    const QTextLayout& layout = LayoutOf(place.line);
    if (m_wrap == Wrap::Lines)
        LearnRows(place.line, layout.lineCount());
    // The layout may have fewer rows than were on record when the place was found.
    const QTextLine textLine = layout.lineAt(std::min(place.row, layout.lineCount() - 1));
    // Adding Across() turns the viewport's x into the layout's; PositionRect() subtracts it to go
    // back.
    return Position{place.line, textLine.isValid() ? textLine.xToCursor(point.x() + Across()) : 0};
}

QRect ListingView::PositionRect(Position position)
{
    // There is no line to lay out, so the cursor stands at the margin of the first row.
    if (m_listing.Empty())
        return QRect(static_cast<int>(m_margin), static_cast<int>(RowTop(0)), 1, static_cast<int>(RowHeight()));
    const QTextLayout& layout = LayoutOf(position.line);
    const QTextLine textLine = layout.lineForTextPosition(position.column);
    const int rowInLine = textLine.isValid() ? textLine.lineNumber() : 0;
    const qreal x = textLine.isValid() ? textLine.cursorToX(position.column) : m_margin;
    const qreal top = RowTop(FirstRowOf(position.line) + static_cast<std::size_t>(rowInLine));
    return QRect(static_cast<int>(x - Across()), static_cast<int>(top), 1, static_cast<int>(RowHeight()));
}

// The common end of key moves, mouse presses, drags and automatic scrolling. The selection is set
// first, since the steps after it, the screen reader's notice included, are about the new state.
// The wanted x is left to the callers.
void ListingView::Select(Position position, Selecting selecting)
{
    m_selection = selecting == Selecting::Move ? Selection::At(position) : m_selection.ExtendedTo(position);
    EnsureVisible(position);
    RestartBlinking();
    viewport()->update();
    TellCursorMoved(this);
}

// ---- The mouse --------------------------------------------------------------------------------

void ListingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Position at = PositionAt(event->position().toPoint());
    m_wantedX = -1;
    m_selectingWithMouse = true;
    m_mousePoint = event->position().toPoint();
    // With Shift the press extends the existing selection to the point instead of starting a new
    // one.
    Select(at, event->modifiers() & Qt::ShiftModifier ? Selecting::Extend : Selecting::Move);
}

void ListingView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selectingWithMouse || !(event->buttons() & Qt::LeftButton))
        return;
    m_mousePoint = event->position().toPoint();
    Select(PositionAt(m_mousePoint), Selecting::Extend);
    // Beyond the top or the bottom the view scrolls on while the button is held.
    const bool outside = m_mousePoint.y() < 0 || m_mousePoint.y() >= viewport()->height();
    // Starting a running timer would begin its 50 ms again, and a steadily moving mouse could keep
    // it from ever firing.
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start(50, this);
    else if (!outside)
        m_autoScroll.stop();
}

void ListingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selectingWithMouse = false;
    m_autoScroll.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Some platforms, such as X11, have a second clipboard that holds the selected text.
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_listing.Empty())
        return;
    const Position at = PositionAt(event->position().toPoint());
    // A double click within "load_1" selects all of it, as the underscore and digits count as word
    // characters.
    m_selection = Selection{WordStart(at), WordEnd(at)};
    m_wantedX = -1;
    viewport()->update();
    emit LineActivated(at.line);
}

// ---- Timers and focus -------------------------------------------------------------------------

void ListingView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_autoScroll.timerId()) {
        QScrollBar* bar = verticalScrollBar();
        // Scrolls one row a tick. A still mouse sends no moves, so the last point is looked up
        // again after the scroll and now falls on another row.
        bar->setValue(bar->value() + (m_mousePoint.y() < 0 ? -1 : 1));
        Select(PositionAt(m_mousePoint), Selecting::Extend);
    } else if (event->timerId() == m_blink.timerId()) {
        m_cursorShown = !m_cursorShown;
        viewport()->update();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

// Starts with the cursor shown, so that it stays visible while it moves. The flash time is a whole
// cycle: 1000 ms gives a switch every 500. With 0 or less the cursor is steady.
void ListingView::RestartBlinking()
{
    m_cursorShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void ListingView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlinking();
    viewport()->update();
}

void ListingView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    // Without the timer it would otherwise stay in whichever phase it had; RestartBlinking() shows
    // it again when focus returns.
    m_cursorShown = false;
    viewport()->update();
}

}  // namespace pemra
