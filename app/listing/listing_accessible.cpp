/*
 * Presents the listing view to screen readers as one read-only text, its lines joined by line
 * ends. Qt gets the interface from a factory that has to be installed first; its queries use
 * offsets into the joined text, which a cached table of line starts turns into line and column and
 * back. The two Tell functions go the other way, sending events when the cursor moves or lines are
 * appended.
 */
#include "listing_accessible.h"

#include "listing_view.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pemra {

namespace {

// The offset of a line's first character in the joined text, learned line by line when first
// asked and forgotten when the listing changes.
class LineOffsets {
public:
    // Must run before the other methods, which read m_starts and need it filled. The whole table
    // is rebuilt in one pass when the view or the listing's revision differs. Lines "ab" and "c"
    // give 0, 3, 4: one start per line and then the total length.
    void Refresh(const ListingView& view)
    {
        // The empty test covers the first call, when a listing still at revision 0 would match the
        // initial value.
        if (m_revision != view.Listing().Revision() || m_view != &view || m_starts.empty()) {
            m_revision = view.Listing().Revision();
            m_view = &view;
            const std::size_t lines = view.Listing().Count();
            m_starts.assign(1, 0);
            m_starts.reserve(lines + 1);
            for (std::size_t line = 0; line < lines; ++line) {
                // Each line but the last is followed by its line end.
                const int length = static_cast<int>(view.ShownLine(line).size()) + (line + 1 < lines ? 1 : 0);
                m_starts.push_back(m_starts.back() + length);
            }
        }
    }
    int Count() const { return m_starts.back(); }
    std::size_t Lines() const { return m_starts.size() - 1; }
    // A line past the last gives the total length, the final entry.
    int Start(std::size_t line) const { return m_starts[std::min(line, Lines())]; }
    std::size_t LineAt(int offset) const
    {
        if (Lines() == 0)
            return 0;
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        const auto line = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - m_starts.begin() - 1));
        return std::min(line, Lines() - 1);
    }

private:
    std::uint64_t m_revision = 0;
    // Only compared with the view asked about, never followed.
    const ListingView* m_view = nullptr;
    std::vector<int> m_starts;
};

class ListingAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ListingAccessible(ListingView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes, the text interface does not lie at the start of
        // the object, and a void pointer keeps no type to correct that later.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // There is at most one selection, number 0; for any other both offsets stay 0.
        if (selectionIndex != 0 || !View()->HasSelection())
            return;
        const ListingView::Position cursor = View()->Cursor();
        const ListingView::Position anchor = View()->Anchor();
        *startOffset = OffsetOf(std::min(cursor, anchor));
        *endOffset = OffsetOf(std::max(cursor, anchor));
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    // The view has a single selection, so adding one replaces it.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            View()->SetCursor(View()->Cursor());
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // The view selects whole lines from outside; a selection is widened to its lines.
        const std::size_t first = PositionOf(startOffset).line;
        const std::size_t last = PositionOf(std::max(startOffset, endOffset - 1)).line;
        View()->SelectLines(first, last - first + 1);
    }
    int cursorPosition() const override { return OffsetOf(View()->Cursor()); }
    void setCursorPosition(int position) override { View()->SetCursor(PositionOf(position)); }
    QString text(int startOffset, int endOffset) const override
    {
        Offsets();
        // The start is clamped first, as it is the lower bound for the end; a reversed range thus
        // comes out empty.
        startOffset = std::clamp(startOffset, 0, m_offsets.Count());
        endOffset = std::clamp(endOffset, startOffset, m_offsets.Count());
        QString joined;
        for (std::size_t line = m_offsets.LineAt(startOffset);
             line < m_offsets.Lines() && m_offsets.Start(line) < endOffset; ++line) {
            QString shown = View()->ShownLine(line);
            // Must match the one character Refresh counts for a line end, or every later offset
            // would be out of step.
            if (line + 1 < m_offsets.Lines())
                shown += QLatin1Char('\n');
            const int from = std::max(0, startOffset - m_offsets.Start(line));
            const int to = std::min(static_cast<int>(shown.size()), endOffset - m_offsets.Start(line));
            joined += shown.mid(from, to - from);
        }
        return joined;
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        // Other boundaries, such as words, are left to Qt's default, which works on the joined
        // text.
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
        return LineText(static_cast<long long>(PositionOf(offset).line), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override
    {
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
        // Before the first line this is -1, hence the signed type; LineText answers it as no line.
        return LineText(static_cast<long long>(PositionOf(offset).line) - 1, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override
    {
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
        return LineText(static_cast<long long>(PositionOf(offset).line) + 1, startOffset, endOffset);
    }
    int characterCount() const override
    {
        Offsets();
        return m_offsets.Count();
    }
    QRect characterRect(int offset) const override
    {
        // The cursor's place is the one the view measures; other characters are not placed.
        if (offset != cursorPosition())
            return QRect();
        // Accessibility wants screen coordinates, while the view's rectangle is relative to its
        // viewport.
        const QRect cursor = View()->CursorRect();
        return QRect(View()->viewport()->mapToGlobal(cursor.topLeft()), cursor.size());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    // The place is brought into view by way of the cursor, so the cursor moves there too.
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

    int OffsetOf(ListingView::Position position) const
    {
        Offsets();
        return m_offsets.Start(position.line) + position.column;
    }

private:
    ListingView* View() const { return static_cast<ListingView*>(widget()); }
    // Each use of the table goes through here or follows a call of it, so that offsets are never
    // read from before a change of the listing.
    const LineOffsets& Offsets() const
    {
        m_offsets.Refresh(*View());
        return m_offsets;
    }
    ListingView::Position PositionOf(int offset) const
    {
        Offsets();
        // An empty listing has no line to clamp to, so the default position stands in.
        if (m_offsets.Lines() == 0)
            return {};
        offset = std::clamp(offset, 0, m_offsets.Count());
        const std::size_t line = m_offsets.LineAt(offset);
        return {line, std::min(offset - m_offsets.Start(line), static_cast<int>(View()->ShownLine(line).size()))};
    }
    QString LineText(long long line, int* startOffset, int* endOffset) const
    {
        Offsets();
        // -1 for both offsets says that there is no such line, as when asking for the one after
        // the last.
        if (line < 0 || static_cast<std::size_t>(line) >= m_offsets.Lines()) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        const auto index = static_cast<std::size_t>(line);
        *startOffset = m_offsets.Start(index);
        *endOffset = index + 1 < m_offsets.Lines() ? m_offsets.Start(index + 1) : m_offsets.Count();
        return text(*startOffset, *endOffset);
    }

    mutable LineOffsets m_offsets;
};

QAccessibleInterface* ListingFactory(const QString& className, QObject* object)
{
    // Qt passes the class name from the meta-object, namespace included. Null for other classes
    // lets Qt go on to its other factories.
    if (className == QLatin1String("pemra::ListingView") && object)
        return new ListingAccessible(static_cast<ListingView*>(object));
    return nullptr;
}

ListingAccessible* AccessibleOf(ListingView* view)
{
    // The cast holds only if the factory was installed before Qt made an interface for this view,
    // as Qt keeps the first one it makes.
    return static_cast<ListingAccessible*>(QAccessible::queryAccessibleInterface(view));
}

}  // namespace

void InstallListingAccessibility()
{
    // The static is initialised once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&ListingFactory);
        return true;
    }();
    (void)installed;
}

void TellCursorMoved(ListingView* view)
{
    // With no assistive tool listening, this saves building the offset table on every cursor move.
    if (!QAccessible::isActive())
        return;
    ListingAccessible* accessible = AccessibleOf(view);
    if (!accessible)
        return;
    if (view->HasSelection()) {
        int start = 0;
        int end = 0;
        accessible->selection(0, &start, &end);
        QAccessibleTextSelectionEvent selection(view, start, end);
        // The event takes the end of the selection as the cursor's place, but the cursor may be at
        // its start when selecting backwards.
        selection.setCursorPosition(accessible->cursorPosition());
        QAccessible::updateAccessibility(&selection);
        return;
    }
    QAccessibleTextCursorEvent cursor(view, accessible->cursorPosition());
    QAccessible::updateAccessibility(&cursor);
}

// To be called once the lines are in the listing; first is the index of the first new one.
void TellLinesAppended(ListingView* view, std::size_t first)
{
    if (!QAccessible::isActive())
        return;
    ListingAccessible* accessible = AccessibleOf(view);
    if (!accessible)
        return;
    const int start = accessible->OffsetOf({first, 0});
    // The line end before the new lines came with them.
    const int from = first > 0 ? start - 1 : start;
    // If "de" is appended to "ab" and "c", its line starts at 5, and the insertion reported is a
    // line end and "de" at 4, where the old text ended.
    QAccessibleTextInsertEvent inserted(view, from, accessible->text(from, accessible->characterCount()));
    QAccessible::updateAccessibility(&inserted);
}

}  // namespace pemra
