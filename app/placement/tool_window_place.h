#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace pemra {

// Where a tool window that points into the code listing goes, so that it leaves the listing in
// sight: below the main window's frame, else to its right, else to its left, wherever it fits
// whole on the screen's free area (`room`); else over the main window's part right of
// `clearOf` (a screen x: the code listing's right edge), narrowed to the screen's edge but no
// narrower than `least`. Nothing when none of these fits: then the window system places it.
// The rectangle is the tool window's frame.
std::optional<QRect> ToolWindowPlace(const QRect& frame, const QSize& wanted, const QSize& least, int clearOf,
                                     const QRect& room);

// The one rule for every tool window of the editor: the tool, of the size wanted (without its
// frame), goes where ToolWindowPlace says on the screen of window, clear of the listing whose
// right edge is at clearOf (a screen x); where none of those places fits, right of window's
// frame, pushed back onto the screen. Its frame is taken to be as thick as window's own.
void PlaceToolWindow(QWidget& tool, QSize wanted, const QWidget& window, int clearOf);

}  // namespace pemra
