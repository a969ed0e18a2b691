#include "listing_view.h"

#include "cp1250.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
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

void ListingView::LinesChanged(std::size_t first, std::size_t count)
{
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(first));
    if (!block.isValid() || first + count > static_cast<std::size_t>(document()->blockCount())) {
        LinesReplaced();
        return;
    }
    // Each line's text in its own block, so that the document keeps its blocks and their layout.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (std::size_t i = first; i < first + count; ++i, block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(ShownLine(m_listing.Get(i)));
    }
    cursor.endEditBlock();
}

void ListingView::SelectLines(std::size_t first, std::size_t count)
{
    if (count == 0 || first >= static_cast<std::size_t>(document()->blockCount()))
        return;
    const QTextBlock firstBlock = document()->findBlockByNumber(static_cast<int>(first));
    QTextBlock lastBlock = document()->findBlockByNumber(static_cast<int>(first + count - 1));
    if (!lastBlock.isValid())
        lastBlock = document()->lastBlock();
    // Setting the cursor at the start scrolls the start into view; when the end is still below
    // the view, the view goes down by as many lines, but never past the start. Each scroll of a
    // long listing costs, so there is at most one more.
    QTextCursor end(document());
    end.setPosition(lastBlock.position() + lastBlock.length() - 1);
    QTextCursor cursor = end;
    cursor.setPosition(firstBlock.position(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    const int below = cursorRect(end).bottom() - viewport()->height();
    const int room = cursorRect(cursor).top();
    if (below > 0 && room > 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + std::min(below, room) / lineHeight + (std::min(below, room) % lineHeight ? 1 : 0));
    }
}

void ListingView::AddContextAction(QAction* action)
{
    m_contextActions.push_back(action);
}

std::size_t ListingView::CurrentLine() const
{
    return static_cast<std::size_t>(textCursor().blockNumber());
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || m_listing.Empty())
        return;
    // Below the last line there is no line to take.
    const QTextBlock block = cursorForPosition(event->position().toPoint()).block();
    const QRectF shown = blockBoundingGeometry(block).translated(contentOffset());
    if (event->position().y() >= shown.bottom())
        return;
    emit LineActivated(static_cast<std::size_t>(block.blockNumber()));
}

void ListingView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!m_listing.Empty())
            emit LineActivated(CurrentLine());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ListingView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    if (!m_contextActions.empty())
        menu->addSeparator();
    for (QAction* action : m_contextActions)
        menu->addAction(action);
    menu->exec(event->globalPos());
    delete menu;
}

}  // namespace pemra
