#pragma once

#include <string>

namespace pemra {

// Names, listing lines and listing files are 8-bit Windows-1250 text. The core keeps
// them as plain bytes and never converts them; only the screen decodes them.
using Text = std::string;

}  // namespace pemra
