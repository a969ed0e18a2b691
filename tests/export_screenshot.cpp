// Generates a small font in the real window, opens "Exportovať…" with its key, chooses a
// dialect that holds bytes when the build has one, and saves a picture of the dialog as the
// screen shows it. Run under a display (scripts/screenshot.sh uses xvfb-run).
#include "Upemraznak.h"
#include "export_dialog.h"
#include "message_boxes.h"
#include "screenshot_window.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!pemra::test::PictureFileGiven(argc, argv))
        return 2;
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    pemra::TFormZnak window;
    if (!pemra::test::ShowWindowWithFont(window))
        return 1;

    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    auto* dialog = window.findChild<pemra::ExportDialog*>("ExportDialog");
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return 1;
    auto* format = dialog->findChild<QComboBox*>("ExportFormat");
    for (const char* wanted : {"c", "off"}) {
        if (const int index = format->findData(QString::fromLatin1(wanted)); index >= 0) {
            format->setCurrentIndex(index);
            break;
        }
    }
    dialog->resize(640, 560);
    dialog->move(window.frameGeometry().topLeft() + QPoint(40, 40));
    QTest::qWait(300);

    const QRect frame = dialog->frameGeometry();
    if (!pemra::test::SaveScreenArea(*dialog->screen(), frame, argv[1]))
        return 1;
    std::printf("format: %s\n", qPrintable(format->currentText()));
    return 0;
}
