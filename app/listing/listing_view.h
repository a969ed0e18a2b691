#pragma once

#include "line_layouts.h"
#include "line_list.h"
#include "listing_selection.h"
#include "wrapped_rows.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QTextLayout>

#include <cstddef>
#include <vector>

class QAction;
class QMenu;

namespace pemra {

class ListingScrollBar;

// A read-only view of a listing. The listing's bytes stay in the LineList; the view lays out
// and draws only the lines on screen, each decoded when it is painted, so its cost follows
// the window, not the listing. Lines are rows of one fixed height; in the wrapping view a
// long line takes several rows, which the view learns when it first lays the line out.
//
// The view's parts, each in a file of its own: following the listing (listing_view.cpp), laying
// lines out and finding their rows (listing_layout.cpp), scrolling (listing_scrolling.cpp),
// painting and repainting parts (listing_painting.cpp), keys (listing_keys.cpp), the mouse and
// the cursor's blinking (listing_mouse.cpp), the context menu (listing_menu.cpp).
class ListingView : public QAbstractScrollArea, private LineListObserver {
    Q_OBJECT

public:
    enum class Wrap { Lines, None };
    using Position = ListingPosition;
    using Selection = ListingSelection;

    ListingView(LineList& listing, Wrap wrap, QWidget* parent);
    ~ListingView() override;

    const LineList& Listing() const { return m_listing; }
    Wrap WrapMode() const { return m_wrap; }

    // ---- The text, the cursor and the selection, as a reader of the screen asks for them.
    // The text shown for a line: its characters, control bytes as their pictures, a very long
    // line cut short with an ellipsis. Positions count its characters.
    QString ShownLine(std::size_t line) const;
    int ShownLength(std::size_t line) const;  // of ShownLine, without decoding it
    std::size_t CurrentLine() const { return m_selection.cursor.line; }
    Position Cursor() const { return m_selection.cursor; }
    Position Anchor() const { return m_selection.anchor; }
    const Selection& CurrentSelection() const { return m_selection; }
    bool HasSelection() const { return !m_selection.Empty(); }
    // The selected part of the listing's lines, joined by line ends, as Ctrl+C copies it.
    QString SelectedText() const;
    // Where a position is drawn (a cursor's width), and the position nearest a point; both in
    // the viewport.
    QRect PositionRect(Position position);
    QRect CursorRect() { return PositionRect(m_selection.cursor); }
    Position PositionAt(QPoint point);

    // ---- Commands.
    // Selects those whole lines and scrolls them into view.
    void SelectLines(std::size_t first, std::size_t count);
    // Nothing selected any more; the cursor stays where it is and nothing scrolls.
    void ClearSelection();
    void SelectAll();
    void Copy() const;
    // Puts the cursor there, selecting nothing, and scrolls it into view.
    void SetCursor(Position position);

    // Appended to the view's context menu, after Qt's own commands.
    void AddContextAction(QAction* action);
    // The context menu as the view shows it; the caller owns it.
    QMenu* CreateContextMenu(QWidget* parent);

signals:
    // A double-click on a line, or Enter or Return with the cursor on it.
    void LineActivated(std::size_t line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Selecting { Move, Extend };
    // Where the two scroll bars stand.
    struct ScrollPlace {
        int down = 0;
        int across = 0;
        friend bool operator==(const ScrollPlace&, const ScrollPlace&) = default;
    };
    // The widest line laid out so far, for the horizontal scroll bar; 0 wide when not known.
    struct WidestLine {
        qreal width = 0;
        std::size_t line = 0;
    };

    // Laying out one line of megabytes would freeze the window for minutes. A line that long
    // is shown cut short, marked with an ellipsis; the listing itself keeps all of it.
    static constexpr std::size_t kMaxShownLineLength = 1000;

    // ---- Following the listing (listing_view.cpp).
    void LinesAppended(std::size_t first) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;
    void LinesRewritten() override;
    void LinesInserted(std::size_t first, std::size_t count) override;
    void LinesChanged(std::size_t first, std::size_t count) override;
    // Moves everything the view keeps per line as the change moved the lines.
    void ShiftLines(const LineShift& shift);
    // Forgets everything the view learned of the lines' layouts.
    void ForgetLayouts();
    void ClampPositions();

    std::size_t ByteAt(Position position) const;

    // ---- Laying out and rows (listing_layout.cpp).
    void LayOut(QTextLayout& layout, std::size_t line) const;
    // The line laid out, kept while it is on screen.
    const QTextLayout& LayoutOf(std::size_t line);
    qreal WrapWidth() const;
    qreal Advance(unsigned char byte);  // of the byte as shown
    // The rows a line takes, laying it out only when its width may exceed the view's.
    int RowsOf(std::size_t line);
    int MeasuredRows(std::size_t line);  // as RowsOf, whatever is known of the line
    // Records the rows a line takes; when that changes them, the scroll bars follow.
    bool LearnRows(std::size_t line, int rows);
    // Records a laid-out line's width if it is the widest yet (in the view that does not wrap).
    bool LearnWidth(std::size_t line, const QTextLayout& layout);
    std::size_t TotalRows() const;
    std::size_t FirstRowOf(std::size_t line) const;
    WrappedRows::Place PlaceOfRow(std::size_t row) const;
    int FullRows() const;  // rows that fit the viewport whole
    qreal RowTop(std::size_t row) const;  // in the viewport
    std::size_t TopRow() const;
    // Measured when first needed: the view's font is set after it is made, and a font's first
    // measuring loads it.
    qreal RowHeight() const;
    void ForgetMetrics();

    // ---- Scrolling (listing_scrolling.cpp).
    void UpdateScrollBars();
    void ScrollToEnd();
    void EnsureVisible(Position position);
    ScrollPlace CurrentPlace() const;
    // Where the bars must stand, starting from there, for the position to be on screen.
    ScrollPlace PlaceShowing(Position position, ScrollPlace from);
    void ScrollTo(ScrollPlace place);
    qreal Across() const;  // how far the view is scrolled across

    // ---- Painting (listing_painting.cpp).
    void UpdateRows(std::size_t first, std::size_t end);  // repaints those rows where on screen
    void UpdateFromLine(std::size_t line);  // repaints from that line's top to the bottom
    void UpdateLines(std::size_t first, std::size_t last);  // repaints those lines where on screen

    // ---- Keys (listing_keys.cpp).
    Position MovedVertically(Position from, long long rows);
    Position WordStart(Position from) const;
    Position WordEnd(Position from) const;
    // The start or the end of the row the position is on.
    Position RowEdge(Position at, bool toEnd);
    Position NextCharacter(Position at) const;
    Position PreviousCharacter(Position at) const;
    Position NextWord(Position at);
    Position PreviousWord(Position at);

    // ---- The cursor moved by keys or the mouse (listing_mouse.cpp).
    void Select(Position position, Selecting selecting);
    void RestartBlinking();

    LineList& m_listing;
    const Wrap m_wrap;
    ListingScrollBar* const m_verticalBar;
    ListingScrollBar* const m_horizontalBar;
    QList<QAction*> m_contextActions;

    mutable qreal m_rowHeight = 0;  // 0 until measured
    qreal m_margin = 4;
    std::vector<qreal> m_advances;  // of the 256 bytes as shown, for the quick width bound

    // What the view keeps per line; ShiftLines moves them all.
    LineLayouts m_layouts;
    WrappedRows m_rows;
    WidestLine m_widest;
    Selection m_selection;

    qreal m_wantedX = -1;  // where Up and Down aim, kept across rows of different lengths
    bool m_selectingWithMouse = false;
    QPoint m_mousePoint;
    QBasicTimer m_autoScroll;
    QBasicTimer m_blink;
    bool m_cursorShown = false;
};

}  // namespace pemra
