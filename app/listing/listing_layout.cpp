// The listing view: laying lines out, and the rows they take.
#include "listing_view.h"

#include "cp1250.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace pemra {

// ---- Metrics ----------------------------------------------------------------------------------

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

qreal ListingView::WrapWidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * m_margin);
}

// ---- Layouts ----------------------------------------------------------------------------------

const QTextLayout& ListingView::LayoutOf(std::size_t line)
{
    if (const QTextLayout* kept = m_layouts.Find(line))
        return *kept;
    auto layout = std::make_unique<QTextLayout>();
    LayOut(*layout, line);
    return m_layouts.Keep(line, std::move(layout));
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

bool ListingView::LearnWidth(std::size_t line, const QTextLayout& layout)
{
    if (layout.lineCount() == 0 || layout.lineAt(0).naturalTextWidth() <= m_widest.width)
        return false;
    m_widest = WidestLine{layout.lineAt(0).naturalTextWidth(), line};
    return true;
}

// ---- Rows -------------------------------------------------------------------------------------

int ListingView::RowsOf(std::size_t line)
{
    if (m_wrap == Wrap::None)
        return 1;
    if (const std::optional<int> known = m_rows.Learned(line))
        return *known;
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

bool ListingView::LearnRows(std::size_t line, int rows)
{
    if (!m_rows.Learn(line, rows))
        return false;
    UpdateScrollBars();
    return true;
}

std::size_t ListingView::TotalRows() const
{
    return m_rows.TotalRows(m_listing.Count());
}

std::size_t ListingView::FirstRowOf(std::size_t line) const
{
    return m_rows.FirstRow(line);
}

WrappedRows::Place ListingView::PlaceOfRow(std::size_t row) const
{
    return m_rows.PlaceOfRow(row);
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

}  // namespace pemra
