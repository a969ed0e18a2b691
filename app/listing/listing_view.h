#pragma once

#include "line_list.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <vector>

class QAction;

namespace pemra {

// A read-only view of a listing. The listing's bytes stay in the LineList; the view follows
// each appended, removed or rewritten line, so a long listing is never rebuilt for a small change.
class ListingView : public QPlainTextEdit, private LineListObserver {
    Q_OBJECT

public:
    enum class Wrap { Lines, None };

    ListingView(LineList& listing, Wrap wrap, QWidget* parent);
    ~ListingView() override;

    const LineList& Listing() const { return m_listing; }

    // Selects those whole lines and scrolls them into view.
    void SelectLines(std::size_t first, std::size_t count);
    // Appended to the view's context menu, after Qt's own.
    void AddContextAction(QAction* action);
    // The line the cursor is on.
    std::size_t CurrentLine() const;

signals:
    // A double-click on a line, or Enter or Return with the cursor on it.
    void LineActivated(std::size_t line);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void LinesAppended(std::size_t first) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;
    void LinesChanged(std::size_t first, std::size_t count) override;

    LineList& m_listing;
    std::vector<QAction*> m_contextActions;
};

}  // namespace pemra
