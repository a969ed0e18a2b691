// The editor by keys alone: a glyph drawn, named, generated, saved in place and the editor
// closed; and where the focus goes after a notice.
#include "modal_boxes.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QApplication>
#include <QTest>

namespace pemra::test {
namespace {

// Sends each key to the widget that holds the focus at that moment, so a key that moves the focus
// also decides where the next one goes.
class KeyboardAccessTest : public WindowTest {
protected:
    QWidget* Focused() const
    {
        // Asks the window and not the application, so the answer does not depend on the window
        // being active. A missing focus is recorded as a failure but still returned as null, which
        // TabTo allows for.
        QWidget* focus = window->focusWidget();
        EXPECT_NE(focus, nullptr);
        return focus;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focused(), key, modifiers);
        // Lets queued work finish, so that the next key sees the focus and state this one led to.
        QApplication::processEvents();
    }
    // Tab until the control has the focus; false when it never comes.
    bool TabTo(const char* name)
    {
        // The limit ends the walk if Tab circles without meeting the control. The name is compared
        // before Tab is pressed, so a control already in focus gets no key.
        for (int presses = 0; presses < 80; ++presses) {
            if (Focused() && Focused()->objectName() == QLatin1String(name))
                return true;
            Press(Qt::Key_Tab);
        }
        return false;
    }

    TempFolder folder;
};

TEST_F(KeyboardAccessTest, AGlyphIsMadeGeneratedSavedInPlaceAndTheEditorClosedByKeysAlone)
{
    // Glyph A fills offsets 0 to 4, so the next glyph generated has to start at 5.
    WriteBytes(folder / "font.kod", " ;znak A   offset = 0\r\n"
                                    "        RETLW 0x7E  ;0  0111 1110\r\n"
                                    "        RETLW 0x11  ;1  0001 0001\r\n"
                                    "        RETLW 0x11  ;2  0001 0001\r\n"
                                    "        RETLW 0x11  ;3  0001 0001\r\n"
                                    "        RETLW 0x7E  ;4  0111 1110\r\n"
                                    " \r\n");
    WriteBytes(folder / "font.kod.off", "OFFSET_A   EQU   0x00  ;0\r\n");
    // Opened from the command line.
    window->OpenPair(QString::fromStdString((folder / "font.kod").string()));
    ModalBoxes boxes;
    // Nothing from here on should open a dialog. One that does is reported and rejected, so that
    // its modal loop ends and the test can go on.
    boxes.OnOtherDialog([](QWidget* dialog) {
        ADD_FAILURE() << "a dialog: " << dialog->metaObject()->className();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    window->activateWindow();
    Find<QWidget>("CheckBox1")->setFocus();

    // The top row's first two dots and the column's second: Space, Right, Space, Left, Down, Space.
    Press(Qt::Key_Space);
    // Right moves a whole column, from cell 0 to cell 8. Left then returns to 0 and Down goes to
    // 1, which gives the three cells compared below.
    Press(Qt::Key_Right);
    Press(Qt::Key_Space);
    Press(Qt::Key_Left);
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    EXPECT_EQ(BoxesPattern(), PatternOf({0, 8, 1}));

    ASSERT_TRUE(TabTo("Edit_znak"));
    QTest::keyClicks(Focused(), "B");
    // Return in the name field generates the glyph, with no trip to the button.
    Press(Qt::Key_Return);
    EXPECT_TRUE(ViewLines("MemoOffset").contains("OFFSET_B   EQU   0x05  ;5"))
        << ViewLines("MemoOffset").join(" / ").toStdString();

    Press(Qt::Key_S, Qt::ControlModifier);
    // The whole file is compared, which shows that the line of A is kept and B is added once,
    // after it.
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5\r\n");
    // The first column has its top two dots on, cells 0 and 1. The top dot is the lowest bit, so
    // the byte is 0x03.
    EXPECT_NE(ReadBytes(folder / "font.kod").find(" ;znak B   offset = 5\r\n        RETLW 0x03"), std::string::npos)
        << ReadBytes(folder / "font.kod");

    // The save has just covered the new glyph, so closing must not raise the question about
    // unsaved work.
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible()) << "Ctrl+Q closes the saved editor";
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts().join(" / ").toStdString();
}

struct NoticeCase {
    const char* what;
    const char* earlierName;  // generated first, or null
    const char* name;
    const char* field;  // typed into by keys
    const char* pressed;  // the control the key press goes to, or null for the field itself
    const char* focusAfter;
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class NoticeFocusTest : public KeyboardAccessTest, public testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeFocusTest, TheFocusGoesToTheFieldTheNoticeIsAbout)
{
    const NoticeCase& c = GetParam();
    // Generated before the box watcher below exists, so that only the notice under test is
    // counted.
    if (c.earlierName) {
        TypeInto("Edit_znak", QString::fromUtf8(c.earlierName));
        Click("Button_generuj");
    }
    window->activateWindow();
    ModalBoxes boxes;
    auto* field = Find<QLineEdit>(c.field);
    field->setFocus();
    // With everything selected, the first key replaces the old content: in the repeated name case
    // typing "A" over "A" leaves "A", not "AA".
    field->selectAll();
    // An empty name has no characters to type, so Delete clears the selection instead. Other names
    // are sent as the text of the key event, because keyClicks goes through Latin-1, which has no
    // "ж".
    if (c.name[0] == '\0')
        Press(Qt::Key_Delete);
    else
        for (const QChar character : QString::fromUtf8(c.name))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
    // The focus is moved away to the button first, so finding it in the field afterwards shows
    // that the notice brought it back.
    if (c.pressed) {
        Find<QWidget>(c.pressed)->setFocus();
        Press(Qt::Key_Space);
    }
    // The typing loop handles no queued events itself, so in the case without a button this is
    // where anything the typing has queued gets delivered.
    QApplication::processEvents();
    ASSERT_EQ(boxes.Seen().size(), 1u) << c.what;
    EXPECT_EQ(Focused()->objectName().toStdString(), c.focusAfter) << c.what;
}

// The offset case names no button: typing the "x" must be enough to bring up the notice.
INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeFocusTest,
    testing::Values(NoticeCase{"empty name", nullptr, "", "Edit_znak", "Button_generuj", "Edit_znak"},
                    NoticeCase{"repeated name", "A", "A", "Edit_znak", "Button_generuj", "Edit_znak"},
                    NoticeCase{"name not in Windows-1250", nullptr, "ж", "Edit_znak", "Button_generuj", "Edit_znak"},
                    NoticeCase{"offset not a number", nullptr, "x", "Edit_offset", nullptr, "Edit_offset"}));

}  // namespace
}  // namespace pemra::test

namespace pemra::test {
namespace {

// Ctrl+Z anywhere takes back the step the menu names; typing in the name field is such a step,
// consecutive typing one step.
TEST_F(KeyboardAccessTest, TypingTheNameIsOneStepOfTheHistoryAndCtrlZInTheFieldTakesBackTheMenusStep)
{
    // Menu shortcuts act only in the active window, so Ctrl+Z would not reach the history without
    // this.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    auto* field = Find<QLineEdit>("Edit_znak");
    QAction* undo = MenuAction(QString::fromUtf8("Späť"));
    ASSERT_NE(undo, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "AB");
    EXPECT_EQ(window->History().count(), 1) << "two keys, one step";
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Späť: Písanie názvu"));

    ClickCell(3);
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Späť: Zapni bod"));
    field->setFocus();
    // A line edit has an undo of its own for Ctrl+Z. The key is sent to the field on purpose, to
    // show that the window's history gets it first.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(CellBox(3)->isChecked()) << "the dot, the step the menu named, is taken back";
    EXPECT_EQ(field->text(), "AB") << "not the field's own typing";
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Späť: Písanie názvu"));

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "") << "the typing, as one step";
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "AB");

    // Typing after another step starts a step of its own.
    ClickCell(4);
    field->setFocus();
    // Puts the cursor after "AB" with nothing selected, so that "C" is added to the name and does
    // not replace it.
    field->end(false);
    QTest::keyClicks(field, "C");
    // Taken after the typing. Undo only moves the position in the stack, so the count must be the
    // same at the end, with the step for "C" still there to redo.
    const int steps = window->History().count();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "AB");
    // The dot was set before "C" was typed, so it must survive. Had the "C" been merged with the
    // earlier typing, undo would not have stopped at "AB".
    EXPECT_TRUE(CellBox(4)->isChecked());
    EXPECT_EQ(window->History().count(), steps);
}

}  // namespace
}  // namespace pemra::test
