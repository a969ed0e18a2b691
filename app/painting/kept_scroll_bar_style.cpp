/*
 * Draws scroll bars from a small cache of finished pictures and passes other controls straight to
 * the base style. For a bar, drawComplexControl makes a key of its size and state and copies the
 * picture kept under it, or first has the base style paint one. Colours and pixel ratio are not in
 * the key; a change of either empties the cache instead.
 */
#include "kept_scroll_bar_style.h"

#include "kept_pictures.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <cstdint>
#include <cstring>
#include <memory>

namespace pemra {

namespace {

// The style the application's is made of, its proxies looked through.
QStyle* ApplicationStyleOfItsKind()
{
    const QStyle* style = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) {
        // A proxy without a base, or one that gives itself as its base, ends the search, which
        // would otherwise not finish.
        if (!proxy->baseStyle() || proxy->baseStyle() == style)
            break;
        style = proxy->baseStyle();
    }
    // A new instance is needed because QProxyStyle takes ownership of the style it is given, and
    // the application must keep its own.
    return style ? QStyleFactory::create(style->name()) : nullptr;
}

QByteArray BarKey(const QStyleOptionSlider& bar)
{
    // Written whole, padding included, so that equal bars have equal keys.
    struct Fixed {
        std::int32_t width;
        std::int32_t height;
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t position;
        std::int32_t value;
        std::int32_t pageStep;
        std::int32_t singleStep;
        std::uint32_t state;
        std::uint32_t subControls;
        std::uint32_t activeSubControls;
        std::uint8_t orientation;
        std::uint8_t upsideDown;
        std::uint8_t direction;
        std::uint8_t group;
    } fixed;
    std::memset(&fixed, 0, sizeof fixed);
    fixed.width = bar.rect.width();
    fixed.height = bar.rect.height();
    fixed.minimum = bar.minimum;
    fixed.maximum = bar.maximum;
    fixed.position = bar.sliderPosition;
    fixed.value = bar.sliderValue;
    fixed.pageStep = bar.pageStep;
    fixed.singleStep = bar.singleStep;
    fixed.state = static_cast<std::uint32_t>(bar.state);
    fixed.subControls = static_cast<std::uint32_t>(bar.subControls);
    fixed.activeSubControls = static_cast<std::uint32_t>(bar.activeSubControls);
    fixed.orientation = static_cast<std::uint8_t>(bar.orientation);
    fixed.upsideDown = bar.upsideDown ? 1 : 0;
    fixed.direction = static_cast<std::uint8_t>(bar.direction);
    // QPalette leaves the current group out when it compares, so a bar turning inactive or
    // disabled has to show in the key.
    fixed.group = static_cast<std::uint8_t>(bar.palette.currentColorGroup());
    return QByteArray(reinterpret_cast<const char*>(&fixed), sizeof fixed);
}

}  // namespace

KeptScrollBarStyle::KeptScrollBarStyle() : QProxyStyle(ApplicationStyleOfItsKind()) {}

void KeptScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || bar->rect.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal pixelRatio = painter->device()->devicePixelRatioF();
    // The ratio starts at 0, which no device has, so the first bar drawn sets both values.
    if (m_picturesPixelRatio != pixelRatio || m_picturesPalette != bar->palette) {
        m_pictures.clear();
        m_picturesPixelRatio = pixelRatio;
        m_picturesPalette = bar->palette;
    }
    const QByteArray key = BarKey(*bar);
    if (const QPixmap* kept = m_pictures.object(key)) {
        DrawInStrips(*painter, bar->rect.topLeft(), *kept);
        return;
    }
    std::unique_ptr<QPixmap> picture = PaintedPicture(bar->rect.size(), pixelRatio, [&](QPainter& barPainter) {
        // The picture holds the bar alone, so it is painted from the corner. The key leaves the
        // place out too, and equal bars in different places share one picture.
        QStyleOptionSlider atOrigin = *bar;
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QProxyStyle::drawComplexControl(control, &atOrigin, &barPainter, widget);
    });
    // Copied while this function still owns the picture. From insert() on it belongs to the cache,
    // which holds 16 at the default cost of 1 and deletes those least recently used.
    DrawInStrips(*painter, bar->rect.topLeft(), *picture);
    m_pictures.insert(key, picture.release());
}

}  // namespace pemra
