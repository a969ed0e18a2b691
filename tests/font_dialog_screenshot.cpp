// Opens "Písmo…" with its key in the real window, reads the X11 5x8 font, types the README's
// characters and saves a picture of the dialog as the screen shows it. Run under a display
// (scripts/screenshot.sh uses xvfb-run).
#include "Upemraznak.h"
#include "font_dialog.h"
#include "message_boxes.h"
#include "screenshot_window.h"

#include <QApplication>
#include <QLineEdit>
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
    window.move(16, 16);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dialog = window.findChild<pemra::FontDialog*>("FontDialog");
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return 1;
    auto* file = dialog->findChild<QLineEdit*>("FontFile");
    auto* characters = dialog->findChild<QLineEdit*>("Characters");
    if (!file || !characters)
        return 1;
    file->setText(QStringLiteral(PEMRA_MISC_FIXED_5X8));
    QTest::keyClick(file, Qt::Key_Return);
    characters->setFocus();
    characters->setText(QString::fromUtf8("Pemra 5x8: čšž!"));
    dialog->resize(580, 440);
    dialog->move(window.frameGeometry().topLeft() + QPoint(40, 40));
    QTest::qWait(300);

    const QRect frame = dialog->frameGeometry();
    if (!pemra::test::SaveScreenArea(*dialog->screen(), frame, argv[1]))
        return 1;
    return 0;
}
