#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace pemra {

// The editor's own icon: the letter A lit on a 5 x 8 dot-matrix panel, drawn in colours of
// the 16-colour palette. The window, the desktop's menu and the package all show this picture.
inline constexpr int kIconSizes[] = {16, 32, 48, 256};

// The icon as a square picture of the given size in pixels.
QImage DrawIcon(int size);

// The icon's scalable version: an SVG document of the same rectangles as the 256-pixel picture.
QByteArray IconSvg();

// Every size of kIconSizes, for the window.
QIcon MakeWindowIcon();

}  // namespace pemra
