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
    const int from = std::max({clearOf, room.left(), room.right() + 1 - wanted.width()});
    const int width = std::min(wanted.width(), room.right() + 1 - from);
    const int top = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - wanted.height()));
    const int height = std::min(wanted.height(), room.bottom() + 1 - top);
    if (width < least.width() || height < least.height())
        return std::nullopt;
    return QRect(from, top, width, height);
}

void PlaceToolWindow(QWidget& tool, const QWidget& window, int clearOf)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QSize decoration = window.frameGeometry().size() - window.size();
    const QSize wanted = tool.sizeHint().expandedTo(tool.size()) + decoration;
    const QSize least = tool.minimumSizeHint() + decoration;
    if (const std::optional<QRect> place =
            ToolWindowPlace(window.frameGeometry(), wanted, least, clearOf, screen->availableGeometry())) {
        tool.move(place->topLeft());
        tool.resize(place->size() - decoration);
    }
}

}  // namespace pemra
