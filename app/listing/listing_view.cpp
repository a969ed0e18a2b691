#include "listing_view.h"

#include "cp1250.h"
#include "listing_accessible.h"
#include "listing_focus_frame.h"
#include "listing_scroll_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace pemra {

namespace {

// Laying out one line of megabytes would freeze the window for minutes. A line that long is
// shown cut short, marked with an ellipsis; the listing itself keeps all of it.
constexpr std::size_t kMaxShownLineLength = 1000;
constexpr QChar kEllipsis(0x2026);
// Changed lines known to wrap are laid out again at once up to this many.
constexpr std::size_t kRemeasuredLines = 256;

// Qt's own texts for the standard commands, so that Qt's translation names them.
QString StandardText(const char* text, QKeySequence::StandardKey key)
{
    QString shown = QCoreApplication::translate("QWidgetTextControl", text);
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        shown += QChar::Tabulation + QKeySequence(key).toString(QKeySequence::NativeText);
    return shown;
}

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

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

// ---- Layout ----------------------------------------------------------------------------------

qreal ListingView::RowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    // The rows are as high as Qt's plain text view makes a line of this font.
    QTextLayout sample(QStringLiteral("Xg"), font());
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    sample.endLayout();
    qreal height = line.height();
    if (line.leading() < 0)
        height += std::ceil(line.leading());
    m_rowHeight = std::max<qreal>(1, height);
    return m_rowHeight;
}

void ListingView::ForgetMetrics()
{
    m_rowHeight = 0;
    // Measured when a line first needs them: the pictures of control bytes come from other
    // fonts, and finding those costs more than starting the window.
    m_advances.assign(256, -1);
}

qreal ListingView::Advance(unsigned char byte)
{
    qreal& advance = m_advances[byte];
    if (advance < 0) {
        const char c = static_cast<char>(byte);
        advance = QFontMetricsF(font()).horizontalAdvance(DecodeCp1250ForDisplay(std::string_view(&c, 1)));
    }
    return advance;
}

qreal ListingView::WrapWidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * m_margin);
}

const QTextLayout& ListingView::LayoutOf(std::size_t line)
{
    auto found = m_layouts.find(line);
    if (found != m_layouts.end())
        return *found->second;
    if (m_layouts.size() > 256)
        m_layouts.clear();  // only the lines on screen are worth keeping
    auto layout = std::make_unique<QTextLayout>();
    LayOut(*layout, line);
    return *m_layouts.emplace(line, std::move(layout)).first->second;
}

void ListingView::LayOut(QTextLayout& layout, std::size_t line) const
{
    layout.setText(ShownLine(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(m_wrap == Wrap::Lines ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal width = m_wrap == Wrap::Lines ? WrapWidth() : qreal(INT_MAX);
    layout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLeadingIncluded(true);
        textLine.setLineWidth(width);
        textLine.setPosition(QPointF(m_margin, row * RowHeight()));
    }
    layout.endLayout();
}

std::vector<ListingView::WrappedLine>::iterator ListingView::WrappedFrom(std::size_t line)
{
    return std::lower_bound(m_wrapped.begin(), m_wrapped.end(), line,
                            [](const WrappedLine& w, std::size_t l) { return w.line < l; });
}

std::vector<ListingView::WrappedLine>::const_iterator ListingView::WrappedFrom(std::size_t line) const
{
    return std::lower_bound(m_wrapped.begin(), m_wrapped.end(), line,
                            [](const WrappedLine& w, std::size_t l) { return w.line < l; });
}

int ListingView::RowsOf(std::size_t line)
{
    if (m_wrap == Wrap::None)
        return 1;
    const auto known = WrappedFrom(line);
    if (known != m_wrapped.end() && known->line == line)
        return known->rows;
    const int rows = MeasuredRows(line);
    LearnRows(line, rows);
    return rows;
}

int ListingView::MeasuredRows(std::size_t line)
{
    // The widths of the characters added up: well inside the view, the line takes one row.
    const std::string_view bytes = m_listing.Line(line);
    const std::string_view shown = bytes.substr(0, std::min(bytes.size(), kMaxShownLineLength));
    qreal width = 0;
    for (const char c : shown)
        width += Advance(static_cast<unsigned char>(c));
    if (shown.size() == bytes.size() && width < WrapWidth() * 0.95)
        return 1;
    return std::max(1, LayoutOf(line).lineCount());
}

void ListingView::LearnRows(std::size_t line, int rows)
{
    auto at = WrappedFrom(line);
    const bool known = at != m_wrapped.end() && at->line == line;
    if (rows <= 1 && !known)
        return;
    if (known && at->rows == rows)
        return;
    if (rows <= 1)
        at = m_wrapped.erase(at);
    else if (known)
        (at++)->rows = rows;
    else
        at = m_wrapped.insert(at, WrappedLine{line, 0, rows});  // its rows before are counted below
    // The rows before every later wrapped line changed.
    std::size_t extra = 0;
    if (at != m_wrapped.begin())
        extra = std::prev(at)->extraRowsBefore + static_cast<std::size_t>(std::prev(at)->rows - 1);
    for (; at != m_wrapped.end(); ++at) {
        at->extraRowsBefore = extra;
        extra += static_cast<std::size_t>(at->rows - 1);
    }
    UpdateScrollBars();
}

void ListingView::ForgetLayouts()
{
    m_layouts.clear();
    m_wrapped.clear();
    m_widest = 0;
    m_widestLine = 0;
}

std::size_t ListingView::TotalRows() const
{
    std::size_t rows = m_listing.Count();
    if (!m_wrapped.empty())
        rows += m_wrapped.back().extraRowsBefore + static_cast<std::size_t>(m_wrapped.back().rows - 1);
    return rows;
}

std::size_t ListingView::FirstRowOf(std::size_t line) const
{
    const auto at = WrappedFrom(line);
    if (at == m_wrapped.begin())
        return line;
    const WrappedLine& before = *std::prev(at);
    return line + before.extraRowsBefore + static_cast<std::size_t>(before.rows - 1);
}

ListingView::RowPlace ListingView::PlaceOfRow(std::size_t row) const
{
    // The last wrapped line that starts at or before the row.
    const auto after = std::upper_bound(m_wrapped.begin(), m_wrapped.end(), row, [](std::size_t r, const WrappedLine& w) {
        return r < w.line + w.extraRowsBefore;
    });
    if (after == m_wrapped.begin())
        return {row, 0};
    const WrappedLine& w = *std::prev(after);
    const std::size_t first = w.line + w.extraRowsBefore;
    if (row < first + static_cast<std::size_t>(w.rows))
        return {w.line, static_cast<int>(row - first)};
    return {w.line + 1 + (row - first - static_cast<std::size_t>(w.rows)), 0};
}

int ListingView::FullRows() const
{
    // As Qt's plain text view counts them: the margins above and below, and one pixel.
    return std::max(1, static_cast<int>((viewport()->height() - 2 * m_margin - 1) / RowHeight()));
}

std::size_t ListingView::TopRow() const
{
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

qreal ListingView::RowTop(std::size_t row) const
{
    // The top margin shows only above the first row.
    const std::size_t top = TopRow();
    const qreal offset = top == 0 ? m_margin : 0;
    return offset + (static_cast<qreal>(row) - static_cast<qreal>(top)) * RowHeight();
}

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
        const int width = static_cast<int>(std::ceil(m_widest + 2 * m_margin));
        across->setRange(0, std::max(0, width - viewport()->width()));
        across->setPageStep(viewport()->width());
        across->setSingleStep(20);
    }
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

// ---- Painting ---------------------------------------------------------------------------------

void ListingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(palette().brush(group, QPalette::Highlight));
    selected.setForeground(palette().brush(group, QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));

    const Position from = std::min(m_cursor, m_anchor);
    const Position to = std::max(m_cursor, m_anchor);
    const qreal across = m_wrap == Wrap::None ? horizontalScrollBar()->value() : 0;
    const std::size_t count = m_listing.Count();
    const RowPlace top = count == 0 ? RowPlace{0, 0} : PlaceOfRow(TopRow());
    qreal y = RowTop(TopRow()) - top.row * RowHeight();
    bool learned = false;
    std::size_t line = top.line;
    for (; line < count && y < exposed.bottom() + 1; ++line) {
        const QTextLayout& layout = LayoutOf(line);
        if (m_wrap == Wrap::Lines) {
            const std::size_t before = TotalRows();
            LearnRows(line, layout.lineCount());
            if (TotalRows() != before) {
                // The lines below moved: what is on screen of them beyond this paint is stale.
                learned = true;
                const int below = static_cast<int>(y + std::max(1, layout.lineCount()) * RowHeight());
                viewport()->update(QRect(0, below, viewport()->width(), viewport()->height() - below));
            }
        } else if (layout.lineCount() > 0 && layout.lineAt(0).naturalTextWidth() > m_widest) {
            m_widest = layout.lineAt(0).naturalTextWidth();
            m_widestLine = line;
            learned = true;
        }
        QList<QTextLayout::FormatRange> selections;
        if (from.line <= line && line <= to.line && from != to) {
            // A selection that goes on past the line's end includes its break, as in Qt's views.
            const int start = line == from.line ? from.column : 0;
            const int end = line == to.line ? to.column : ShownLength(line) + 1;
            if (end > start)
                selections.append({start, end - start, selected});
        }
        const qreal height = std::max(1, layout.lineCount()) * RowHeight();
        // After a scroll the exposed parts are often a few rows at the top and the bottom:
        // the rows between are on screen already.
        const QRect band(exposed.left(), static_cast<int>(std::floor(y)), exposed.width(),
                         static_cast<int>(std::ceil(y + height) - std::floor(y)) + 1);
        if (y + height >= exposed.top() && event->region().intersects(band)) {
            layout.draw(&painter, QPointF(-across, y), selections, exposed);
            if (m_cursorShown && line == m_cursor.line && hasFocus())
                layout.drawCursor(&painter, QPointF(-across, y), m_cursor.column);
        }
        y += height;
    }
    // Layouts are kept for the lines on screen and a screenful either side: a Zmaž after a
    // Generuj brings back the lines the Generuj scrolled away.
    const auto near = static_cast<std::size_t>(FullRows());
    m_layouts.erase(m_layouts.begin(), m_layouts.lower_bound(top.line > near ? top.line - near : 0));
    m_layouts.erase(m_layouts.lower_bound(line + near), m_layouts.end());
    if (learned)
        UpdateScrollBars();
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

void ListingView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_wrap == Wrap::Lines)
        ForgetLayouts();  // the rows of a wrapped line follow the width
    UpdateScrollBars();
}

void ListingView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ForgetMetrics();
        ForgetLayouts();
        UpdateScrollBars();
        viewport()->update();
    }
}

// ---- Following the listing --------------------------------------------------------------------

void ListingView::LinesAppended(std::size_t first)
{
    // Generuj shows what it added; below the new lines the view stays empty.
    ScrollToEnd();
    UpdateRows(FirstRowOf(first), TotalRows());
    TellLinesAppended(this, first);
}

void ListingView::LineRemoved(std::size_t index)
{
    m_layouts.erase(index);
    for (auto at = m_layouts.upper_bound(index); at != m_layouts.end();) {
        auto node = m_layouts.extract(at++);
        --node.key();
        m_layouts.insert(std::move(node));
    }
    auto at = WrappedFrom(index);
    int removedRows = 1;
    if (at != m_wrapped.end() && at->line == index) {
        removedRows = at->rows;
        at = m_wrapped.erase(at);
    }
    std::size_t extra = at == m_wrapped.begin()
                            ? 0
                            : std::prev(at)->extraRowsBefore + static_cast<std::size_t>(std::prev(at)->rows - 1);
    for (; at != m_wrapped.end(); ++at) {
        --at->line;
        at->extraRowsBefore = extra;
        extra += static_cast<std::size_t>(at->rows - 1);
    }
    if (index == m_widestLine) {
        m_widest = 0;  // learned again from the lines painted next
    } else if (index < m_widestLine) {
        --m_widestLine;
    }
    for (Position* position : {&m_cursor, &m_anchor}) {
        if (position->line > index)
            --position->line;
        else if (position->line == index)
            position->column = 0;
    }
    const Position cursor = m_cursor;
    const Position anchor = m_anchor;
    ClampPositions();
    UpdateScrollBars();
    if (m_cursor != cursor || m_anchor != anchor || cursor.line == index || anchor.line == index)
        viewport()->update();
    else if (index == m_listing.Count())  // the last line: where it was, the view is empty now
        UpdateRows(FirstRowOf(index), FirstRowOf(index) + static_cast<std::size_t>(removedRows));
    else
        UpdateFromLine(index);
}

void ListingView::LinesInserted(std::size_t first, std::size_t count)
{
    // What lies below moves down; what the view knew of it stays true.
    std::map<std::size_t, std::unique_ptr<QTextLayout>> layouts;
    for (auto& [line, layout] : m_layouts)
        layouts.emplace(line < first ? line : line + count, std::move(layout));
    m_layouts = std::move(layouts);
    std::size_t extra = 0;
    for (WrappedLine& wrapped : m_wrapped) {
        if (wrapped.line >= first)
            wrapped.line += count;
        wrapped.extraRowsBefore = extra;
        extra += static_cast<std::size_t>(wrapped.rows - 1);
    }
    if (m_widestLine >= first && m_widest > 0)
        m_widestLine += count;
    for (Position* position : {&m_cursor, &m_anchor}) {
        if (position->line >= first && !m_listing.Empty() && position->line + count < m_listing.Count())
            position->line += count;
    }
    UpdateScrollBars();
    viewport()->update();
}

void ListingView::LinesReplaced()
{
    ForgetLayouts();
    m_cursor = m_anchor = Position{};
    m_wantedX = -1;
    const ListingScrollBar::Changes vertical(*m_verticalBar);
    const ListingScrollBar::Changes horizontal(*m_horizontalBar);
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void ListingView::LinesChanged(std::size_t first, std::size_t count)
{
    const std::size_t end = std::min(first + count, m_listing.Count());
    const std::size_t rowAfter = FirstRowOf(end);
    m_layouts.erase(m_layouts.lower_bound(first), m_layouts.lower_bound(first + count));
    // A few changed lines are measured now, so that a line replaced by one as long keeps its
    // rows and what lies below stays where it is; of many, those known to wrap are learned
    // again when shown.
    const bool measure = m_wrap == Wrap::Lines && end - std::min(first, end) <= kRemeasuredLines;
    for (std::size_t line = first; line < end; ++line)
        LearnRows(line, measure ? MeasuredRows(line) : 1);
    if (m_widestLine >= first && m_widestLine < first + count)
        m_widest = 0;
    ClampPositions();
    UpdateScrollBars();
    // Only the changed lines' rows are painted again, unless the lines below them moved.
    if (FirstRowOf(end) != rowAfter)
        UpdateFromLine(first);
    else
        UpdateRows(FirstRowOf(first), rowAfter);
}

void ListingView::ClampPositions()
{
    for (Position* position : {&m_cursor, &m_anchor}) {
        if (m_listing.Empty()) {
            *position = Position{};
            continue;
        }
        if (position->line >= m_listing.Count())
            *position = Position{m_listing.Count() - 1, ShownLength(m_listing.Count() - 1)};
        position->column = std::min(position->column, ShownLength(position->line));
    }
}

// ---- Selection and copying --------------------------------------------------------------------

QString ListingView::SelectedText() const
{
    if (!HasSelection())
        return {};
    const Position from = std::min(m_cursor, m_anchor);
    const Position to = std::max(m_cursor, m_anchor);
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
    m_anchor = Position{};
    m_cursor = Position{m_listing.Count() - 1, ShownLength(m_listing.Count() - 1)};
    viewport()->update();
    TellCursorMoved(this);
}

void ListingView::SelectLines(std::size_t first, std::size_t count)
{
    if (first >= m_listing.Count() || count == 0)
        return;
    const std::size_t last = std::min(first + count, m_listing.Count()) - 1;
    const Position start{first, 0};
    const Position end{last, ShownLength(last)};
    // The end shown if the start can be shown with it, the start in any case; the bars are
    // moved once, to where both leave them.
    ScrollTo(PlaceShowing(start, PlaceShowing(end, CurrentPlace())));
    m_wantedX = -1;
    if (m_anchor == start && m_cursor == end)
        return;  // selected already: nothing on screen changes
    UpdateLines(std::min(m_cursor, m_anchor).line, std::max(m_cursor, m_anchor).line);
    m_anchor = start;
    m_cursor = end;
    UpdateLines(first, last);
    TellCursorMoved(this);
}

void ListingView::SetCursor(Position position)
{
    m_cursor = position;
    ClampPositions();
    m_anchor = m_cursor;
    m_wantedX = -1;
    EnsureVisible(m_cursor);
    viewport()->update();
    TellCursorMoved(this);
}

QRect ListingView::CursorRect()
{
    if (m_listing.Empty())
        return QRect(static_cast<int>(m_margin), static_cast<int>(RowTop(0)), 1, static_cast<int>(RowHeight()));
    const QTextLayout& layout = LayoutOf(m_cursor.line);
    const QTextLine textLine = layout.lineForTextPosition(m_cursor.column);
    const int rowInLine = textLine.isValid() ? textLine.lineNumber() : 0;
    const qreal x = textLine.isValid() ? textLine.cursorToX(m_cursor.column) : m_margin;
    const qreal across = m_wrap == Wrap::None ? horizontalScrollBar()->value() : 0;
    const qreal top = RowTop(FirstRowOf(m_cursor.line) + static_cast<std::size_t>(rowInLine));
    return QRect(static_cast<int>(x - across), static_cast<int>(top), 1, static_cast<int>(RowHeight()));
}

void ListingView::Select(Position position, Selecting selecting)
{
    m_cursor = position;
    if (selecting == Selecting::Move)
        m_anchor = position;
    EnsureVisible(position);
    RestartBlinking();
    viewport()->update();
    TellCursorMoved(this);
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
        if (textLine.naturalTextWidth() > m_widest) {
            m_widest = textLine.naturalTextWidth();
            m_widestLine = position.line;
            UpdateScrollBars();
        }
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

ListingView::Position ListingView::PositionAt(QPoint point)
{
    const std::size_t count = m_listing.Count();
    if (count == 0)
        return {};
    const qreal fromTop = (point.y() - RowTop(TopRow())) / RowHeight();
    const long long wanted = static_cast<long long>(TopRow()) + static_cast<long long>(std::floor(fromTop));
    if (wanted < 0)
        return Position{};
    const std::size_t total = TotalRows();
    if (static_cast<std::size_t>(wanted) >= total)
        return Position{count - 1, ShownLength(count - 1)};
    const RowPlace place = PlaceOfRow(static_cast<std::size_t>(wanted));
    const QTextLayout& layout = LayoutOf(place.line);
    if (m_wrap == Wrap::Lines)
        LearnRows(place.line, layout.lineCount());
    const QTextLine textLine = layout.lineAt(std::min(place.row, layout.lineCount() - 1));
    const qreal across = m_wrap == Wrap::None ? horizontalScrollBar()->value() : 0;
    return Position{place.line, textLine.isValid() ? textLine.xToCursor(point.x() + across) : 0};
}

ListingView::Position ListingView::MovedVertically(Position from, long long rows)
{
    const QTextLayout& layout = LayoutOf(from.line);
    QTextLine textLine = layout.lineForTextPosition(from.column);
    if (!textLine.isValid())
        return from;
    if (m_wantedX < 0)
        m_wantedX = textLine.cursorToX(from.column);
    if (m_wrap == Wrap::Lines)
        LearnRows(from.line, layout.lineCount());
    const long long row = static_cast<long long>(FirstRowOf(from.line)) + textLine.lineNumber() + rows;
    const long long total = static_cast<long long>(TotalRows());
    if (row < 0)
        return Position{};
    if (row >= total)
        return Position{m_listing.Count() - 1, ShownLength(m_listing.Count() - 1)};
    const RowPlace place = PlaceOfRow(static_cast<std::size_t>(row));
    const QTextLayout& target = LayoutOf(place.line);
    const QTextLine targetLine = target.lineAt(std::min(place.row, target.lineCount() - 1));
    return Position{place.line, targetLine.isValid() ? targetLine.xToCursor(m_wantedX) : 0};
}

ListingView::Position ListingView::WordStart(Position from) const
{
    const QString text = ShownLine(from.line);
    int column = from.column;
    while (column > 0 && IsWordCharacter(text.at(column - 1)))
        --column;
    return Position{from.line, column};
}

ListingView::Position ListingView::WordEnd(Position from) const
{
    const QString text = ShownLine(from.line);
    int column = from.column;
    while (column < text.size() && IsWordCharacter(text.at(column)))
        ++column;
    return Position{from.line, column};
}

// ---- Keys and mouse ---------------------------------------------------------------------------

void ListingView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_listing.Empty()) {
        emit LineActivated(m_cursor.line);
        return;
    }
    if (m_listing.Empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }

    const std::size_t last = m_listing.Count() - 1;
    const Position end{last, ShownLength(last)};
    Position to = m_cursor;
    bool vertical = false;
    const auto rowEdge = [this](Position at, bool toEnd) {
        const QTextLayout& layout = LayoutOf(at.line);
        const QTextLine textLine = layout.lineForTextPosition(at.column);
        if (!textLine.isValid())
            return at;
        int column = toEnd ? textLine.textStart() + textLine.textLength() : textLine.textStart();
        // The end of a wrapped row is before the space it was broken at.
        if (toEnd && textLine.lineNumber() + 1 < layout.lineCount() && column > textLine.textStart())
            --column;
        return Position{at.line, column};
    };
    const auto next = [this, end](Position at) {
        if (at.column < ShownLength(at.line))
            return Position{at.line, at.column + 1};
        return at.line < end.line ? Position{at.line + 1, 0} : at;
    };
    const auto previous = [this](Position at) {
        if (at.column > 0)
            return Position{at.line, at.column - 1};
        return at.line > 0 ? Position{at.line - 1, ShownLength(at.line - 1)} : at;
    };
    const auto nextWord = [&](Position at) {
        const QTextLayout& layout = LayoutOf(at.line);
        if (at.column >= ShownLength(at.line))
            return next(at);
        return Position{at.line, layout.nextCursorPosition(at.column, QTextLayout::SkipWords)};
    };
    const auto previousWord = [&](Position at) {
        if (at.column == 0)
            return previous(at);
        const QTextLayout& layout = LayoutOf(at.line);
        return Position{at.line, layout.previousCursorPosition(at.column, QTextLayout::SkipWords)};
    };

    // Each command moves the cursor, or with its selecting keys extends the selection.
    Selecting selecting = Selecting::Move;
    const auto is = [&](QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
        if (event->matches(move)) {
            selecting = Selecting::Move;
            return true;
        }
        if (event->matches(select)) {
            selecting = Selecting::Extend;
            return true;
        }
        return false;
    };
    if (is(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar)) {
        to = HasSelection() && selecting == Selecting::Move ? std::max(m_cursor, m_anchor) : next(m_cursor);
    } else if (is(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar)) {
        to = HasSelection() && selecting == Selecting::Move ? std::min(m_cursor, m_anchor) : previous(m_cursor);
    } else if (is(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord)) {
        to = nextWord(m_cursor);
    } else if (is(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord)) {
        to = previousWord(m_cursor);
    } else if (is(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine)) {
        to = MovedVertically(m_cursor, 1);
        vertical = true;
    } else if (is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine)) {
        to = MovedVertically(m_cursor, -1);
        vertical = true;
    } else if (is(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage)) {
        to = MovedVertically(m_cursor, FullRows());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + FullRows());
        vertical = true;
    } else if (is(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage)) {
        to = MovedVertically(m_cursor, -FullRows());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - FullRows());
        vertical = true;
    } else if (is(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine)) {
        to = rowEdge(m_cursor, false);
    } else if (is(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine)) {
        to = rowEdge(m_cursor, true);
    } else if (is(QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock)) {
        to = Position{m_cursor.line, 0};
    } else if (is(QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock)) {
        to = Position{m_cursor.line, ShownLength(m_cursor.line)};
    } else if (is(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument)) {
        to = Position{};
    } else if (is(QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument)) {
        to = end;
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (!vertical)
        m_wantedX = -1;
    Select(to, selecting);
}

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
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_listing.Empty())
        return;
    const Position at = PositionAt(event->position().toPoint());
    m_anchor = WordStart(at);
    m_cursor = WordEnd(at);
    m_wantedX = -1;
    viewport()->update();
    emit LineActivated(at.line);
}

void ListingView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_autoScroll.timerId()) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (m_mousePoint.y() < 0 ? -1 : 1));
        Select(PositionAt(m_mousePoint), Selecting::Extend);
    } else if (event->timerId() == m_blink.timerId()) {
        m_cursorShown = !m_cursorShown;
        viewport()->update();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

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
    m_cursorShown = false;
    viewport()->update();
}

// ---- Context menu -----------------------------------------------------------------------------

void ListingView::AddContextAction(QAction* action)
{
    m_contextActions.append(action);
}

QMenu* ListingView::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* copy = menu->addAction(StandardText("&Copy", QKeySequence::Copy), this, &ListingView::Copy);
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(HasSelection());
    menu->addSeparator();
    QAction* all = menu->addAction(StandardText("Select All", QKeySequence::SelectAll), this, &ListingView::SelectAll);
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!m_listing.Empty());
    if (!m_contextActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_contextActions);
    }
    return menu;
}

void ListingView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace pemra
