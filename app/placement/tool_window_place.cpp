/*
 * Computes where a tool window goes and moves it there. The geometry works purely on outer frame
 * rectangles; the caller adds the decoration to the sizes first and takes it off again before
 * resizing, since QWidget::resize excludes the frame.
 */
#include "tool_window_place.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace pemra {

std::optional<QRect> ToolWindowPlace(const QRect& frame, const QSize& wanted, const QSize& least, int clearOf,
                                     const QRect& room)
{
    const QRect below(QPoint(frame.left(), frame.bottom() + 1), wanted);
    const QRect right(QPoint(frame.right() + 1, frame.top()), wanted);
    const QRect left(QPoint(frame.left() - wanted.width(), frame.top()), wanted);
    for (const QRect& place : {below, right, left}) {
        if (room.contains(place))
            return place;
    }
    // The rightmost bound wins: with room x 0 to 1599 and width 400 wanted, clearOf 1000 gives
    // from 1200 at full width, clearOf 1300 gives 1300 narrowed to 300.
    const int from = std::max({clearOf, room.left(), room.right() + 1 - wanted.width()});
    const int width = std::min(wanted.width(), room.right() + 1 - from);
    // The inner max keeps the upper bound from dropping below the lower when wanted is taller than
    // room; std::clamp is undefined then.
    const int top = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - wanted.height()));
    const int height = std::min(wanted.height(), room.bottom() + 1 - top);
    if (width < least.width() || height < least.height())
        return std::nullopt;
    return QRect(from, top, width, height);
}

void PlaceToolWindow(QWidget& tool, QSize wanted, const QWidget& window, int clearOf)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QSize decoration = frame.size() - window.size();
    const std::optional<QRect> place =
        ToolWindowPlace(frame, wanted + decoration, tool.minimumSizeHint() + decoration, clearOf, room);
    QRect rect = place.value_or(QRect(frame.topRight() + QPoint(1, 0), wanted + decoration));
    if (!place) {
        // Left and top come last, so a frame larger than the room keeps its top-left corner
        // visible.
        rect.moveRight(std::min(rect.right(), room.right()));
        rect.moveBottom(std::min(rect.bottom(), room.bottom()));
        rect.moveLeft(std::max(rect.left(), room.left()));
        rect.moveTop(std::max(rect.top(), room.top()));
    }
    tool.move(rect.topLeft());
    if (rect.size() - decoration != tool.size())
        tool.resize(rect.size() - decoration);
}

}  // namespace pemra
