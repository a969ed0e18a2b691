// Draws a glyph in the real window, generates a few glyphs, opens the Úpravy menu and saves a
// picture of the window as the screen shows it. Run under a display (scripts/screenshot.sh uses
// xvfb-run).
#include "Upemraznak.h"
#include "message_boxes.h"
#include "screenshot_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cstdio>

namespace {

constexpr const char* kLetterA[8] = {".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "....."};
constexpr const char* kLetterH[8] = {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."};

void ClickCell(QWidget& window, int cell)
{
    auto* box = window.findChild<QCheckBox*>(QString("CheckBox%1").arg(cell + 1));
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

void Draw(QWidget& window, const char* const rows[8])
{
    window.findChild<QPushButton*>("Button_vycisti")->click();
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 8; ++row)
            if (rows[row][column] == '#')
                ClickCell(window, column * 8 + row);
}

// Draws with the mouse on the large preview: one stroke down each run of dots of a column.
void Paint(QWidget& window, const char* const rows[8])
{
    window.findChild<QPushButton*>("Button_vycisti")->click();
    auto* preview = window.findChild<QWidget*>("ImageVelky");
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 8; ++row) {
            if (rows[row][column] != '#')
                continue;
            int last = row;
            while (last + 1 < 8 && rows[last + 1][column] == '#')
                ++last;
            const QPoint from(column * 16 + 8, row * 16 + 8);
            const QPoint to(column * 16 + 8, last * 16 + 8);
            QTest::mousePress(preview, Qt::LeftButton, {}, from);
            QTest::mouseMove(preview, to);
            QTest::mouseRelease(preview, Qt::LeftButton, {}, to);
            row = last;
        }
    }
}

void Generate(QWidget& window, const QString& name)
{
    auto* edit = window.findChild<QLineEdit*>("Edit_znak");
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::mouseClick(window.findChild<QPushButton*>("Button_generuj"), Qt::LeftButton);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!pemra::test::PictureFileGiven(argc, argv))
        return 2;
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    pemra::TFormZnak window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    Draw(window, kLetterH);
    Generate(window, "H");
    Paint(window, kLetterA);
    Generate(window, "A");
    // The Úpravy menu, open, names the step it would take back.
    QMenu* edit = window.menuBar()->actions().at(1)->menu();
    window.menuBar()->setActiveAction(window.menuBar()->actions().at(1));
    QTest::qWait(300);

    // The screen's pixels where the window is, with the open menu over it.
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    const bool saved = pemra::test::SaveScreenArea(*window.screen(), area, argv[1]);
    edit->close();
    if (!saved)
        return 1;
    std::printf("window caption: %s\n", qPrintable(window.windowTitle()));
    return 0;
}
