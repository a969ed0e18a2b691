#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace pemra {

// The editor's own icon: the letter A lit on a 5 x 8 dot-matrix panel, drawn in colours of
// the 16-colour palette. The window, the desktop's menu and the package all show this picture.
inline constexpr int kIconSizes[] = {16, 32, 48, 256};
// The sizes the window itself carries, which the window manager draws in title bars and task
// lists (64 for a 32-pixel place at twice the resolution). Larger pictures the desktop takes from
// the installed icon theme, by the window's desktop file name; the window need not hand every
// X client's window manager a 256-pixel picture at each start.
inline constexpr int kWindowIconSizes[] = {16, 32, 48, 64};

// The icon as a square picture of the given size in pixels.
QImage DrawIcon(int size);

// The icon's scalable version: an SVG document of the same rectangles as the 256-pixel picture.
QByteArray IconSvg();

// Every size of kWindowIconSizes, for the window.
QIcon MakeWindowIcon();

}  // namespace pemra
