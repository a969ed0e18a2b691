#include "font_words.h"

namespace pemra {

const char* SlovakForm(std::int64_t count, const SlovakNoun& noun)
{
    if (count == 1)
        return noun.one;
    return count >= 2 && count <= 4 ? noun.twoToFour : noun.many;
}

QString SlovakCount(std::int64_t count, const SlovakNoun& noun)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(SlovakForm(count, noun));
}

}  // namespace pemra
