#pragma once

#include "text.h"

#include <optional>
#include <string>
#include <string_view>

namespace pemra::cli {

// Names and listings are Windows-1250 bytes; the terminal, the command line and JSON are UTF-8.

// The bytes as UTF-8, every byte its Windows-1250 character.
std::string Utf8OfCp1250(std::string_view bytes);
// As Utf8OfCp1250, but control characters shown as \xHH, so that a name keeps to its line.
std::string Shown(std::string_view bytes);
// UTF-8 text as Windows-1250 bytes; nothing when it is not UTF-8 or a character has no byte.
std::optional<Text> Cp1250OfUtf8(std::string_view text);
// UTF-8 text as its characters; nothing when it is not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view characters);

}  // namespace pemra::cli
