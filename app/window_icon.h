#pragma once

#include <QIcon>

namespace pemra {

// The editor's own icon, a dot-matrix glyph, in 16 x 16 and 32 x 32.
QIcon MakeWindowIcon();

}  // namespace pemra
