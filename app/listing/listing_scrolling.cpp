// The listing view: its scroll bars, and scrolling a place into view.
#include "listing_view.h"

#include "listing_scroll_bar.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

namespace pemra {

void ListingView::UpdateScrollBars()
{
    const ListingScrollBar::Changes vertical(*m_verticalBar);
    const ListingScrollBar::Changes horizontal(*m_horizontalBar);
    const std::size_t total = TotalRows();
    // An empty listing has nowhere to go, whatever its page: its font need not be measured for one.
    const int page = total == 0 ? 1 : FullRows();
    const long long most = std::min<long long>(INT_MAX, static_cast<long long>(total) - page);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::max<long long>(0, most)));
    bar->setPageStep(page);
    bar->setSingleStep(1);
    if (m_wrap == Wrap::None) {
        QScrollBar* across = horizontalScrollBar();
        const int width = static_cast<int>(std::ceil(m_widest.width + 2 * m_margin));
        across->setRange(0, std::max(0, width - viewport()->width()));
        across->setPageStep(viewport()->width());
        across->setSingleStep(20);
    }
}

qreal ListingView::Across() const
{
    return m_wrap == Wrap::None ? horizontalScrollBar()->value() : 0;
}

void ListingView::ScrollToEnd()
{
    if (m_listing.Empty())
        return;
    // Learn the rows of the last lines, which the end shows.
    if (m_wrap == Wrap::Lines) {
        long long filled = 0;
        for (std::size_t line = m_listing.Count(); line > 0 && filled <= FullRows(); --line)
            filled += RowsOf(line - 1);
    }
    const ListingScrollBar::Changes changes(*m_verticalBar);
    UpdateScrollBars();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ListingView::EnsureVisible(Position position)
{
    ScrollTo(PlaceShowing(position, CurrentPlace()));
}

ListingView::ScrollPlace ListingView::CurrentPlace() const
{
    return ScrollPlace{verticalScrollBar()->value(), horizontalScrollBar()->value()};
}

ListingView::ScrollPlace ListingView::PlaceShowing(Position position, ScrollPlace from)
{
    if (m_listing.Empty())
        return from;
    const QTextLayout& layout = LayoutOf(position.line);
    const QTextLine textLine = layout.lineForTextPosition(position.column);
    const int rowInLine = textLine.isValid() ? textLine.lineNumber() : 0;
    RowsOf(position.line);
    if (m_wrap == Wrap::Lines)
        LearnRows(position.line, layout.lineCount());
    const auto top = static_cast<std::size_t>(std::max(0, from.down));
    const auto page = static_cast<std::size_t>(FullRows());
    ScrollPlace place = from;
    std::size_t row = FirstRowOf(position.line) + static_cast<std::size_t>(rowInLine);
    if (row < top) {
        place.down = static_cast<int>(row);
    } else if (row >= top + page) {
        // Shown on the last row: the lines above it fill the screen, and those that wrap move
        // it further down, so their rows are learned first.
        if (m_wrap == Wrap::Lines) {
            std::size_t filled = static_cast<std::size_t>(rowInLine) + 1;
            for (std::size_t line = position.line; line > 0 && filled < page; --line)
                filled += static_cast<std::size_t>(RowsOf(line - 1));
            row = FirstRowOf(position.line) + static_cast<std::size_t>(rowInLine);
        }
        place.down = static_cast<int>(row - page + 1);
    }
    QScrollBar* bar = verticalScrollBar();
    place.down = std::clamp(place.down, bar->minimum(), bar->maximum());

    if (m_wrap == Wrap::None && textLine.isValid()) {
        if (LearnWidth(position.line, layout))
            UpdateScrollBars();
        QScrollBar* across = horizontalScrollBar();
        const int x = static_cast<int>(textLine.cursorToX(position.column));
        const int width = viewport()->width();
        if (x - place.across < 0)
            place.across = x - static_cast<int>(m_margin);
        else if (x - place.across > width - 2)
            place.across = x - width + 2 + static_cast<int>(m_margin);
        place.across = std::clamp(place.across, across->minimum(), across->maximum());
    }
    return place;
}

void ListingView::ScrollTo(ScrollPlace place)
{
    verticalScrollBar()->setValue(place.down);
    horizontalScrollBar()->setValue(place.across);
}

void ListingView::scrollContentsBy(int dx, int dy)
{
    // What stays on screen moves as it is, and only what comes in is painted: following the
    // end on Generuj costs the new lines, not a screenful. The margin above the first row
    // does not move by whole rows.
    const long long newTop = static_cast<long long>(TopRow());
    const long long oldTop = newTop + dy;
    const bool wholeRows = RowHeight() == std::floor(RowHeight());
    if (!wholeRows || oldTop == 0 || newTop == 0 || std::abs(dy) >= FullRows() || (dx != 0 && dy != 0))
        viewport()->update();
    else
        viewport()->scroll(dx, static_cast<int>(dy * RowHeight()));
}

void ListingView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_wrap == Wrap::Lines)
        ForgetLayouts();  // the rows of a wrapped line follow the width
    UpdateScrollBars();
}

}  // namespace pemra
