#pragma once

#include "slovak_counts.h"

#include <QString>

#include <cstdint>

namespace pemra {

// The nouns the window counts with, in UTF-8 (SlovakForm picks the form for a count).
inline constexpr SlovakNoun kCharacters = kGlyphNoun;
inline constexpr SlovakNoun kBytes{"bajt", "bajty", "bajtov"};
inline constexpr SlovakNoun kDots{"bod", "body", "bodov"};
// The verb after such a count: "1 znak zaberie", "3 znaky zaberú", "5 znakov zaberie".
inline constexpr SlovakNoun kTakes{"zaberie", "zaberú", "zaberie"};

// "3 znaky", for the screen.
QString SlovakCount(std::int64_t count, const SlovakNoun& noun);

}  // namespace pemra
