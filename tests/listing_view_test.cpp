// The listing views, driven by keys and the mouse, and compared with Qt's plain text view.
#include "cp1250.h"
#include "line_list.h"
#include "listing_view.h"
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace pemra {
namespace {

QFont ViewFont()
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    return font;
}

// Qt's plain text view set up as the design describes the listing views.
std::unique_ptr<QPlainTextEdit> DesignedView(ListingView::Wrap wrap, const QString& text)
{
    auto view = std::make_unique<QPlainTextEdit>();
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setLineWrapMode(wrap == ListingView::Wrap::Lines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(wrap == ListingView::Wrap::Lines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    view->setFont(ViewFont());
    view->setPlainText(text);
    return view;
}

QImage Picture(QWidget& widget)
{
    widget.resize(widget.width(), widget.height());
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The number of pixels that differ, and where the first one is.
std::pair<int, QPoint> Difference(const QImage& a, const QImage& b)
{
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
    return {differing, first};
}

struct LookCase {
    const char* title;
    ListingView::Wrap wrap;
    const char* text;  // Windows-1250 bytes, lines broken by CR LF
};

class ListingViewLookTest : public testing::TestWithParam<LookCase> {};

TEST_P(ListingViewLookTest, LooksLikeQtsPlainTextViewOfTheSameText)
{
    const LookCase& c = GetParam();
    LineList listing;
    listing.SetText(c.text);
    ListingView view(listing, c.wrap, nullptr);
    view.setFont(ViewFont());
    view.setGeometry(0, 0, c.wrap == ListingView::Wrap::Lines ? 249 : 257, 313);
    QStringList lines;
    for (std::size_t i = 0; i < listing.Count(); ++i)
        lines << view.ShownLine(i);
    auto designed = DesignedView(c.wrap, lines.join(QChar::LineFeed));
    designed->setGeometry(view.geometry());
    view.show();
    designed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designed.get()));
    const QImage ours = Picture(view);
    const QImage theirs = Picture(*designed);
    ASSERT_EQ(ours.size(), theirs.size());
    const auto [differing, first] = Difference(ours, theirs);
    if (differing > 0 || qEnvironmentVariableIsSet("PEMRA_SAVE_LOOKS")) {
        ours.save(QString("/tmp/look-%1-ours.png").arg(c.title));
        theirs.save(QString("/tmp/look-%1-qt.png").arg(c.title));
    }
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

INSTANTIATE_TEST_SUITE_P(
    Listings, ListingViewLookTest,
    testing::Values(
        LookCase{"code", ListingView::Wrap::Lines,
                 " ;znak A   offset = 0\r\n        RETLW 0x7E  ;0  0111 1110\r\n        RETLW 0x11  ;1  0001 0001\r\n"
                 "        RETLW 0x11  ;2  0001 0001\r\n        RETLW 0x11  ;3  0001 0001\r\n"
                 "        RETLW 0x7E  ;4  0111 1110\r\n \r\n"},
        LookCase{"offsets", ListingView::Wrap::None, "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_\xE8\x9E   EQU   0x05  ;5\r\n"},
        LookCase{"wrapped", ListingView::Wrap::Lines,
                 " ;znak Dlh\xFD" "N\xE1zovZnakuKtor\xFDSaNezm" "est\xED   offset = 0\r\nkr\xE1tky\r\n"
                 "slov\xE1 a slov\xE1 a slov\xE1 a slov\xE1 a slov\xE1 a slov\xE1 a slov\xE1 a slov\xE1 a koniec\r\n"},
        LookCase{"controls", ListingView::Wrap::None, "a\tb\x01" "c\x7F\r\n\r\nend"}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace pemra
