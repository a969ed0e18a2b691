// Generates a small font in the real window, opens "Prehľad znakov", selects three glyphs and
// opens the overview's context menu of font operations on them, then saves a picture of the
// overview as the screen shows it. Run under a display (scripts/screenshot.sh uses xvfb-run).
#include "Upemraznak.h"
#include "message_boxes.h"
#include "screenshot_window.h"
#include "overview_window.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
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

    pemra::OverviewWindow* overview = window.Overview();
    overview->resize(520, 400);
    overview->move(16, 16);
    overview->show();
    overview->raise();
    if (!QTest::qWaitForWindowExposed(overview))
        return 1;
    overview->SelectParts({3, 4, 5});
    QListView* list = overview->List();
    const QRect cell = list->visualRect(list->model()->index(5, 0));
    QMenu menu(overview);
    menu.addActions(list->actions());
    menu.popup(list->viewport()->mapToGlobal(cell.center()));
    QTest::qWait(400);

    const QRect shot = overview->frameGeometry().united(menu.geometry()).adjusted(-8, -8, 8, 8);
    if (!pemra::test::SaveScreenArea(*overview->screen(), shot, argv[1]))
        return 1;
    std::printf("selected: %zu glyphs\n", overview->SelectedParts().size());
    return 0;
}
