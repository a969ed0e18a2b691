#include "deferred_icon_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace pemra {
namespace {

// Fusion, counting the standard icons it is asked for.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        ++lookUps;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int lookUps = 0;
};

struct Styles {
    CountingStyle* counting = new CountingStyle;
    std::unique_ptr<DeferredIconStyle> deferred = std::make_unique<DeferredIconStyle>(counting);
};

TEST(DeferredIconStyleTest, LooksAnIconUpOnlyWhenItIsDrawnAndThenOnce)
{
    Styles styles;
    const QIcon icon = styles.deferred->standardIcon(QStyle::SP_MessageBoxWarning);
    const QIcon copy = icon;
    EXPECT_EQ(styles.counting->lookUps, 0);

    const QImage drawn = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(styles.counting->lookUps, 1);
    EXPECT_EQ(drawn, styles.counting->QProxyStyle::standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32).toImage());
    EXPECT_FALSE(drawn.isNull());

    // The copy shares the looked-up icon, and painting it asks for nothing more.
    QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    copy.paint(&painter, painted.rect());
    painter.end();
    EXPECT_EQ(styles.counting->lookUps, 1);
    EXPECT_EQ(painted.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(copy.actualSize(QSize(32, 32)), drawn.size());
}

TEST(DeferredIconStyleTest, TheApplicationRunsUnderIt)
{
    // Set up by the program's start, as the tests' main does it.
    EXPECT_NE(dynamic_cast<DeferredIconStyle*>(QApplication::style()), nullptr);
}

}  // namespace
}  // namespace pemra
