#pragma once

#include "text.h"

#include <QString>

#include <optional>
#include <string_view>

namespace pemra {

// The one place where the program's Windows-1250 bytes meet Qt's Unicode strings.

// Every byte decodes to one character. The five byte values Windows-1250 leaves undefined
// decode to the control character of the same number, so no byte is ever dropped.
QString DecodeCp1250(std::string_view bytes);

// Nothing when the text holds a character Windows-1250 cannot hold.
std::optional<Text> EncodeCp1250(const QString& text);

// As DecodeCp1250, with control characters other than the tab turned into their visible
// pictures (U+2400 ...), for showing listing lines that came from arbitrary files.
QString DecodeCp1250ForDisplay(std::string_view bytes);

}  // namespace pemra
