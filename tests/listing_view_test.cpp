// The listing views, driven by keys and the mouse, and compared with Qt's plain text view.
#include "cp1250.h"
#include "line_list.h"
#include "listing_view.h"
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace pemra {
namespace {

// Both views get this font, so a difference in their pictures cannot come from the typeface. The
// size is in pixels, not points, and does not depend on the screen's resolution.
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
    // setReadOnly sets interaction flags of its own, so the wanted ones must come after it; the
    // other way round selection by keyboard could be lost.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setLineWrapMode(wrap == ListingView::Wrap::Lines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A wrapping view has nothing to scroll sideways and shows no horizontal bar. Otherwise the
    // bar is always there, as its height takes part in the picture and in the number of rows that
    // fit.
    view->setHorizontalScrollBarPolicy(wrap == ListingView::Wrap::Lines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    view->setFont(ViewFont());
    view->setPlainText(text);
    return view;
}

// The picture takes in the frame and the scroll bars, not just the text. One fixed pixel format
// lets two pictures be compared pixel by pixel.
QImage Picture(QWidget& widget)
{
    widget.resize(widget.width(), widget.height());
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The number of pixels that differ, and where the first one is.
std::pair<int, QPoint> Difference(const QImage& a, const QImage& b)
{
    // Just the area common to both images is compared, so a difference in size goes unnoticed here
    // and is for the caller to check. Without a differing pixel the point stays at (-1, -1).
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

// The title becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores, as GoogleTest demands of parameter names.
struct LookCase {
    const char* title;
    ListingView::Wrap wrap;
    const char* text;  // Windows-1250 bytes, lines broken by CR LF
};

// GoogleTest finds this overload by the argument's namespace and prints the title for a case;
// without it the struct would be shown as raw bytes.
void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << c.title;
}

class ListingViewLookTest : public testing::TestWithParam<LookCase> {};

// Qt's view gets the lines as ShownLine returns them, so decoding and the treatment of control
// characters are the same on both sides. What is compared is layout and painting: rows, wrapping,
// frame and scroll bars.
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

// The cases bring in bytes above 127, a long word, a long line of short words, a tab, control
// bytes and an empty line. The literal is split after \x01 because the c that follows is itself a
// hexadecimal digit and would be taken into the escape.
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


const char kCode[] =
    " ;znak A   offset = 0\r\n        RETLW 0x7E  ;0  0111 1110\r\n        RETLW 0x11  ;1  0001 0001\r\n"
    "        RETLW 0x11  ;2  0001 0001\r\n        RETLW 0x11  ;3  0001 0001\r\n"
    "        RETLW 0x7E  ;4  0111 1110\r\n \r\n ;znak \xE8\r\n";

// A listing view beside Qt's plain text view of the same text, shown at the designed size.
class ListingViewTest : public testing::Test {
public:
    // May be called again within a test: the listing gets its new text, then both views are
    // replaced. A failed ASSERT leaves just this method, and the test that called it goes on.
    void Show(const Text& text, ListingView::Wrap wrap = ListingView::Wrap::Lines)
    {
        listing.SetText(text);
        view = std::make_unique<ListingView>(listing, wrap, nullptr);
        view->setFont(ViewFont());
        view->setGeometry(100, 100, 249, 313);
        QStringList lines;
        for (std::size_t i = 0; i < listing.Count(); ++i)
            lines << view->ShownLine(i);
        designed = DesignedView(wrap, lines.join(QChar::LineFeed));
        designed->setGeometry(view->geometry());
        view->show();
        designed->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designed.get()));
        // Keys, the cursor and the colour of the selection depend on the active window and the
        // focus. Qt's view was shown last, so the tested one is made active after it.
        view->activateWindow();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
    }

    // Where Qt's own view draws the cursor before that character: the point to click at.
    QPoint PointOf(int line, int column) const
    {
        // The point comes from Qt's view, so a mistake in the tested view's own geometry cannot
        // cancel itself out. It holds for both while they have the same text, size and scroll
        // position.
        QTextCursor cursor(designed->document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column);
        return designed->cursorRect(cursor).center();
    }

    // The point is remembered so that Release lets go where the button went down, which makes a
    // click without a drag. With Shift the press extends the selection instead of starting a new
    // one.
    void Press(int line, int column, Qt::KeyboardModifiers modifiers = {})
    {
        lastPress = PointOf(line, column);
        QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, lastPress);
    }
    void Release() { QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, lastPress); }
    // Finishes what Press began: the move extends the selection and the button is let go at the
    // same point, so no Release is needed afterwards.
    void DragTo(int line, int column)
    {
        QTest::mouseMove(view->viewport(), PointOf(line, column));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, PointOf(line, column));
    }
    void Keys(const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys)
    {
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(view.get(), key, modifiers);
    }
    // The clipboard is emptied first, so that with nothing selected the result is an empty string
    // and not the text copied by an earlier case.
    QString Copied()
    {
        QApplication::clipboard()->clear();
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }

    // The views are declared after the listing and so destroyed before it. ListingView follows
    // this very object and must not outlive it.
    LineList listing;
    QPoint lastPress;
    std::unique_ptr<ListingView> view;
    std::unique_ptr<QPlainTextEdit> designed;
};

TEST_F(ListingViewTest, SelectionsByMouseAndKeysCopyTheListingsLines)
{
    struct Case {
        const char* title;
        std::function<void(ListingViewTest&)> select;
        QString copied;
    };
    const std::vector<Case> cases{
        {"inside one line, by the mouse", [](ListingViewTest& t) { t.Press(1, 8); t.DragTo(1, 13); }, "RETLW"},
        {"backwards inside one line", [](ListingViewTest& t) { t.Press(1, 18); t.DragTo(1, 14); }, "0x7E"},
        {"across lines, by the mouse", [](ListingViewTest& t) { t.Press(0, 7); t.DragTo(2, 13); },
         "A   offset = 0\n        RETLW 0x7E  ;0  0111 1110\n        RETLW"},
        {"Shift+End", [](ListingViewTest& t) {
             t.Press(1, 20);
             t.Release();
             t.Keys({{Qt::Key_End, Qt::ShiftModifier}});
         }, ";0  0111 1110"},
        {"Shift+Down twice", [](ListingViewTest& t) {
             t.Press(0, 0);
             t.Release();
             t.Keys({{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}});
         }, " ;znak A   offset = 0\n        RETLW 0x7E  ;0  0111 1110\n"},
        {"Shift+Right and Shift+Left", [](ListingViewTest& t) {
             // Four steps right from column 2 select znak, and the step left gives one character
             // back: the selection's end moves while its start stays.
             t.Press(7, 2);
             t.Release();
             t.Keys({{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
                     {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
                     {Qt::Key_Left, Qt::ShiftModifier}});
         }, "zna"},
        {"a click, then Shift+click", [](ListingViewTest& t) {
             t.Press(6, 0);
             t.Release();
             t.Press(7, 7, Qt::ShiftModifier);
             t.Release();
         }, QString::fromUtf8(" \n ;znak ")},
        {"Shift+Ctrl+End from inside a line", [](ListingViewTest& t) {
             // Column 29 starts the last group of binary digits: the semicolon is at 20, the first
             // group at 24, and a space at 28.
             t.Press(5, 29);
             t.Release();
             t.Keys({{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}});
         }, QString::fromUtf8("1110\n \n ;znak č")},
        {"Ctrl+A", [](ListingViewTest& t) { t.Keys({{Qt::Key_A, Qt::ControlModifier}}); },
         QString::fromUtf8(" ;znak A   offset = 0\n        RETLW 0x7E  ;0  0111 1110\n        RETLW 0x11  ;1  0001 0001\n"
                           "        RETLW 0x11  ;2  0001 0001\n        RETLW 0x11  ;3  0001 0001\n"
                           "        RETLW 0x7E  ;4  0111 1110\n \n ;znak č")},
        {"a click without dragging", [](ListingViewTest& t) { t.Press(3, 4); t.Release(); }, ""},
    };
    for (const Case& c : cases) {
        Show(kCode);
        c.select(*this);
        EXPECT_EQ(view->SelectedText(), c.copied) << c.title;
        EXPECT_EQ(Copied(), c.copied) << c.title;
    }
}

TEST_F(ListingViewTest, ASelectionLooksAsInQtsView)
{
    Show(kCode);
    // Without the focus there is no blinking cursor, which could be on in one picture and off in
    // the other.
    view->clearFocus();
    const QImage unselected = Picture(*view);
    view->setFocus();
    Press(1, 9);
    DragTo(4, 13);
    QTextCursor cursor(designed->document());
    cursor.setPosition(designed->document()->findBlockByNumber(1).position() + 9);
    cursor.setPosition(designed->document()->findBlockByNumber(4).position() + 13, QTextCursor::KeepAnchor);
    designed->setTextCursor(cursor);
    view->clearFocus();
    designed->clearFocus();
    const QImage selected = Picture(*view);
    // Two views that showed no selection would match as well, so the selected picture must first
    // differ from the unselected one by more than 500 pixels.
    EXPECT_GT(Difference(selected, unselected).first, 500) << "the selection is drawn";
    const auto [differing, first] = Difference(selected, Picture(*designed));
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

TEST_F(ListingViewTest, HugeLinesAreShownCutAndCopiedWhole)
{
    // Two lines of 10485760 characters, one of letters and one of NUL bytes. What is shown stops
    // at 1000 characters and an ellipsis, with NUL as the visible symbol U+2400, while copying has
    // to give back the real characters.
    const Text huge(10 * 1024 * 1024, 'x');
    const Text nuls(10 * 1024 * 1024, '\0');
    Show("short\r\n" + huge + "\r\n" + nuls + "\r\nafter");
    EXPECT_EQ(view->ShownLine(1), QString(1000, 'x') + QChar(0x2026));
    EXPECT_EQ(view->ShownLine(2), QString(1000, QChar(0x2400)) + QChar(0x2026));
    EXPECT_EQ(view->ShownLine(3), "after");
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    const QString copied = Copied();
    // Four lines and three breaks: 5 + 1 + 10485760 + 1 + 10485760 + 1 + 5 = 20971533. The first
    // huge line starts at 6, the second at 7 plus the length of the first.
    ASSERT_EQ(copied.size(), 5 + 1 + huge.size() + 1 + nuls.size() + 1 + 5);
    EXPECT_EQ(copied.mid(6, static_cast<qsizetype>(huge.size())), QString(static_cast<qsizetype>(huge.size()), 'x'));
    EXPECT_EQ(copied.mid(7 + static_cast<qsizetype>(huge.size()), static_cast<qsizetype>(nuls.size())),
              QString(static_cast<qsizetype>(nuls.size()), QChar(0)));
    // The whole shown part of the cut line, with its ellipsis, stands for the whole line.
    Press(1, 0);
    Release();
    Press(2, 0, Qt::ShiftModifier);
    Release();
    EXPECT_EQ(view->SelectedText(), QString(static_cast<qsizetype>(huge.size()), 'x') + QChar::LineFeed);
}

TEST_F(ListingViewTest, WheelKeysAndScrollBarScrollAsInQtsView)
{
    Text text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Show(text);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), designed->verticalScrollBar()->maximum());
    EXPECT_EQ(view->verticalScrollBar()->pageStep(), designed->verticalScrollBar()->pageStep());
    // An angle delta of -120 is one notch down, by Qt's default three lines, hence the value 3.
    // The event goes straight to each viewport, so the position of the real pointer does not
    // matter.
    for (QWidget* target : {static_cast<QWidget*>(view->viewport()), static_cast<QWidget*>(designed->viewport())}) {
        QWheelEvent wheel(QPointF(50, 50), target->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    EXPECT_EQ(view->verticalScrollBar()->value(), 3);
    EXPECT_EQ(view->verticalScrollBar()->value(), designed->verticalScrollBar()->value());
    auto [differing, first] = Difference(Picture(*view), Picture(*designed));
    EXPECT_EQ(differing, 0) << "after the wheel, first at " << first.x() << "," << first.y();

    view->verticalScrollBar()->setValue(117);
    designed->verticalScrollBar()->setValue(117);
    std::tie(differing, first) = Difference(Picture(*view), Picture(*designed));
    EXPECT_EQ(differing, 0) << "moved by the bar, first at " << first.x() << "," << first.y();

    // The closing CR LF adds no line of its own, so the last of the 200 lines is 199. A page up
    // must take the cursor more than ten lines back and move the view with it.
    Keys({{Qt::Key_End, Qt::ControlModifier}});
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->CurrentLine(), 199u);
    Keys({{Qt::Key_PageUp, {}}});
    EXPECT_LT(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_LT(view->CurrentLine(), 199u - 10);
    Keys({{Qt::Key_Home, Qt::ControlModifier}});
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

TEST_F(ListingViewTest, AppendingShowsTheEndAsQtsViewScrolledThere)
{
    Text text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Show(text);
    // The tested view has to go to its end by itself, while Qt's view is moved there by hand.
    // Range, position and picture must then agree for 62 lines.
    listing.AppendAll(std::vector<Text>{"appended one", "appended two"});
    designed->appendPlainText("appended one\nappended two");
    designed->verticalScrollBar()->setValue(designed->verticalScrollBar()->maximum());
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), designed->verticalScrollBar()->maximum());
    const auto [differing, first] = Difference(Picture(*view), Picture(*designed));
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

TEST_F(ListingViewTest, AnEmptyListingThatFillsScrollsAsQtsView)
{
    // As the editor starts: the view is shown empty, and its first lines come later.
    Show("");
    // An empty text gives a listing of no lines, so these 60 are its first. They arrive in one
    // call, and the bar's range has to grow from nothing to its full size in a single change.
    std::vector<Text> lines;
    QStringList shown;
    for (int i = 0; i < 60; ++i) {
        lines.push_back("line " + std::to_string(i));
        shown << QString::fromStdString(lines.back());
    }
    listing.AppendAll(std::move(lines));
    designed->appendPlainText(shown.join(QChar::LineFeed));
    designed->verticalScrollBar()->setValue(designed->verticalScrollBar()->maximum());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), designed->verticalScrollBar()->maximum());
    EXPECT_EQ(view->verticalScrollBar()->pageStep(), designed->verticalScrollBar()->pageStep());
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    const auto [differing, first] = Difference(Picture(*view), Picture(*designed));
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

TEST_F(ListingViewTest, FollowsEveryChangeOfItsListing)
{
    Show("");
    listing.Append("");
    listing.Append("x");
    listing.Append("y\xE8");
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->SelectedText(), QString::fromUtf8("\nx\nyč"));
    // Removing x from inside the selection leaves the ends on their own lines. When the last line
    // goes too, one empty line remains and the selected text is empty.
    listing.RemoveAt(1);
    EXPECT_EQ(view->SelectedText(), QString::fromUtf8("\nyč"));
    listing.RemoveAt(1);
    EXPECT_EQ(view->SelectedText(), "");
    listing.SetText("one\r\ntwo\rthree");
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->CurrentLine(), 0u);
    view->SelectLines(1, 1);
    EXPECT_EQ(view->SelectedText(), "two");
    listing.RemoveAt(0);
    EXPECT_EQ(view->SelectedText(), "two");
    listing.ReplaceLines(0, {"2", "3"});
    EXPECT_EQ(view->SelectedText(), "2");
    listing.AppendAll(std::vector<Text>{"", "six", ""});
    view->SelectLines(3, 5);
    EXPECT_EQ(view->SelectedText(), "six\n");
    EXPECT_EQ(view->CurrentLine(), 4u);
    listing.Insert(0, "new");
    EXPECT_EQ(view->SelectedText(), "six\n");
    EXPECT_EQ(view->CurrentLine(), 5u);
    listing.Clear();
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

// A listing rewritten whole by one edit (renumbered) keeps the view where it was, its selection
// on the same lines, and looks as Qt's view of the new text scrolled there; a new listing starts
// at its top.
TEST_F(ListingViewTest, ALineListRewrittenWholeStaysInViewAndANewOneShowsItsTop)
{
    Text text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Show(text, ListingView::Wrap::None);
    view->SelectLines(150, 2);
    view->verticalScrollBar()->setValue(140);
    Text renumbered;
    for (int i = 1; i < 300; ++i)
        renumbered += "line " + std::to_string(i * 10) + "\r\n";
    listing.SetText(SplitText(renumbered), WholeChange::Rewrite);
    EXPECT_EQ(view->verticalScrollBar()->value(), 140);
    // Kept at its lines and columns, as when a few lines change.
    EXPECT_EQ(view->SelectedText(), "line 1510\nline 152");
    // The closing CR LF is cut off for Qt, whose view would show an empty line after it.
    designed->setPlainText(QString::fromLatin1(renumbered.substr(0, renumbered.size() - 2)).replace("\r\n", "\n"));
    QTextCursor cursor(designed->document());
    cursor.setPosition(designed->document()->findBlockByNumber(150).position());
    cursor.setPosition(designed->document()->findBlockByNumber(151).position() + 8, QTextCursor::KeepAnchor);
    designed->setTextCursor(cursor);
    designed->verticalScrollBar()->setValue(140);
    view->clearFocus();
    designed->clearFocus();
    const QImage ours = Picture(*view);
    const QImage theirs = Picture(*designed);
    auto [differing, first] = Difference(ours, theirs);
    if (differing > 0) {
        ours.save("/tmp/rewritten-ours.png");
        theirs.save("/tmp/rewritten-qt.png");
    }
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();

    // Rewritten shorter than where it stood: the view shows the end.
    listing.SetText(SplitText("a\r\nb\r\n"), WholeChange::Rewrite);
    // Position 140 does not exist in a listing of two lines, so the value has to come back to the
    // new maximum.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    // Without WholeChange::Rewrite the text counts as a new listing: the change that kept its
    // place above now sends the view to the top and drops the selection.
    listing.SetText(text);
    view->verticalScrollBar()->setValue(140);
    listing.SetText(renumbered);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view->HasSelection());
}

TEST_F(ListingViewTest, SelectLinesScrollsThemIntoView)
{
    Text text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Show(text);
    view->SelectLines(300, 7);
    EXPECT_EQ(view->SelectedText(), "line 300\nline 301\nline 302\nline 303\nline 304\nline 305\nline 306");
    const int top = view->verticalScrollBar()->value();
    EXPECT_LE(top, 300);
    EXPECT_GE(top + view->verticalScrollBar()->pageStep(), 307);
}

// Lines that wrap, not yet shown: the rows of those drawn above the selection move it down, so
// the view must count them before it scrolls, and count each learned line's rows on top of the
// rows of those before it.
TEST_F(ListingViewTest, SelectLinesScrollsWrappedLinesIntoView)
{
    Text text;
    for (int i = 0; i < 500; ++i)
        text += "        RETLW 0x49  ;" + std::to_string(2500000 + i) + "  0100 1001  two rows\r\n";
    Show(text);
    view->SelectLines(300, 7);
    // The viewport is taken without the frame and the scroll bars, so the highlight colour cannot
    // come from them. A row of pixels counts as highlighted if one of its pixels has the colour,
    // so letters drawn over it do no harm.
    QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = view->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int highlightedRows = 0;
    int lowest = -1;
    for (int y = 0; y < picture.height(); ++y) {
        bool highlighted = false;
        for (int x = 0; x < picture.width() && !highlighted; ++x)
            highlighted = picture.pixel(x, y) == highlight;
        if (highlighted) {
            ++highlightedRows;
            lowest = y;
        }
    }
    const int rowHeight = view->CursorRect().height();
    ASSERT_GT(rowHeight, 0);
    // Seven lines of two rows make 14, and one row is left as a margin. The selection must also
    // end within the last two row heights of the picture; a view that took each line for one row
    // would stop too early and leave the end below the screen.
    EXPECT_GE(highlightedRows, 13 * rowHeight) << "all 14 rows of the 7 lines are on screen";
    EXPECT_GE(lowest, picture.height() - 2 * rowHeight) << "the selection's end on the last row";
    EXPECT_EQ(view->SelectedText().count(QChar::LineFeed), 6);
}

// Lines inserted or removed above the screen and on it: what the view learned of each line (its
// layout and the rows it wraps into) moves with the line, so the view looks as a view made
// afresh for the changed listing that has learned every line too.
TEST_F(ListingViewTest, WhatItLearnedOfEachLineMovesWithTheLine)
{
    // A line is learned when it is painted, so the view is paged from top to bottom and painted at
    // each stop. The maximum is read after painting, as newly learned rows can raise it. setValue
    // cuts a value that is too large to the range, which brings the loop to its end.
    const auto learnEveryLine = [](ListingView& v) {
        QScrollBar* bar = v.verticalScrollBar();
        for (int top = 0;; top += bar->pageStep()) {
            bar->setValue(top);
            Picture(v);
            if (bar->value() >= bar->maximum())
                break;
        }
    };
    Text text;
    for (int i = 0; i < 80; ++i)
        text += i % 3 == 1 ? "long line " + std::to_string(i) + ", which takes more than one row of the view\r\n"
                           : "line " + std::to_string(i) + "\r\n";
    Show(text);
    designed->hide();
    view->clearFocus();  // no blinking cursor between the two pictures
    learnEveryLine(*view);
    view->verticalScrollBar()->setValue(30);
    Picture(*view);
    struct Step {
        const char* title;
        std::function<void(LineList&)> change;
    };
    const std::vector<Step> steps{
        {"lines inserted above the screen", [](LineList& l) { l.Insert(4, "new a"); l.Insert(4, "new b"); }},
        {"a wrapped line removed above the screen", [](LineList& l) { l.RemoveAt(7); }},
        {"a line removed above the screen", [](LineList& l) { l.RemoveAt(0); }},
        {"a line inserted on the screen", [](LineList& l) { l.Insert(30, "new c"); }},
        {"a wrapped line removed on the screen", [](LineList& l) { l.RemoveAt(31); }},
        {"a line removed on the screen", [](LineList& l) { l.RemoveAt(33); }},
    };
    for (const Step& step : steps) {
        step.change(listing);
        LineList afresh;
        afresh.SetText(listing.GetText());
        ListingView fresh(afresh, ListingView::Wrap::Lines, nullptr);
        fresh.setFont(ViewFont());
        fresh.setGeometry(view->geometry());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        learnEveryLine(fresh);
        // The maximum follows from the rows of the lines, so a row count lost or kept twice shows
        // here before the pictures are compared. Equal maxima also let both views stand at the
        // same value.
        ASSERT_EQ(fresh.verticalScrollBar()->maximum(), view->verticalScrollBar()->maximum()) << step.title;
        fresh.verticalScrollBar()->setValue(view->verticalScrollBar()->value());
        const auto [differing, first] = Difference(Picture(*view), Picture(fresh));
        EXPECT_EQ(differing, 0) << step.title << ": first at " << first.x() << "," << first.y();
    }
}

// Where each position is drawn, and the position found at that point, agree with each other
// and, to the pixel, with Qt's view of the same text.
TEST_F(ListingViewTest, EveryPositionIsFoundWhereItIsDrawn)
{
    for (const ListingView::Wrap wrap : {ListingView::Wrap::Lines, ListingView::Wrap::None}) {
        Show(kCode, wrap);
        for (std::size_t line = 0; line < listing.Count(); ++line) {
            ASSERT_EQ(view->ShownLength(line), view->ShownLine(line).size());
            for (int column = 0; column <= view->ShownLength(line); ++column) {
                const ListingView::Position position{line, column};
                const QRect drawn = view->PositionRect(position);
                // Qt's view rounds where this view cuts a fraction of a pixel off.
                const QPoint qts = PointOf(static_cast<int>(line), column);
                EXPECT_LE(std::abs(drawn.center().x() - qts.x()), 1) << line << ":" << column;
                EXPECT_EQ(drawn.center().y(), qts.y()) << line << ":" << column;
                // The way back: the middle of the drawn place must lead to the same line and
                // column, so that a click lands where the cursor is drawn.
                EXPECT_EQ(view->PositionAt(drawn.center()), position) << line << ":" << column;
            }
        }
    }
}

TEST_F(ListingViewTest, DoubleClickAndEnterActivateTheLine)
{
    Show(kCode);
    std::vector<std::size_t> activated;
    QObject::connect(view.get(), &ListingView::LineActivated, [&](std::size_t line) { activated.push_back(line); });
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOf(3, 10));
    EXPECT_EQ(view->SelectedText(), "RETLW");
    Keys({{Qt::Key_Down, {}}, {Qt::Key_Return, {}}, {Qt::Key_Up, {}}, {Qt::Key_Up, {}}, {Qt::Key_Enter, Qt::KeypadModifier}});
    EXPECT_EQ(activated, (std::vector<std::size_t>{3, 4, 2}));
}

TEST_F(ListingViewTest, TheContextMenuCopiesSelectsAllAndEndsWithAddedCommands)
{
    Show(kCode);
    QAction extra("Extra");
    view->AddContextAction(&extra);
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
    QStringList texts;
    // An action's text may carry its shortcut after a tab, so just the part before it is compared.
    // The expected names are looked up in Qt's own translation context, which keeps the test
    // independent of the language.
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text().section(QChar::Tabulation, 0, 0));
    EXPECT_EQ(texts, (QStringList{QCoreApplication::translate("QWidgetTextControl", "&Copy"), "-",
                                  QCoreApplication::translate("QWidgetTextControl", "Select All"), "-", "Extra"}));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled()) << "nothing is selected";
    // Action 2 is Select All, after Copy and a separator. The menu is then made again, and as
    // there is a selection now, the new one must offer Copy.
    menu->actions().at(2)->trigger();
    menu.reset(view->CreateContextMenu(nullptr));
    ASSERT_TRUE(menu->actions().at(0)->isEnabled());
    QApplication::clipboard()->clear();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), view->SelectedText());
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QString::fromUtf8(";znak č")));
}

// What the window system was last given to show: a view that moves what stays when it
// scrolls and repaints only what changed must show what painting it whole would.
QImage OnScreen(QWidget& widget)
{
    // A paint that learns a line's width sets the bar's range for the next one.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    // grabWindow reads the pixels already on the screen, whereas the widget's own grab in Picture
    // makes it paint itself whole.
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ListingViewTest, WhatIsOnScreenAfterEachChangeIsWhatAWholePaintDraws)
{
    struct Step {
        const char* title;
        std::function<void(ListingViewTest&)> change;
    };
    const auto wheel = [](ListingViewTest& t, int delta) {
        QWidget* target = t.view->viewport();
        QWheelEvent event(QPointF(50, 50), target->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    const auto glyph = [](ListingViewTest& t, const std::string& name) {
        t.listing.AppendAll(std::vector<Text>{" ;znak " + name, "        RETLW 0x7E  ;0  0111 1110",
                                              "        RETLW 0x11  ;1  0001 0001", "        RETLW 0x11  ;2  0001 0001",
                                              "        RETLW 0x11  ;3  0001 0001", "        RETLW 0x7E  ;4  0111 1110",
                                              " "});
    };
    // The last index is taken from Count anew for each line. The listing must hold at least that
    // many lines, since Count() - 1 wraps around at zero.
    const auto removeLast = [](ListingViewTest& t, int count) {
        for (int i = 0; i < count; ++i)
            t.listing.RemoveAt(t.listing.Count() - 1);
    };
    // The steps share one view and listing per wrap mode, so each starts from what the one before
    // left. The listing begins with one line, has 36 after the first five glyphs of seven lines,
    // and 4236 once 600 more have come.
    const std::vector<Step> steps{
        {"a line appended while the view is not full", [](ListingViewTest& t) { t.listing.Append("OFFSET_B   EQU   0x05  ;5"); }},
        {"the last line removed while the view is not full", [=](ListingViewTest& t) { removeLast(t, 1); }},
        {"the view filled, following the end", [=](ListingViewTest& t) {
             for (int i = 0; i < 5; ++i)
                 glyph(t, "G" + std::to_string(i));
         }},
        {"a glyph appended, the slider moving", [=](ListingViewTest& t) { glyph(t, "X"); }},
        {"the glyph's lines removed one by one", [=](ListingViewTest& t) { removeLast(t, 7); }},
        {"many glyphs, the slider small", [=](ListingViewTest& t) {
             // With 4200 more lines a page is a tiny share of the listing, so seven further lines
             // hardly change the slider. The steps thus meet both a slider that moves and one that
             // stays.
             for (int i = 0; i < 600; ++i)
                 glyph(t, "H" + std::to_string(i));
         }},
        {"a glyph appended, the slider staying", [=](ListingViewTest& t) { glyph(t, "Y"); }},
        {"and removed", [=](ListingViewTest& t) { removeLast(t, 7); }},
        {"a line wider than the view", [](ListingViewTest& t) { t.listing.Append(std::string(120, 'W') + " end"); }},
        {"and removed", [=](ListingViewTest& t) { removeLast(t, 1); }},
        {"the wheel, down", [=](ListingViewTest& t) { wheel(t, 120); }},
        {"the wheel, up", [=](ListingViewTest& t) { wheel(t, -120); }},
        {"a line removed while scrolled up", [=](ListingViewTest& t) { removeLast(t, 1); }},
        {"the scroll bar, a little", [](ListingViewTest& t) {
             t.view->verticalScrollBar()->setValue(t.view->verticalScrollBar()->value() - 5);
         }},
        {"the scroll bar, far", [](ListingViewTest& t) { t.view->verticalScrollBar()->setValue(100); }},
        {"a page down", [](ListingViewTest& t) { t.Keys({{Qt::Key_PageDown, {}}}); }},
        {"lines selected elsewhere", [](ListingViewTest& t) { t.view->SelectLines(2000, 7); }},
        {"the same lines selected again", [](ListingViewTest& t) { t.view->SelectLines(2000, 7); }},
        {"the selected lines replaced by others as long", [](ListingViewTest& t) {
             t.listing.ReplaceLines(2001, {"        RETLW 0x7F  ;0  0111 1111", "        RETLW 0x01  ;1  0000 0001"});
         }},
        {"lines overlapping them selected", [](ListingViewTest& t) { t.view->SelectLines(2004, 7); }},
        {"lines replaced by longer ones", [](ListingViewTest& t) {
             t.listing.ReplaceLines(2005, {std::string(90, 'L') + " end", "x"});
         }},
        {"the long line and others selected", [](ListingViewTest& t) { t.view->SelectLines(2003, 3); }},
        {"a glyph appended after the selection", [=](ListingViewTest& t) { glyph(t, "Z"); }},
        {"the top", [](ListingViewTest& t) { t.Keys({{Qt::Key_Home, Qt::ControlModifier}}); }},
        {"the first line removed", [](ListingViewTest& t) { t.listing.RemoveAt(0); }},
        {"the end", [](ListingViewTest& t) { t.Keys({{Qt::Key_End, Qt::ControlModifier}}); }},
    };
    for (const ListingView::Wrap wrap : {ListingView::Wrap::Lines, ListingView::Wrap::None}) {
        Show("OFFSET_A   EQU   0x00  ;0\r\n", wrap);
        designed->hide();  // on an X server it would cover the view
        view->clearFocus();  // no blinking cursor between the two pictures
        for (const Step& step : steps) {
            step.change(*this);
            // The screen is read before Picture paints, so the whole paint can have no part in the
            // image it is compared with.
            const QImage shown = OnScreen(*view);
            const QImage whole = Picture(*view);
            ASSERT_EQ(shown.size(), whole.size()) << step.title;
            const auto [differing, first] = Difference(shown, whole);
            if (differing > 0) {
                shown.save(QString("/tmp/on-screen-%1-shown.png").arg(int(wrap)));
                whole.save(QString("/tmp/on-screen-%1-whole.png").arg(int(wrap)));
            }
            ASSERT_EQ(differing, 0) << (wrap == ListingView::Wrap::Lines ? "wrapping view, " : "view, ") << step.title
                                    << ": first at " << first.x() << "," << first.y();
        }
    }
}

using ListingWindowTest = test::WindowTest;

TEST_F(ListingWindowTest, GenerujScrollsBothViewsToTheNewGlyph)
{
    // Sixty glyphs are made through the state, not the window, to make both listings longer than
    // their views. The offset is set back to 0 each time, so it does not climb by five per glyph.
    for (int glyph = 0; glyph < 60; ++glyph) {
        window->State().SetCurrentOffset(0);
        window->State().GenerateGlyph("G" + std::to_string(glyph));
    }
    // Both views are put at the top. Otherwise they might already stand at the end, and the check
    // after the click would prove nothing.
    for (const char* name : {"MemoKod", "MemoOffset"})
        Find<ListingView>(name)->verticalScrollBar()->setValue(0);
    window->State().SetCurrentOffset(0);
    TypeInto("Edit_znak", "Z");
    Click("Button_generuj");
    for (const char* name : {"MemoKod", "MemoOffset"}) {
        const QScrollBar* bar = Find<ListingView>(name)->verticalScrollBar();
        // With a maximum of 0 the value would equal it without any scrolling, so there must first
        // be something to scroll.
        EXPECT_GT(bar->maximum(), 0) << name;
        EXPECT_EQ(bar->value(), bar->maximum()) << name;
    }
    EXPECT_EQ(ViewLines("MemoOffset").back(), "OFFSET_Z   EQU   0x00  ;0");
}

}  // namespace
}  // namespace pemra
