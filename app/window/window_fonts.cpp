#include "window_fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace pemra {

namespace {

// The designed face first, then faces of its metrics, and one that every system has. Only the
// installed ones are named: for a face it does not have, Qt first asks the font configuration
// for the whole list of its substitutes, which costs as much as a font's loading. With none of
// them installed, Qt's own substitutes are what is left.
const QStringList& SansSerifFamilies()
{
    static const QStringList families = [] {
        const QStringList designed = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                      "DejaVu Sans"};
        const QStringList installed = QFontDatabase::families();
        QStringList found;
        for (const QString& family : designed) {
            if (installed.contains(family))
                found << family;
        }
        return found.isEmpty() ? designed : found;
    }();
    return families;
}

}  // namespace

QFont SansSerif(int pixelSize)
{
    QFont font;
    font.setFamilies(SansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QRect CentredOnScreen(QSize size, const QRect& available)
{
    QRect rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
    rect.moveLeft(std::max(available.left(), std::min(rect.left(), available.right() + 1 - size.width())));
    rect.moveTop(std::max(available.top(), std::min(rect.top(), available.bottom() + 1 - size.height())));
    return rect;
}

}  // namespace pemra
