#include "window_frame.h"

#include "recovery_copy.h"
#include "window_icon.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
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

// Centred on the screen's free area, with the top-left corner always on it: at a high scale
// factor the window may be larger than the screen, and then its menu and title stay in reach.
QRect CentredOnScreen(QSize size, const QRect& available)
{
    QRect rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
    rect.moveLeft(std::max(available.left(), std::min(rect.left(), available.right() + 1 - size.width())));
    rect.moveTop(std::max(available.top(), std::min(rect.top(), available.bottom() + 1 - size.height())));
    return rect;
}

}  // namespace

void ShowRecoveryFailures(QMainWindow& window, RecoveryCopy& recovery)
{
    QStatusBar* line = window.statusBar();
    recovery.OnFailure([line](const QString& why) {
        const QString told = QString::fromUtf8("Kópiu neuloženej práce sa nepodarilo zapísať: ");
        if (!why.isEmpty())
            line->showMessage(told + why);
        else if (line->currentMessage().startsWith(told))
            line->clearMessage();
    });
}

QFont SansSerif(int pixelSize)
{
    QFont font;
    font.setFamilies(SansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}


QWidget* SetUpFrame(QMainWindow& window)
{
    window.setObjectName("FormZnak");
    window.setWindowTitle("Pemra Editor Znakov");
    window.setWindowIcon(MakeWindowIcon());
    // The window's font is the application's too, so that its menus and boxes speak in it and
    // Qt loads one font less at start: a line edit first lays out its text in the
    // application's font, before it takes the window's.
    QApplication::setFont(SansSerif(11));
    window.setFont(SansSerif(11));

    auto* area = new QWidget(&window);
    area->setObjectName("DesignedArea");
    area->setFixedSize(kClientSize);
    area->setBackgroundRole(QPalette::Button);
    area->setAutoFillBackground(true);
    window.setCentralWidget(area);
    return area;
}

void FitFrame(QMainWindow& window)
{
    window.statusBar()->setSizeGripEnabled(false);
    window.setFixedSize(kClientSize.width(), window.menuBar()->sizeHint().height() + kClientSize.height() +
                                                 window.statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(CentredOnScreen(window.size(), screen->availableGeometry()));
}

}  // namespace pemra
