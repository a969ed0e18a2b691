// "Súbor → Uložiť" (Ctrl+S) writes the pair the editor has in place; "Uložiť ako…"
// (Ctrl+Shift+S) and the button "Ulož do súboru" ask for a file.
#include "modal_boxes.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QTest>

namespace pemra::test {
namespace {

// The code half of a pair with the one glyph A, compared byte for byte, so the CRLF ends and the
// lone space in the last line count.
constexpr char kCodeA[] = " ;znak A   offset = 0\r\n"
                          "        RETLW 0x7E  ;0  0111 1110\r\n"
                          "        RETLW 0x11  ;1  0001 0001\r\n"
                          "        RETLW 0x11  ;2  0001 0001\r\n"
                          "        RETLW 0x11  ;3  0001 0001\r\n"
                          "        RETLW 0x7E  ;4  0111 1110\r\n"
                          " \r\n";
constexpr char kOffsetsA[] = "OFFSET_A   EQU   0x00  ;0\r\n";
// A's five RETLW lines take offsets 0 to 4, so a glyph generated after it starts at 5.
constexpr char kOffsetsAB[] = "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5\r\n";

class SaveInPlaceTest : public WindowTest {
protected:
    // The pair is only put on disk here. Each test opens it itself, which lets the window also be
    // tried without a pair.
    void SetUp() override
    {
        WindowTest::SetUp();
        WriteBytes(folder / "font.kod", kCodeA);
        WriteBytes(folder / "font.kod.off", kOffsetsA);
    }

    QString Code() const { return QString::fromStdString((folder / "font.kod").string()); }

    // The command of the menu bar with exactly this text (its mnemonic aside).
    QAction* Command(const QString& text) const
    {
        // Qt keeps the mnemonic's "&" in the action's text, so it is removed first. The whole text
        // is compared because "Uložiť" is also the start of "Uložiť ako…".
        for (QAction* action : window->findChildren<QAction*>()) {
            if (QString(action->text()).remove('&') == text)
                return action;
        }
        // ADD_FAILURE does not end the test, so a caller has to check for null before it uses the
        // action.
        ADD_FAILURE() << "no command " << text.toStdString();
        return nullptr;
    }

    // One more glyph, B, after the pair's A.
    void AddGlyphB()
    {
        // Call this after OpenPair: B gets offset 5, as in kOffsetsAB, only because the running
        // offset goes on from the loaded A.
        DrawPattern(PatternOf({0, 1, 2}));
        TypeInto("Edit_znak", "B");
        Click("Button_generuj");
        ASSERT_TRUE(window->HasUnsavedGlyphs());
    }

    // Another program writes the code file, in a process of its own.
    void AnotherProgramWrites()
    {
        QProcess shell;
        shell.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
        // The pause puts some 20 ms between the load and this write. The doubled backslashes leave
        // \r\n for the shell's printf to turn into a CRLF. The file name is relative, hence the
        // working directory set above.
        shell.start("/bin/sh", {"-c", "sleep 0.02; printf ' ;znak Z   offset = 0\\r\\n' > font.kod"});
        // The write has to be finished before the test saves, or the save could still meet the
        // unchanged file.
        ASSERT_TRUE(shell.waitForFinished(10000));
        ASSERT_EQ(shell.exitCode(), 0);
    }

    TempFolder folder;
};

TEST_F(SaveInPlaceTest, TheCommandsAreUlozitAndUlozitAkoWithTheirShortcuts)
{
    QAction* save = Command(QString::fromUtf8("Uložiť"));
    QAction* saveAs = Command(QString::fromUtf8("Uložiť ako…"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(saveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(Find<QPushButton>("Button_do_suboru")->text(), QString::fromUtf8("Ulož do súboru"));
}

TEST_F(SaveInPlaceTest, ThePairJustLoadedIsSavedInPlaceWithoutAQuestion)
{
    window->OpenPair(Code());
    AddGlyphB();
    ModalBoxes boxes;
    // A dialog here is already a failure, but it is still rejected: a modal dialog left open would
    // hold up the key click below and the test would hang.
    boxes.OnOtherDialog([](QWidget* dialog) {
        ADD_FAILURE() << "a dialog: " << dialog->metaObject()->className();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts().join(" / ").toStdString();
    // The offsets show that B was added behind A in the same pair, at offset 5.
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), kOffsetsAB);
    EXPECT_FALSE(window->HasUnsavedGlyphs());

    // Saved: the next save in place asks nothing either, its own write not counting as another's.
    TypeInto("Edit_znak", "C");
    Click("Button_generuj");
    QAction* save = Command(QString::fromUtf8("Uložiť"));
    ASSERT_NE(save, nullptr);
    // Triggered through the action this time, so both the shortcut and the menu command are seen
    // to save in place.
    save->trigger();
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts().join(" / ").toStdString();
    EXPECT_NE(ReadBytes(folder / "font.kod.off").find("OFFSET_C"), std::string::npos);
}

// One answer to the question about the changed file and what follows from it: whether the pair is
// overwritten, and whether the file dialog opens. "Uložiť ako…" counts as not written because the
// test rejects the dialog it leads to.
struct ChangedCase {
    const char* answer;
    bool written;
    bool dialog;
};

class SaveInPlaceChangedTest : public SaveInPlaceTest, public testing::WithParamInterface<ChangedCase> {};

// The pair is loaded, then changed both in the window and on disk, so Ctrl+S has something to save
// and something to lose. One question must come, and its answer alone decides which of the two
// survives.
TEST_P(SaveInPlaceChangedTest, AFileAnotherProgramChangedIsNamedAndAskedAbout)
{
    const ChangedCase& c = GetParam();
    window->OpenPair(Code());
    AddGlyphB();
    AnotherProgramWrites();
    // Read after the other program's write: where nothing is saved, the file must still hold these
    // bytes and not those of kCodeA.
    const std::string theirs = ReadBytes(folder / "font.kod");

    ModalBoxes boxes({QString::fromUtf8(c.answer)});
    int dialogs = 0;
    // Rejecting the file dialog stands for a user who changes their mind, so after "Uložiť ako…"
    // both files and the unsaved state must be as before.
    boxes.OnOtherDialog([&](QWidget* dialog) {
        ++dialogs;
        EXPECT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const SeenBox& box = boxes.Seen()[0];
    // The closing quote right after the name matters: without it, a box naming only font.kod.off
    // would match as well.
    EXPECT_TRUE(box.text.contains(QString::fromUtf8("„font.kod“"))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QString::fromUtf8("font.kod.off"))) << "the offsets did not change";
    QStringList buttons = box.buttons;  // in the platform's order
    // Sorted, the labels can be compared with a fixed list whatever order the platform's style
    // gives them.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8("Prepísať"), QString::fromUtf8("Uložiť ako…"),
                                     QString::fromUtf8("Zrušiť")}))
        << box.buttons.join(' ').toStdString();
    EXPECT_EQ(dialogs, c.dialog ? 1 : 0) << c.answer;
    if (c.written) {
        EXPECT_EQ(ReadBytes(folder / "font.kod.off"), kOffsetsAB) << c.answer;
        EXPECT_FALSE(window->HasUnsavedGlyphs()) << c.answer;
    } else {
        EXPECT_EQ(ReadBytes(folder / "font.kod"), theirs) << c.answer;
        // The offsets file was not touched by the other program either, so it must still list A
        // alone.
        EXPECT_EQ(ReadBytes(folder / "font.kod.off"), kOffsetsA) << c.answer;
        EXPECT_TRUE(window->HasUnsavedGlyphs()) << c.answer;
    }
}

// Each answer runs as a test of its own, with a fresh window and folder, so an overwritten pair
// does not reach the next case.
INSTANTIATE_TEST_SUITE_P(Answers, SaveInPlaceChangedTest,
                         testing::Values(ChangedCase{"Prepísať", true, false},
                                         ChangedCase{"Uložiť ako…", false, true},
                                         ChangedCase{"Zrušiť", false, false}));

// No glyph is generated here, so the dialog has to come even when there is no unsaved work.
TEST_F(SaveInPlaceTest, WithoutAPairAndAsUlozitAkoTheSaveAsksForAFile)
{
    struct Road {
        const char* what;
        bool loaded;
        std::function<void()> save;
    };
    // The roads share one window, so the order counts: the one without a pair has to be first,
    // because a pair once opened stays with the window.
    const Road roads[] = {
        {"Ctrl+S without a pair", false,
         [this] { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); }},
        {"Ctrl+Shift+S with the pair loaded", true,
         [this] { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"the button with the pair loaded", true, [this] { Click("Button_do_suboru"); }},
    };
    for (const Road& road : roads) {
        // Names the road in each failure message below, including those from inside the helpers.
        SCOPED_TRACE(road.what);
        if (road.loaded)
            window->OpenPair(Code());
        ModalBoxes boxes;
        QStringList dialogs;
        boxes.OnOtherDialog([&](QWidget* dialog) {
            // Collecting the names checks two things in one comparison: that exactly one dialog
            // opened, and that it was the save dialog.
            dialogs << dialog->objectName();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        // Active again, as after the last road's dialog closed.
        QApplication::setActiveWindow(window.get());
        road.save();
        EXPECT_EQ(dialogs, QStringList{"SaveDialog1"});
        EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts().join(" / ").toStdString();
        // kCodeA is right for the road without a pair too, since SetUp has put the files there
        // although the window has not opened them.
        EXPECT_EQ(ReadBytes(folder / "font.kod"), kCodeA) << "nothing written";
    }
}

}  // namespace
}  // namespace pemra::test
