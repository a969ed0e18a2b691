#pragma once

#include <QByteArray>
#include <QCache>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>

namespace pemra {

// The application's style for a scroll bar that repaints often unchanged: the overview's and the
// listings', which repaint whole at every activation of their window, as each box opened and
// closed over it makes.
// The bar as the style draws it is kept as a picture under everything it shows (its size, range,
// position, state and parts) and copied when asked for again. Drawing it anew costs more than a
// copy: the style fills the bar's groove with a gradient, which the raster engine hands to its
// thread pool for a tall bar and waits for.
class KeptScrollBarStyle : public QProxyStyle {
public:
    // A style of the application's own kind; it belongs to this one.
    KeptScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    mutable QCache<QByteArray, QPixmap> m_pictures{16};
    mutable QPalette m_picturesPalette;
    mutable qreal m_picturesPixelRatio = 0;
};

}  // namespace pemra
