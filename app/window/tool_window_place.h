#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace pemra {

// Where a tool window that points into the code listing goes, so that it leaves the listing in
// sight: below the main window's frame, else to its right, else to its left, wherever it fits
// whole on the screen's free area (`room`); else over the main window's part right of
// `clearOf` (a screen x: the code listing's right edge), narrowed to the screen's edge but no
// narrower than `least`. Nothing when none of these fits: then the window system places it.
// The rectangle is the tool window's frame.
std::optional<QRect> ToolWindowPlace(const QRect& frame, const QSize& wanted, const QSize& least, int clearOf,
                                     const QRect& room);

}  // namespace pemra
