#pragma once

#include <cstdint>
#include <string>

namespace pemra {

// A count with its noun in Slovak: the form for 1, for 2 to 4, and for the rest (0 included):
// "1 znak", "3 znaky", "5 znakov", "0 znakov". The words are in whatever encoding the caller
// shows (UTF-8 for the screen, Windows-1250 for the core's own texts).
struct SlovakNoun {
    const char* one;
    const char* twoToFour;
    const char* many;
};

constexpr const char* SlovakForm(std::int64_t count, const SlovakNoun& noun)
{
    if (count == 1)
        return noun.one;
    return count >= 2 && count <= 4 ? noun.twoToFour : noun.many;
}

// "3 znaky".
inline std::string SlovakCountText(std::int64_t count, const SlovakNoun& noun)
{
    return std::to_string(count) + ' ' + SlovakForm(count, noun);
}

inline constexpr SlovakNoun kGlyphNoun{"znak", "znaky", "znakov"};

}  // namespace pemra
