#include "listing_view.h"

#include "cp1250.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace pemra {

namespace {

// Laying out one line of megabytes would freeze the window for minutes. A line that long is
// shown cut short, marked with an ellipsis; the listing itself keeps all of it.
constexpr std::size_t kMaxShownLineLength = 1000;

QString ShownLine(const Text& line)
{
    if (line.size() <= kMaxShownLineLength)
        return DecodeCp1250ForDisplay(line);
    return DecodeCp1250ForDisplay(std::string_view(line).substr(0, kMaxShownLineLength)) + QChar(0x2026);
}

}  // namespace

ListingView::ListingView(LineList& listing, Wrap wrap, QWidget* parent)
    : QPlainTextEdit(parent), m_listing(listing)
{
    setReadOnly(true);
    // Read-only, but the code is there to be selected and copied into firmware sources.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(wrap == Wrap::Lines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(wrap == Wrap::Lines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    m_listing.AddObserver(this);
    LinesReplaced();
}

ListingView::~ListingView()
{
    m_listing.RemoveObserver(this);
}

void ListingView::SelectLines(std::size_t first, std::size_t count)
{
    if (count == 0 || first >= m_listing.Count())
        return;
    const std::size_t last = std::min(first + count, m_listing.Count()) - 1;
    QTextCursor cursor(document()->findBlockByNumber(static_cast<int>(first)));
    const QTextBlock end = document()->findBlockByNumber(static_cast<int>(last));
    cursor.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ListingView::LinesAppended(std::size_t first)
{
    // One insertion for all the new lines: the document keeps one piece for them.
    QString text;
    for (std::size_t i = first; i < m_listing.Count(); ++i) {
        if (i > 0)
            text += QChar::LineFeed;
        text += ShownLine(m_listing.Get(i));
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void ListingView::LineRemoved(std::size_t index)
{
    // The listing already lacks the line; the view still shows it.
    if (m_listing.Empty()) {
        document()->clear();
        return;
    }
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(index));
    QTextCursor cursor(document());
    if (index == m_listing.Count()) {
        // The last line goes with the break before it.
        cursor.setPosition(block.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void ListingView::LinesReplaced()
{
    QString text;
    for (std::size_t i = 0; i < m_listing.Count(); ++i) {
        if (i > 0)
            text += QChar::LineFeed;
        text += ShownLine(m_listing.Get(i));
    }
    setPlainText(text);
}

}  // namespace pemra
