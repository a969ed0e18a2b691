#pragma once

#include "line_list.h"

#include <QPlainTextEdit>

namespace pemra {

// A read-only view of a listing. The listing's bytes stay in the LineList; the view follows
// each appended or removed line, so a long listing is never rebuilt for a small change.
class ListingView : public QPlainTextEdit, private LineListObserver {
public:
    enum class Wrap { Lines, None };

    ListingView(LineList& listing, Wrap wrap, QWidget* parent);
    ~ListingView() override;

    const LineList& Listing() const { return m_listing; }

    // Selects those whole lines and scrolls them into view.
    void SelectLines(std::size_t first, std::size_t count);

private:
    void LinesAppended(std::size_t first) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;

    LineList& m_listing;
};

}  // namespace pemra
