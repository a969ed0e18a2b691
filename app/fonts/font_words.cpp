/*
 * Joins a number with the noun form that agrees with it.
 */
#include "font_words.h"

namespace pemra {

QString SlovakCount(std::int64_t count, const SlovakNoun& noun)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(SlovakForm(count, noun));
}

}  // namespace pemra
