/*
 * Checks that the icon the window shows, the PNG pictures of the icon theme, the scalable drawing
 * and the desktop entry belong together. The theme folder and icon name come from build macros,
 * and InstalledIcon loads the PNG that the tests compare against. Pictures are compared pixel by
 * pixel in Format_ARGB32, because images of different formats do not count as equal.
 */
#include "window_driver.h"
#include "window_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#ifdef HAVE_QT_SVG
#include <QPainter>
#include <QSvgRenderer>
#endif

namespace pemra::test {
namespace {

const QString kThemeFolder = QStringLiteral(PEMRA_ICON_THEME);
const QString kIconName = QStringLiteral(PEMRA_APP_ID);

QImage InstalledIcon(int size)
{
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(kThemeFolder).arg(size).arg(kIconName);
    QImage image(path);
    // ASSERT_ cannot be used in a function that returns a value, so a missing file is reported
    // here and a null image goes on to the caller.
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST_F(WindowTest, TheWindowShowsTheIconTheDesktopInstalls)
{
    const QIcon icon = window->windowIcon();
    for (int size : {16, 32, 48}) {
        // Checked first because pixmap() may scale a larger picture down when this size is
        // missing.
        ASSERT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, InstalledIcon(size)) << size;
    }
    // The size the theme does not install is the same drawing, and no picture is larger.
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32),
              pemra::DrawIcon(64).convertToFormat(QImage::Format_ARGB32));
    // The four are 16, 32, 48 and 64.
    EXPECT_EQ(icon.availableSizes().size(), 4);
}

#ifdef HAVE_QT_SVG
TEST(DesktopIcon, TheScalableIconIsThe256PixelPicture)
{
    QSvgRenderer renderer(QStringLiteral("%1/scalable/apps/%2.svg").arg(kThemeFolder, kIconName));
    ASSERT_TRUE(renderer.isValid());
    QImage rendered(256, 256, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, which would show through wherever the drawing is
    // transparent.
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    renderer.render(&painter);
    painter.end();
    EXPECT_EQ(rendered, InstalledIcon(256));
}
#endif

TEST(DesktopEntry, TheApplicationNamesTheInstalledEntry)
{
    const QString entry = QStringLiteral(PEMRA_DESKTOP_FOLDER "/%1.desktop").arg(QGuiApplication::desktopFileName());
    EXPECT_TRUE(QFile::exists(entry)) << entry.toStdString();
}

}  // namespace
}  // namespace pemra::test
