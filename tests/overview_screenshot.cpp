// Generates a small font in the real window, picks a glyph up with a double-click on its line,
// opens "Prehľad znakov" and types a text into its preview, then saves a picture of both
// windows as the screen shows them. Run under a display (scripts/screenshot.sh uses xvfb-run).
#include "Upemraznak.h"
#include "listing_view.h"
#include "message_boxes.h"
#include "screenshot_window.h"
#include "overview_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTextBlock>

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
    pemra::EditorState& state = window.State();
    // A hand-edited line in the listing shows as a marked gap.
    pemra::Text code = state.CodeListing().GetText();
    code.insert(code.find(" ;znak H"), "; upraven\xE9 ru\xE8ne\r\n");
    state.CodeListing().SetText(code);

    // A double-click on a line of the glyph "E" picks it up.
    auto* memo = window.findChild<pemra::ListingView*>("MemoKod");
    const std::size_t line = window.CodeGlyphs().Part(4).firstLine + 2;
    memo->SetCursor(pemra::ListingView::Position{line, 0});
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, memo->CursorRect().center() + QPoint(4, 0));

    pemra::OverviewWindow* overview = window.Overview();
    overview->resize(520, 470);
    overview->move(window.frameGeometry().right() + 12, 16);
    overview->show();
    if (!QTest::qWaitForWindowExposed(overview))
        return 1;
    auto* text = overview->findChild<QLineEdit*>("Edit_skusobny_text");
    QTest::keyClicks(text, "AHOJ SVET");
    QTest::qWait(300);

    // Both windows, as the screen shows them, on one picture.
    const QRect both = window.frameGeometry().united(overview->frameGeometry()).adjusted(-8, -8, 8, 8);
    if (!pemra::test::SaveScreenArea(*window.screen(), both, argv[1]))
        return 1;
    std::printf("picked up: %s\n", qPrintable(window.findChild<QLineEdit*>("Edit_znak")->text()));
    return 0;
}
