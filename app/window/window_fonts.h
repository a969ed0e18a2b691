#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace pemra {

// The window's sans-serif face at a pixel size: the designed face first, then faces of its
// metrics that are installed.
QFont SansSerif(int pixelSize);

// Centred on the screen's free area, with the top-left corner always on it: at a high scale
// factor the window may be larger than the screen, and then its menu and title stay in reach.
QRect CentredOnScreen(QSize size, const QRect& available);

}  // namespace pemra
