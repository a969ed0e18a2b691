// The listing view: painting the lines on screen, and repainting only the rows that changed.
#include "listing_view.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pemra {

void ListingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(palette().brush(group, QPalette::Highlight));
    selected.setForeground(palette().brush(group, QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));

    const qreal across = Across();
    const std::size_t count = m_listing.Count();
    const WrappedRows::Place top = count == 0 ? WrappedRows::Place{} : PlaceOfRow(TopRow());
    qreal y = RowTop(TopRow()) - top.row * RowHeight();
    bool learned = false;
    std::size_t line = top.line;
    for (; line < count && y < exposed.bottom() + 1; ++line) {
        const QTextLayout& layout = LayoutOf(line);
        if (m_wrap == Wrap::Lines) {
            if (LearnRows(line, layout.lineCount())) {
                // The lines below moved: what is on screen of them beyond this paint is stale.
                learned = true;
                const int below = static_cast<int>(y + std::max(1, layout.lineCount()) * RowHeight());
                viewport()->update(QRect(0, below, viewport()->width(), viewport()->height() - below));
            }
        } else if (LearnWidth(line, layout)) {
            learned = true;
        }
        QList<QTextLayout::FormatRange> selections;
        if (HasSelection()) {
            const Selection::Columns columns = m_selection.ColumnsOf(line, ShownLength(line));
            if (columns.end > columns.start)
                selections.append({columns.start, columns.end - columns.start, selected});
        }
        const qreal height = std::max(1, layout.lineCount()) * RowHeight();
        // After a scroll the exposed parts are often a few rows at the top and the bottom:
        // the rows between are on screen already.
        const QRect band(exposed.left(), static_cast<int>(std::floor(y)), exposed.width(),
                         static_cast<int>(std::ceil(y + height) - std::floor(y)) + 1);
        if (y + height >= exposed.top() && event->region().intersects(band)) {
            layout.draw(&painter, QPointF(-across, y), selections, exposed);
            if (m_cursorShown && line == m_selection.cursor.line && hasFocus())
                layout.drawCursor(&painter, QPointF(-across, y), m_selection.cursor.column);
        }
        y += height;
    }
    // Layouts are kept for the lines on screen and a screenful either side: a Zmaž after a
    // Generuj brings back the lines the Generuj scrolled away.
    const auto near = static_cast<std::size_t>(FullRows());
    m_layouts.KeepOnly(top.line > near ? top.line - near : 0, line + near);
    if (learned)
        UpdateScrollBars();
}

void ListingView::UpdateRows(std::size_t first, std::size_t end)
{
    const qreal top = RowTop(first);
    const int height = viewport()->height();
    if (top >= height || end <= first)
        return;
    const qreal bottom = std::min<qreal>(height, top + static_cast<qreal>(end - first) * RowHeight());
    if (bottom <= 0)
        return;
    const int from = std::max(0, static_cast<int>(std::floor(top)));
    viewport()->update(QRect(0, from, viewport()->width(), static_cast<int>(std::ceil(bottom)) - from));
}

void ListingView::UpdateLines(std::size_t first, std::size_t last)
{
    UpdateRows(FirstRowOf(first), FirstRowOf(last + 1));
}

void ListingView::UpdateFromLine(std::size_t line)
{
    UpdateRows(FirstRowOf(line), std::numeric_limits<std::size_t>::max());
}

}  // namespace pemra
