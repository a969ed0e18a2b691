#pragma once

#include "line_list.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QTextLayout>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace pemra {

class ListingScrollBar;

// A read-only view of a listing. The listing's bytes stay in the LineList; the view lays out
// and draws only the lines on screen, each decoded when it is painted, so its cost follows
// the window, not the listing. Lines are rows of one fixed height; in the wrapping view a
// long line takes several rows, which the view learns when it first lays the line out.
class ListingView : public QAbstractScrollArea, private LineListObserver {
    Q_OBJECT

public:
    enum class Wrap { Lines, None };

    // A place between two characters of a shown line: column 0 is before its first character.
    struct Position {
        std::size_t line = 0;
        int column = 0;
        friend bool operator==(const Position&, const Position&) = default;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    ListingView(LineList& listing, Wrap wrap, QWidget* parent);
    ~ListingView() override;

    const LineList& Listing() const { return m_listing; }
    Wrap WrapMode() const { return m_wrap; }

    // The text shown for a line: its characters, control bytes as their pictures, a very long
    // line cut short with an ellipsis.
    QString ShownLine(std::size_t line) const;

    std::size_t CurrentLine() const { return m_cursor.line; }
    Position Cursor() const { return m_cursor; }
    Position Anchor() const { return m_anchor; }
    bool HasSelection() const { return m_cursor != m_anchor; }
    // The selected part of the listing's lines, joined by line ends, as Ctrl+C copies it.
    QString SelectedText() const;
    // Selects those whole lines and scrolls them into view.
    void SelectLines(std::size_t first, std::size_t count);
    void SelectAll();
    void Copy() const;
    // Puts the cursor there, selecting nothing, and scrolls it into view.
    void SetCursor(Position position);
    // Where the cursor is drawn, in the viewport.
    QRect CursorRect();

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
    // A line of the wrapping view known to take more than one row.
    struct WrappedLine {
        std::size_t line;
        std::size_t extraRowsBefore;  // the rows beyond one of the wrapped lines before it
        int rows;
    };
    struct RowPlace {
        std::size_t line;
        int row;  // within the line
    };
    enum class Selecting { Move, Extend };
    // Where the two scroll bars stand.
    struct ScrollPlace {
        int down = 0;
        int across = 0;
        friend bool operator==(const ScrollPlace&, const ScrollPlace&) = default;
    };

    void LinesAppended(std::size_t first) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;
    void LinesInserted(std::size_t first, std::size_t count) override;
    void LinesChanged(std::size_t first, std::size_t count) override;

    int ShownLength(std::size_t line) const;
    std::size_t ByteAt(Position position) const;
    void LayOut(QTextLayout& layout, std::size_t line) const;
    // The line laid out, kept while it is on screen.
    const QTextLayout& LayoutOf(std::size_t line);
    qreal WrapWidth() const;
    qreal Advance(unsigned char byte);  // of the byte as shown
    // The rows a line takes, laying it out only when its width may exceed the view's.
    int RowsOf(std::size_t line);
    // The first wrapped line at or after line.
    std::vector<WrappedLine>::iterator WrappedFrom(std::size_t line);
    std::vector<WrappedLine>::const_iterator WrappedFrom(std::size_t line) const;
    int MeasuredRows(std::size_t line);  // as RowsOf, whatever is known of the line
    void LearnRows(std::size_t line, int rows);

    std::size_t TotalRows() const;
    std::size_t FirstRowOf(std::size_t line) const;
    RowPlace PlaceOfRow(std::size_t row) const;
    int FullRows() const;  // rows that fit the viewport whole
    qreal RowTop(std::size_t row) const;  // in the viewport
    std::size_t TopRow() const;

    // Measured when first needed: the view's font is set after it is made, and a font's first
    // measuring loads it.
    qreal RowHeight() const;
    void ForgetMetrics();
    void ForgetLayouts();
    void UpdateScrollBars();
    void UpdateRows(std::size_t first, std::size_t end);  // repaints those rows where on screen
    void UpdateFromLine(std::size_t line);  // repaints from that line's top to the bottom
    void UpdateLines(std::size_t first, std::size_t last);  // repaints those lines where on screen
    void ScrollToEnd();
    void EnsureVisible(Position position);
    ScrollPlace CurrentPlace() const;
    // Where the bars must stand, starting from there, for the position to be on screen.
    ScrollPlace PlaceShowing(Position position, ScrollPlace from);
    void ScrollTo(ScrollPlace place);
    void Select(Position position, Selecting selecting);
    void ClampPositions();
    Position PositionAt(QPoint point);
    Position MovedVertically(Position from, long long rows);
    Position WordStart(Position from) const;
    Position WordEnd(Position from) const;
    void RestartBlinking();

    LineList& m_listing;
    const Wrap m_wrap;
    ListingScrollBar* const m_verticalBar;
    ListingScrollBar* const m_horizontalBar;
    QList<QAction*> m_contextActions;

    mutable qreal m_rowHeight = 0;  // 0 until measured
    qreal m_margin = 4;
    std::vector<qreal> m_advances;  // of the 256 bytes as shown, for the quick width bound

    std::map<std::size_t, std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<WrappedLine> m_wrapped;
    qreal m_widest = 0;  // of the lines laid out so far, for the horizontal scroll bar
    std::size_t m_widestLine = 0;

    Position m_cursor;
    Position m_anchor;
    qreal m_wantedX = -1;  // where Up and Down aim, kept across rows of different lengths
    bool m_selectingWithMouse = false;
    QPoint m_mousePoint;
    QBasicTimer m_autoScroll;
    QBasicTimer m_blink;
    bool m_cursorShown = false;
};

}  // namespace pemra
