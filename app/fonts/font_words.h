#pragma once

#include <QString>

#include <cstdint>

namespace pemra {

// A count with its noun in Slovak: the form for 1, for 2 to 4, and for the rest (0 included):
// "1 znak", "3 znaky", "5 znakov", "0 znakov".
struct SlovakNoun {
    const char* one;        // UTF-8
    const char* twoToFour;  // UTF-8
    const char* many;       // UTF-8
};
inline constexpr SlovakNoun kCharacters{"znak", "znaky", "znakov"};
inline constexpr SlovakNoun kBytes{"bajt", "bajty", "bajtov"};
inline constexpr SlovakNoun kDots{"bod", "body", "bodov"};
// The verb after such a count: "1 znak zaberie", "3 znaky zaberú", "5 znakov zaberie".
inline constexpr SlovakNoun kTakes{"zaberie", "zaberú", "zaberie"};

const char* SlovakForm(std::int64_t count, const SlovakNoun& noun);
QString SlovakCount(std::int64_t count, const SlovakNoun& noun);

}  // namespace pemra
