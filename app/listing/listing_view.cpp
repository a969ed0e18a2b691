// The listing view: its text and selection, and how it follows its listing's changes.
#include "listing_view.h"

#include "cp1250.h"
#include "kept_scroll_bar_style.h"
#include "listing_accessible.h"
#include "listing_focus_frame.h"
#include "listing_scroll_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace pemra {

namespace {

constexpr QChar kEllipsis(0x2026);
// Changed lines known to wrap are laid out again at once up to this many.
constexpr std::size_t kRemeasuredLines = 256;

}  // namespace

ListingView::ListingView(LineList& listing, Wrap wrap, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_listing(listing),
      m_wrap(wrap),
      m_verticalBar(new ListingScrollBar(Qt::Vertical, this)),
      m_horizontalBar(new ListingScrollBar(Qt::Horizontal, this))
{
    setVerticalScrollBar(m_verticalBar);
    setHorizontalScrollBar(m_horizontalBar);
    // The bars repaint whole at each activation of the window; they are copied, not drawn anew.
    auto* barStyle = new KeptScrollBarStyle;
    barStyle->setParent(this);
    m_verticalBar->setStyle(barStyle);
    m_horizontalBar->setStyle(barStyle);
    // Each change of a bar's range would lay the area out again, to show or hide the bars;
    // these bars are always on or always off, and the new layout raises both bars' frames in
    // turn, which repaints them and everything behind them at every Generuj.
    for (QScrollBar* bar : {static_cast<QScrollBar*>(m_verticalBar), static_cast<QScrollBar*>(m_horizontalBar)})
        disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(wrap == Wrap::Lines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    ForgetMetrics();
    m_listing.AddObserver(this);
    LinesReplaced();
    InstallListingAccessibility();
    new ListingFocusFrame(this);
}

ListingView::~ListingView()
{
    m_listing.RemoveObserver(this);
}

// ---- The text ---------------------------------------------------------------------------------

QString ListingView::ShownLine(std::size_t line) const
{
    const std::string_view bytes = m_listing.Line(line);
    if (bytes.size() <= kMaxShownLineLength)
        return DecodeCp1250ForDisplay(bytes);
    return DecodeCp1250ForDisplay(bytes.substr(0, kMaxShownLineLength)) + kEllipsis;
}

int ListingView::ShownLength(std::size_t line) const
{
    const std::size_t bytes = m_listing.Line(line).size();
    return static_cast<int>(bytes <= kMaxShownLineLength ? bytes : kMaxShownLineLength + 1);
}

std::size_t ListingView::ByteAt(Position position) const
{
    const std::size_t bytes = m_listing.Line(position.line).size();
    const auto column = static_cast<std::size_t>(position.column);
    // After the ellipsis is the end of the whole line.
    return column > kMaxShownLineLength ? bytes : std::min(column, bytes);
}

// ---- Selection and copying --------------------------------------------------------------------

QString ListingView::SelectedText() const
{
    if (!HasSelection())
        return {};
    const auto [from, to] = m_selection.Normalized();
    std::size_t size = 0;
    for (std::size_t line = from.line; line <= to.line; ++line)
        size += m_listing.Line(line).size() + 1;
    QString text;
    text.reserve(static_cast<qsizetype>(std::min<std::size_t>(size, INT_MAX)));
    for (std::size_t line = from.line; line <= to.line; ++line) {
        const std::string_view bytes = m_listing.Line(line);
        const std::size_t start = line == from.line ? ByteAt(from) : 0;
        const std::size_t end = line == to.line ? ByteAt(to) : bytes.size();
        text += DecodeCp1250(bytes.substr(start, end - start));
        if (line != to.line)
            text += QChar::LineFeed;
    }
    return text;
}

void ListingView::Copy() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void ListingView::SelectAll()
{
    if (m_listing.Empty())
        return;
    const std::size_t last = m_listing.Count() - 1;
    m_selection = Selection{Position{}, Position{last, ShownLength(last)}};
    viewport()->update();
    TellCursorMoved(this);
}

void ListingView::SelectLines(std::size_t first, std::size_t count)
{
    if (first >= m_listing.Count() || count == 0)
        return;
    const std::size_t last = std::min(first + count, m_listing.Count()) - 1;
    const Selection lines{Position{first, 0}, Position{last, ShownLength(last)}};
    // The end shown if the start can be shown with it, the start in any case; the bars are
    // moved once, to where both leave them.
    ScrollTo(PlaceShowing(lines.anchor, PlaceShowing(lines.cursor, CurrentPlace())));
    m_wantedX = -1;
    if (m_selection == lines)
        return;  // selected already: nothing on screen changes
    const Selection::Span was = m_selection.Normalized();
    UpdateLines(was.start.line, was.end.line);
    m_selection = lines;
    UpdateLines(first, last);
    TellCursorMoved(this);
}

void ListingView::ClearSelection()
{
    if (m_selection == Selection::At(m_selection.cursor))
        return;
    const Selection::Span was = m_selection.Normalized();
    m_selection = Selection::At(m_selection.cursor);
    UpdateLines(was.start.line, was.end.line);
    TellCursorMoved(this);
}

void ListingView::SetCursor(Position position)
{
    m_selection.cursor = position;
    ClampPositions();
    m_selection = Selection::At(m_selection.cursor);
    m_wantedX = -1;
    EnsureVisible(m_selection.cursor);
    viewport()->update();
    TellCursorMoved(this);
}

void ListingView::ClampPositions()
{
    for (Position* position : {&m_selection.anchor, &m_selection.cursor}) {
        if (m_listing.Empty()) {
            *position = Position{};
            continue;
        }
        if (position->line >= m_listing.Count())
            *position = Position{m_listing.Count() - 1, ShownLength(m_listing.Count() - 1)};
        position->column = std::min(position->column, ShownLength(position->line));
    }
}

// ---- Following the listing --------------------------------------------------------------------

void ListingView::ShiftLines(const LineShift& shift)
{
    m_layouts.Shift(shift);
    m_rows.Shift(shift);
    if (shift.Removes(m_widest.line))
        m_widest.width = 0;  // learned again from the lines painted next
    else
        m_widest.line = shift.Moved(m_widest.line);
    // In a listing that was empty the cursor was on no line.
    if (m_listing.Count() + shift.removed > shift.inserted)
        m_selection = m_selection.Shifted(shift);
}

void ListingView::ForgetLayouts()
{
    m_layouts.Clear();
    m_rows.Clear();
    m_widest = WidestLine{};
}

void ListingView::LinesAppended(std::size_t first)
{
    // Generuj shows what it added; below the new lines the view stays empty.
    ScrollToEnd();
    UpdateRows(FirstRowOf(first), TotalRows());
    TellLinesAppended(this, first);
}

void ListingView::LineRemoved(std::size_t index)
{
    const int removedRows = m_rows.Rows(index);
    ShiftLines(LineShift::Removed(index));
    const Selection shifted = m_selection;
    ClampPositions();
    UpdateScrollBars();
    // The selection's ends were on the removed line or on the one that took its place.
    if (m_selection != shifted || shifted.cursor.line == index || shifted.anchor.line == index)
        viewport()->update();
    else if (index == m_listing.Count())  // the last line: where it was, the view is empty now
        UpdateRows(FirstRowOf(index), FirstRowOf(index) + static_cast<std::size_t>(removedRows));
    else
        UpdateFromLine(index);
}

void ListingView::LinesInserted(std::size_t first, std::size_t count)
{
    // What lies below moves down; what the view knew of it stays true.
    ShiftLines(LineShift::Inserted(first, count));
    UpdateScrollBars();
    viewport()->update();
}

void ListingView::LinesReplaced()
{
    ForgetLayouts();
    m_selection = Selection{};
    m_wantedX = -1;
    const ListingScrollBar::Changes vertical(*m_verticalBar);
    const ListingScrollBar::Changes horizontal(*m_horizontalBar);
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void ListingView::LinesRewritten()
{
    // The same lines rewritten (renumbered after a glyph went or came near the top): the view
    // stays at the line at its top and keeps its selection, as it does when a few lines change.
    const WrappedRows::Place top = PlaceOfRow(TopRow());
    const int across = horizontalScrollBar()->value();
    ForgetLayouts();
    m_wantedX = -1;
    const ListingScrollBar::Changes vertical(*m_verticalBar);
    const ListingScrollBar::Changes horizontal(*m_horizontalBar);
    ClampPositions();
    UpdateScrollBars();
    if (!m_listing.Empty()) {
        const std::size_t line = std::min(top.line, m_listing.Count() - 1);
        verticalScrollBar()->setValue(static_cast<int>(FirstRowOf(line)) + (line == top.line ? top.row : 0));
    }
    horizontalScrollBar()->setValue(across);
    viewport()->update();
}

void ListingView::LinesChanged(std::size_t first, std::size_t count)
{
    const std::size_t end = std::min(first + count, m_listing.Count());
    const std::size_t rowAfter = FirstRowOf(end);
    m_layouts.Forget(first, first + count);
    // A few changed lines are measured now, so that a line replaced by one as long keeps its
    // rows and what lies below stays where it is; of many, those known to wrap are learned
    // again when shown.
    const bool measure = m_wrap == Wrap::Lines && end - std::min(first, end) <= kRemeasuredLines;
    for (std::size_t line = first; line < end; ++line)
        LearnRows(line, measure ? MeasuredRows(line) : 1);
    if (m_widest.line >= first && m_widest.line < first + count)
        m_widest.width = 0;
    ClampPositions();
    UpdateScrollBars();
    // Only the changed lines' rows are painted again, unless the lines below them moved.
    if (FirstRowOf(end) != rowAfter)
        UpdateFromLine(first);
    else
        UpdateRows(FirstRowOf(first), rowAfter);
}

}  // namespace pemra
