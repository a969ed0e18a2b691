// The listing view: the keys, and the moves of the cursor they make.
#include "listing_view.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <array>

namespace pemra {

namespace {

// Decides where a double click's word ends, through WordStart() and WordEnd(). The word keys don't
// use it: they go by the word boundaries of QTextLayout.
bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

enum class Move {
    NextCharacter,
    PreviousCharacter,
    NextWord,
    PreviousWord,
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    StartOfRow,
    EndOfRow,
    StartOfLine,
    EndOfLine,
    StartOfListing,
    EndOfListing,
};

// Each move by its key and by the key that extends the selection instead, looked for in this
// order, as Qt's own views look for them.
struct MoveKeys {
    Move move;
    QKeySequence::StandardKey moving;
    QKeySequence::StandardKey selecting;
};
constexpr std::array kMoveKeys{
    MoveKeys{Move::NextCharacter, QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
    MoveKeys{Move::PreviousCharacter, QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
    MoveKeys{Move::NextWord, QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
    MoveKeys{Move::PreviousWord, QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
    MoveKeys{Move::NextRow, QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
    MoveKeys{Move::PreviousRow, QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
    MoveKeys{Move::NextPage, QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
    MoveKeys{Move::PreviousPage, QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
    MoveKeys{Move::StartOfRow, QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
    MoveKeys{Move::EndOfRow, QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
    MoveKeys{Move::StartOfLine, QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock},
    MoveKeys{Move::EndOfLine, QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock},
    MoveKeys{Move::StartOfListing, QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
    MoveKeys{Move::EndOfListing, QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
};

}  // namespace

// Tries Copy, SelectAll and Enter before the table of moves. A move works out a target position
// and ends in Select(), which sets or extends the selection. Keys that match nothing go to the
// base class.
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
        emit LineActivated(m_selection.cursor.line);
        return;
    }
    // The moves below need at least one line to stand on.
    if (m_listing.Empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const auto keys = std::find_if(kMoveKeys.begin(), kMoveKeys.end(), [event](const MoveKeys& k) {
        return event->matches(k.moving) || event->matches(k.selecting);
    });
    if (keys == kMoveKeys.end()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Each command moves the cursor, or with its selecting keys extends the selection.
    const Selecting selecting = event->matches(keys->moving) ? Selecting::Move : Selecting::Extend;
    const Position cursor = m_selection.cursor;
    // Unsigned, so it would wrap round for an empty listing, which has returned above.
    const std::size_t last = m_listing.Count() - 1;
    // A move across a selection without extending it goes to the selection's side.
    const bool collapse = HasSelection() && selecting == Selecting::Move;
    Position to = cursor;
    bool vertical = false;
    switch (keys->move) {
    case Move::NextCharacter:
        // With columns 2 to 5 of a line selected, this goes to 5 and PreviousCharacter to 2,
        // whichever side the cursor is on. The other moves start from the cursor even when there
        // is a selection.
        to = collapse ? m_selection.Normalized().end : NextCharacter(cursor);
        break;
    case Move::PreviousCharacter:
        to = collapse ? m_selection.Normalized().start : PreviousCharacter(cursor);
        break;
    case Move::NextWord:
        to = NextWord(cursor);
        break;
    case Move::PreviousWord:
        to = PreviousWord(cursor);
        break;
    case Move::NextRow:
    case Move::PreviousRow:
        to = MovedVertically(cursor, keys->move == Move::NextRow ? 1 : -1);
        vertical = true;
        break;
    case Move::NextPage:
    case Move::PreviousPage: {
        const int rows = keys->move == Move::NextPage ? FullRows() : -FullRows();
        to = MovedVertically(cursor, rows);
        // Scrolling by as many rows as the cursor moves keeps it at about the same height in the
        // view; the bar clamps the value at either end. This comes before Select(), so that
        // EnsureVisible() works on the scrolled view.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
        vertical = true;
        break;
    }
    case Move::StartOfRow:
    case Move::EndOfRow:
        to = RowEdge(cursor, keys->move == Move::EndOfRow);
        break;
    case Move::StartOfLine:
        to = Position{cursor.line, 0};
        break;
    case Move::EndOfLine:
        to = Position{cursor.line, ShownLength(cursor.line)};
        break;
    case Move::StartOfListing:
        to = Position{};
        break;
    case Move::EndOfListing:
        to = Position{last, ShownLength(last)};
        break;
    }
    // Vertical moves in a row share one wanted x; any other move drops it, and the next vertical
    // move takes it anew from the cursor.
    if (!vertical)
        m_wantedX = -1;
    Select(to, selecting);
}

// The line end counts as one step: from the last column it goes to column 0 of the next line. At
// the end of the listing the position comes back unchanged.
ListingView::Position ListingView::NextCharacter(Position at) const
{
    if (at.column < ShownLength(at.line))
        return Position{at.line, at.column + 1};
    return at.line + 1 < m_listing.Count() ? Position{at.line + 1, 0} : at;
}

ListingView::Position ListingView::PreviousCharacter(Position at) const
{
    if (at.column > 0)
        return Position{at.line, at.column - 1};
    return at.line > 0 ? Position{at.line - 1, ShownLength(at.line - 1)} : at;
}

// Crosses to the next line only from the line's end, since a layout knows just its own line.
ListingView::Position ListingView::NextWord(Position at)
{
    const QTextLayout& layout = LayoutOf(at.line);
    if (at.column >= ShownLength(at.line))
        return NextCharacter(at);
    return Position{at.line, layout.nextCursorPosition(at.column, QTextLayout::SkipWords)};
}

// From column 0 it steps to the end of the line before, not to the start of that line's last word.
ListingView::Position ListingView::PreviousWord(Position at)
{
    if (at.column == 0)
        return PreviousCharacter(at);
    const QTextLayout& layout = LayoutOf(at.line);
    return Position{at.line, layout.previousCursorPosition(at.column, QTextLayout::SkipWords)};
}

// Works on the wrapped row that holds the position, whereas StartOfLine and EndOfLine take the
// whole line. Without wrapping the two agree.
ListingView::Position ListingView::RowEdge(Position at, bool toEnd)
{
    const QTextLayout& layout = LayoutOf(at.line);
    const QTextLine textLine = layout.lineForTextPosition(at.column);
    if (!textLine.isValid())
        return at;
    // For a wrapped row that starts at 10 and has 8 characters the end is 18, but that position
    // already belongs to the next row, so the cursor goes to 17.
    int column = toEnd ? textLine.textStart() + textLine.textLength() : textLine.textStart();
    // The end of a wrapped row is before the space it was broken at.
    if (toEnd && textLine.lineNumber() + 1 < layout.lineCount() && column > textLine.textStart())
        --column;
    return Position{at.line, column};
}

// Counts in rows of the whole listing, so that wrapped rows and lines are crossed alike: the
// cursor's row plus the step is turned back into a line and a row within it, and there the column
// nearest the wanted x is taken.
ListingView::Position ListingView::MovedVertically(Position from, long long rows)
{
    const QTextLayout& layout = LayoutOf(from.line);
    QTextLine textLine = layout.lineForTextPosition(from.column);
    if (!textLine.isValid())
        return from;
    // Kept from the first of several vertical moves, so that passing through a short line doesn't
    // pull the cursor left for good.
    if (m_wantedX < 0)
        m_wantedX = textLine.cursorToX(from.column);
    // The row count of this line has to be on record before the total is asked for, or a step
    // within the line could seem to pass the listing's end.
    if (m_wrap == Wrap::Lines)
        LearnRows(from.line, layout.lineCount());
    // Signed, as the result may lie above the listing: first row 10, row 1 in the line and a step
    // of -20 give -9, which goes to the start.
    const long long row = static_cast<long long>(FirstRowOf(from.line)) + textLine.lineNumber() + rows;
    const long long total = static_cast<long long>(TotalRows());
    if (row < 0)
        return Position{};
    if (row >= total)
        return Position{m_listing.Count() - 1, ShownLength(m_listing.Count() - 1)};
    const WrappedRows::Place place = PlaceOfRow(static_cast<std::size_t>(row));
    const QTextLayout& target = LayoutOf(place.line);
    // The place comes from the row counts on record, which may exceed what the fresh layout has,
    // so the row is limited to the last one.
    const QTextLine targetLine = target.lineAt(std::min(place.row, target.lineCount() - 1));
    return Position{place.line, targetLine.isValid() ? targetLine.xToCursor(m_wantedX) : 0};
}

// Walks left while the character before the column belongs to a word: in "ab cd" column 4 gives 3.
// With no word character before it the column stays, so WordStart() and WordEnd() can return the
// same position. The column must not exceed the shown length.
ListingView::Position ListingView::WordStart(Position from) const
{
    const QString text = ShownLine(from.line);
    int column = from.column;
    while (column > 0 && IsWordCharacter(text.at(column - 1)))
        --column;
    return Position{from.line, column};
}

// Looks at the character after the column, so in "ab cd" column 3 gives 5, the length of the text.
ListingView::Position ListingView::WordEnd(Position from) const
{
    const QString text = ShownLine(from.line);
    int column = from.column;
    while (column < text.size() && IsWordCharacter(text.at(column)))
        ++column;
    return Position{from.line, column};
}

}  // namespace pemra
