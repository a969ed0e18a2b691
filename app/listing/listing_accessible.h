#pragma once

#include <cstddef>

namespace pemra {

class ListingView;

// A listing view to a screen reader: read-only multi-line text whose characters are the shown
// lines joined by line ends, with the view's cursor and selection. The view tells it when the
// cursor or the selection moves and when lines are appended (a new glyph of Generuj).
// Installed once, when the first view is made.
void InstallListingAccessibility();

// Only while a screen reader (or another client of accessibility) listens.
void TellCursorMoved(ListingView* view);
void TellLinesAppended(ListingView* view, std::size_t first);

}  // namespace pemra
