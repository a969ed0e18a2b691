// The file dialogs as a user meets them: where they start, the questions around them, the
// recent pairs, and that nothing of a dialog is left behind once it has closed.
#include "file_dialogs.h"
#include "modal_boxes.h"
#include "recent_pairs.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <memory>

#include <sys/stat.h>

namespace pemra::test {
namespace {

// The buttons as the boxes show them, without their mnemonic marks.
const QString kSaveFirst = QString::fromUtf8("Uložiť…");
const QString kDiscard = QString::fromUtf8("Neukladať");
const QString kCancel = QString::fromUtf8("Zrušiť");
const QString kYes = QString::fromUtf8("Áno");
const QString kNo = QString::fromUtf8("Nie");

// The smallest pair the tests load: one glyph B at offset 0. Loading it puts the editor's offset
// at 5, since a glyph takes five bytes. The line ends are CR LF in the files, while the expected
// view lines carry none.
const std::string kPairCode = " ;znak B   offset = 0\r\n";
const std::string kPairOffsets = "OFFSET_B   EQU   0x00  ;0\r\n";

// Button order follows the platform's conventions.
QStringList Sorted(QStringList texts)
{
    // The list came by value, so the caller's own order stays as it was. Both sides of a
    // comparison have to go through here.
    texts.sort();
    return texts;
}

// What a file dialog showed at the moment it came up, before the test answered it.
struct SeenDialog {
    QString name;
    QString directory;
    // The file the dialog offers by itself, with its full path.
    QStringList selected;
};

// Adds to the window fixture a folder for the pairs and a record of the file dialogs. A test with
// several rounds has to clear that record itself, because RestartEditor replaces only the window.
class FileDialogsTest : public WindowTest {
protected:
    // Answers the coming file dialogs in turn: each with its file (typed into the name field,
    // then Enter), or cancels it for an empty one or when none is left.
    void AnswerDialogs(ModalBoxes& boxes, QStringList files)
    {
        // The handler runs long after this call has returned and takes one file off the list per
        // dialog. The shared pointer keeps the list alive for it, and a copy of the handler would
        // go on with the same list.
        auto queue = std::make_shared<QStringList>(std::move(files));
        boxes.OnOtherDialog([this, queue](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // A failed ASSERT leaves only this handler, not the test that opened the dialog.
            ASSERT_NE(dialog, nullptr);
            // Recorded before the answer, because changing the folder and typing a name below
            // would change both values.
            dialogs.push_back({dialog->objectName(), dialog->directory().absolutePath(), dialog->selectedFiles()});
            // An exhausted list gives an empty name, so a dialog that comes back after a refused
            // replacement is cancelled and cannot keep the test waiting.
            const QString file = queue->isEmpty() ? QString() : queue->takeFirst();
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            // With the dialog moved to the file's folder first, the bare file name is enough in
            // the name field.
            dialog->setDirectory(QFileInfo(file).absolutePath());
            // The object name of the line edit inside Qt's own file dialog. A native platform
            // dialog has no such child, and the check below would then fail.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // The field may already hold the name the dialog offers, and the keys would be added
            // to it.
            name->clear();
            QTest::keyClicks(name, QFileInfo(file).fileName());
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

    // Generates from the grid as it stands. In a fresh editor the name A gives the listing line
    // for offset 0 that the tests look for, and leaves the glyph unsaved.
    void GenerateGlyph(const char* name)
    {
        TypeInto("Edit_znak", QString::fromLatin1(name));
        Click("Button_generuj");
    }

    QString InFolder(const char* name) const { return QString::fromStdString((folder / name).string()); }
    QString Folder() const { return QString::fromStdString(folder.Path().string()); }
    // The offset file's name is the whole code file name with .off after it: font.kod goes with
    // font.kod.off.
    void WritePair(const char* codeFile)
    {
        WriteBytes(folder / codeFile, kPairCode);
        WriteBytes(folder / (std::string(codeFile) + ".off"), kPairOffsets);
    }

    // A new run of the editor: a fresh window with the same settings.
    void RestartEditor()
    {
        // The old window goes before the new one is set up. Pointers into it, such as a menu found
        // earlier, are dead from here on.
        window.reset();
        SetUpWindow();
    }

    // Describes each visible top-level widget by its class and object name. Popups are top-level
    // widgets too, so a completion list left open would be in the result.
    QStringList VisibleTopLevels() const
    {
        QStringList visible;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Closed dialogs and menus may live on hidden, and only what the user can see counts
            // here.
            if (widget->isVisible())
                visible << QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName();
        }
        return visible;
    }

    TempFolder folder;
    std::vector<SeenDialog> dialogs;
};

// The completion list of the name field is a popup window; left open, it would swallow the
// next click. Keys and the click go the way the platform delivers them, through the windows.
TEST_F(FileDialogsTest, ATypedPathLeavesNoWindowButTheEditorAndTheNextClickCounts)
{
    // The name typed is one the folder holds, so that its completion list is open at Enter.
    for (const char* button : {"Button_zo_suboru", "Button_do_suboru"}) {
        // Each round needs an editor without glyphs and with an empty grid: the save then writes
        // an empty listing, and one click is enough to check the box.
        RestartEditor();
        WritePair("font.kod");
        ModalBoxes boxes({kYes});  // saving replaces the pair
        bool completionShown = false;
        // AnswerDialogs is not used here, because it sends its keys straight to the name field and
        // so passes by an open completion popup.
        boxes.OnOtherDialog([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // Keys sent to a window reach the widget that has its focus, so the field must have it
            // before the first key.
            name->setFocus();
            name->clear();
            // The whole path is typed, so the completion has to find the folder from the text
            // alone.
            for (const QChar ch : InFolder("font.kod"))
                QTest::keyClick(dialog->windowHandle(), ch.toLatin1());
            // The list opens only after the folder has been read, some time after the last key.
            // The result is kept and checked once the dialog has closed.
            completionShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
            // An open popup takes the keyboard, so a real Enter would arrive at its window.
            // Without one it goes to the dialog.
            QWindow* keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->windowHandle()
                                                              : dialog->windowHandle();
            QTest::keyClick(keys, Qt::Key_Return);
        });
        // The handler above runs inside this call, while the dialog is open.
        Click(button);
        EXPECT_TRUE(completionShown) << button << ": the name field offered no completion, so the test shows nothing";
        // Loading shows the pair's glyph B. Saving writes the listing of an editor that has
        // generated nothing, so the offset file written above ends up empty.
        if (std::string(button) == "Button_zo_suboru")
            EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_B   EQU   0x00  ;0"}) << "the pair was not loaded";
        else
            EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "") << "the empty listing was not saved";

        // Gives deferred deletions and late popup events time to run, so that what is seen next is
        // the lasting state.
        QTest::qWait(50);
        // The comparison is with the whole list, so one extra window of whatever kind fails it.
        EXPECT_EQ(VisibleTopLevels(), QStringList{"pemra::TFormZnak FormZnak"}) << button;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << button;
        // The keyboard is the editor's again, also where no window manager gives it back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000))
            << button << ": the keyboard stayed where the dialog left it";

        QCheckBox* box = CellBox(0);
        QStyleOptionButton option;
        option.initFrom(box);
        // The style says where the indicator lies within the box. The widget's own centre could
        // lie beside both the mark and its label, where a click does nothing.
        const QPoint indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
        // The position is in the window's coordinates, because the click goes to the top-level
        // window and Qt finds the widget under it. Sent to the box directly, it would miss a popup
        // standing in the way.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, box->mapTo(window.get(), indicator));
        EXPECT_TRUE(box->isChecked()) << button << ": the first click after the dialog did not reach the check box";
    }
}

// One way through the question about unsaved glyphs, with what must have happened by its end.
struct UnsavedCase {
    const char* what;
    QStringList answers;      // to the message boxes, in turn
    QStringList files;        // to the file dialogs, in turn ("" cancels)
    QStringList dialogsSeen;  // the dialogs that came up
    // True when the glyph of other.kod took the place of the generated one, false when the
    // generated one is still there.
    bool loaded;
    // True when mine.kod and its offset file were written before the load.
    bool savedFirst;
};

TEST_F(FileDialogsTest, LoadingOverUnsavedGlyphsAsksFirst)
{
    WritePair("other.kod");
    // In the last case the save dialog is cancelled. That has to stop the load as well, so no open
    // dialog is expected and glyph A stays unsaved.
    const UnsavedCase cases[] = {
        {"cancel", {kCancel}, {}, {}, false, false},
        {"discard", {kDiscard}, {InFolder("other.kod")}, {"OpenDialog1"}, true, false},
        {"save first", {kSaveFirst}, {InFolder("mine.kod"), InFolder("other.kod")}, {"SaveDialog1", "OpenDialog1"},
         true, true},
        {"save first, then no file", {kSaveFirst}, {""}, {"SaveDialog1"}, false, false},
    };
    for (const UnsavedCase& c : cases) {
        RestartEditor();
        // A pair left by an earlier round would bring up the replace question and would make the
        // check for a saved file meaningless.
        std::filesystem::remove(folder / "mine.kod");
        std::filesystem::remove(folder / "mine.kod.off");
        dialogs.clear();
        ModalBoxes boxes(c.answers);
        AnswerDialogs(boxes, c.files);
        GenerateGlyph("A");
        Click("Button_zo_suboru");

        ASSERT_FALSE(boxes.Seen().empty()) << c.what;
        EXPECT_EQ(boxes.Seen()[0].text, QString::fromUtf8("Vygenerované znaky ešte nie sú uložené do súboru.")) << c.what;
        // All three buttons are compared as a set, since their order on screen depends on the
        // platform.
        EXPECT_EQ(Sorted(boxes.Seen()[0].buttons), Sorted({kSaveFirst, kDiscard, kCancel})) << c.what;
        QStringList seen;
        for (const SeenDialog& dialog : dialogs)
            seen << dialog.name;
        // The order matters as well: the save dialog has to come before the open dialog.
        EXPECT_EQ(seen, c.dialogsSeen) << c.what;
        // Only one line is expected either way, so a load that added B to A instead of replacing
        // it would fail too.
        EXPECT_EQ(ViewLines("MemoOffset"), QStringList{c.loaded ? "OFFSET_B   EQU   0x00  ;0" : "OFFSET_A   EQU   0x00  ;0"})
            << c.what;
        // A load leaves nothing unsaved. In the rounds without one, glyph A was neither saved nor
        // discarded.
        EXPECT_EQ(window->HasUnsavedGlyphs(), !c.loaded) << c.what;
        EXPECT_EQ(std::filesystem::exists(folder / "mine.kod.off"), c.savedFirst) << c.what;
        if (c.savedFirst) {
            EXPECT_EQ(ReadBytes(folder / "mine.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\n");
        }
    }
}

TEST_F(FileDialogsTest, SaveFirstOnClosingSavesThenCloses)
{
    // Two answers for two attempts to close: the first ends in a cancelled save dialog, and the
    // second has to ask again.
    ModalBoxes boxes({kSaveFirst, kSaveFirst});
    AnswerDialogs(boxes, {"", InFolder("mine.kod")});
    GenerateGlyph("A");

    // QWidget::close returns false when the window refuses the close event.
    EXPECT_FALSE(window->close()) << "the save dialog was cancelled, so the editor stays";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ReadBytes(folder / "mine.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\n");
    // One question for each attempt and no other box, so the save itself had nothing to ask or
    // report.
    EXPECT_EQ(boxes.Seen().size(), 2u);
}

TEST_F(FileDialogsTest, SaveFirstThatFailsDoesNotClose)
{
    ModalBoxes boxes({kSaveFirst});
    // A directory under the offset file's name makes the save fail, whatever the rights of the
    // user who runs the test.
    QDir(Folder()).mkdir("taken.kod.off");
    AnswerDialogs(boxes, {InFolder("taken.kod")});
    GenerateGlyph("A");
    EXPECT_FALSE(window->close());
    // The question about unsaved glyphs and then the error. The directory brings up no replace
    // question between them.
    ASSERT_EQ(boxes.Seen().size(), 2u);
    EXPECT_EQ(boxes.Seen()[1].icon, QMessageBox::Critical);
    // After a failed save the glyphs still count as unsaved, so the next attempt to close can ask
    // again.
    EXPECT_TRUE(window->HasUnsavedGlyphs());
}

// Which files of the pair exist before the save, the answer given, and what the question has to
// name.
struct ReplaceCase {
    const char* what;
    bool codeExists;
    bool offsetsExist;
    // Empty for the case that leaves the question with Escape, which must count as a refusal.
    QString answer;
    QStringList namedInQuestion;
    bool replaced;
};

TEST_F(FileDialogsTest, ReplacingAsksNamingEveryFileOfThePairThatExists)
{
    const ReplaceCase cases[] = {
        {"only the offset file, Escape", false, true, "", {"font.kod.off"}, false},
        {"only the offset file, yes", false, true, kYes, {"font.kod.off"}, true},
        {"only the code file, no", true, false, kNo, {"font.kod"}, false},
        {"both, no", true, true, kNo, {"font.kod", "font.kod.off"}, false},
        {"both, yes", true, true, kYes, {"font.kod", "font.kod.off"}, true},
    };
    for (const ReplaceCase& c : cases) {
        RestartEditor();
        // Both files go first, so that only those the case asks for exist, whatever the previous
        // round saved.
        for (const char* file : {"font.kod", "font.kod.off"})
            std::filesystem::remove(folder / file);
        if (c.codeExists)
            WriteBytes(folder / "font.kod", "old code\r\n");
        if (c.offsetsExist)
            WriteBytes(folder / "font.kod.off", "old offsets\r\n");
        dialogs.clear();
        ModalBoxes boxes({c.answer});
        // Not replaced: the dialog comes back, and is then cancelled.
        AnswerDialogs(boxes, {InFolder("font")});
        GenerateGlyph("A");
        Click("Button_do_suboru");

        // One question covers the pair, also when both of its files exist.
        ASSERT_EQ(boxes.Seen().size(), 1u) << c.what;
        const QString question = boxes.Seen()[0].text;
        EXPECT_EQ(Sorted(boxes.Seen()[0].buttons), Sorted({kYes, kNo})) << c.what;
        for (const char* file : {"font.kod", "font.kod.off"}) {
            // The closing quotation mark belongs to what is searched for. Without it font.kod
            // would also be found within font.kod.off, and a question naming only the offset file
            // would seem to name both.
            const QString quoted = QString::fromUtf8("„%1“").arg(QString::fromLatin1(file));
            // Checked both ways: a file that exists must be named, and one that does not must be
            // left out. Only font was typed, so the extension is already added when the question
            // is put.
            EXPECT_EQ(question.contains(quoted), c.namedInQuestion.contains(QString::fromLatin1(file)))
                << c.what << ": " << question.toStdString();
        }
        // Two after a refusal, the second being the dialog that came back and was cancelled by the
        // empty list.
        EXPECT_EQ(dialogs.size(), c.replaced ? 1u : 2u) << c.what;
        if (c.replaced) {
            EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\n") << c.what;
            EXPECT_FALSE(window->HasUnsavedGlyphs()) << c.what;
        } else {
            // A refusal must not create the missing half of the pair either.
            EXPECT_EQ(std::filesystem::exists(folder / "font.kod"), c.codeExists) << c.what;
            if (c.codeExists) {
                EXPECT_EQ(ReadBytes(folder / "font.kod"), "old code\r\n") << c.what;
            }
            EXPECT_EQ(std::filesystem::exists(folder / "font.kod.off"), c.offsetsExist) << c.what;
            if (c.offsetsExist) {
                EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "old offsets\r\n") << c.what;
            }
            EXPECT_TRUE(window->HasUnsavedGlyphs()) << c.what;
        }
    }
}

// Saving through a link writes the code file it leads to and the offset file beside that one;
// the question names exactly the files the save would replace.
TEST_F(FileDialogsTest, TheReplaceQuestionFollowsTheSavesRuleForLinks)
{
    std::filesystem::create_directory(folder / "target");
    // The target does not exist yet, which a symbolic link allows. Each round below writes it.
    std::filesystem::create_symlink(folder / "target" / "real.kod", folder / "link.kod");
    struct Case {
        const char* what;
        bool offsetsBesideTarget;
        // An offset file under the link's own name. The save does not write there, so the question
        // must not name it.
        bool offsetsBesideLink;
        QStringList named;
    };
    const Case cases[] = {
        {"the offset file beside the target", true, false, {"real.kod", "real.kod.off"}},
        {"an offset file beside the link only", false, true, {"real.kod"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartEditor();
        WriteBytes(folder / "target" / "real.kod", "old code\r\n");
        // Both possible offset files are removed, so that each round has only the one it names.
        std::filesystem::remove(folder / "target" / "real.kod.off");
        std::filesystem::remove(folder / "link.kod.off");
        if (c.offsetsBesideTarget)
            WriteBytes(folder / "target" / "real.kod.off", "old offsets\r\n");
        if (c.offsetsBesideLink)
            WriteBytes(folder / "link.kod.off", "someone else's\r\n");
        ModalBoxes boxes({kNo});
        AnswerDialogs(boxes, {InFolder("link.kod")});
        GenerateGlyph("A");
        Click("Button_do_suboru");
        ASSERT_EQ(boxes.Seen().size(), 1u);
        const QString question = boxes.Seen()[0].text;
        // The link's own names are looked for as well, and no case allows them in the question.
        for (const char* file : {"real.kod", "real.kod.off", "link.kod", "link.kod.off"}) {
            const QString quoted = QString::fromUtf8("„%1“").arg(QString::fromLatin1(file));
            EXPECT_EQ(question.contains(quoted), c.named.contains(QString::fromLatin1(file)))
                << file << " in " << question.toStdString();
        }
        EXPECT_EQ(ReadBytes(folder / "target" / "real.kod"), "old code\r\n") << "Nie replaces nothing";
    }
}

TEST_F(FileDialogsTest, TheDialogsStartWhereTheLastPairWasAlsoInTheNextRun)
{
    QDir(Folder()).mkdir("fonts");
    WriteBytes(folder / "fonts" / "font.kod", kPairCode);
    WriteBytes(folder / "fonts" / "font.kod.off", kPairOffsets);
    {
        // The block ends the life of this run's boxes before the window is replaced.
        ModalBoxes boxes;
        AnswerDialogs(boxes, {InFolder("fonts/font.kod")});
        Click("Button_zo_suboru");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].directory, DocumentsFolder()) << "the first time, the documents folder";
    }
    RestartEditor();
    dialogs.clear();
    {
        ModalBoxes boxes;
        // The open dialog is cancelled and the save dialog gets a file in the folder above fonts.
        // The cancelled dialog must not change where the next one starts.
        AnswerDialogs(boxes, {"", InFolder("saved.kod")});
        Click("Button_zo_suboru");
        Click("Button_do_suboru");
        ASSERT_EQ(dialogs.size(), 2u);
        EXPECT_EQ(dialogs[0].directory, InFolder("fonts")) << "the open dialog of the next run";
        EXPECT_EQ(dialogs[0].selected, QStringList{InFolder("fonts/font.kod")}) << "offering the pair";
        EXPECT_EQ(dialogs[1].directory, InFolder("fonts")) << "the save dialog too";
        EXPECT_EQ(dialogs[1].selected, QStringList{InFolder("fonts/font.kod")});
    }
    RestartEditor();
    dialogs.clear();
    {
        ModalBoxes boxes;
        AnswerDialogs(boxes, {""});
        Click("Button_zo_suboru");
        ASSERT_EQ(dialogs.size(), 1u);
        // The pair was loaded from fonts but last saved one folder up, and the later of the two
        // decides.
        EXPECT_EQ(dialogs[0].directory, Folder()) << "the folder of the pair saved last";
    }
}

// The texts as the menu holds them, with their mnemonic marks. Separators are left out, so indexes
// here can differ from those in actions().
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Looks through the menus of the menu bar for the submenu by its text, and returns nullptr when
// there is none. The menu belongs to the given window, so it has to be looked up again after a
// restart.
QMenu* RecentMenu(TFormZnak& window)
{
    for (QAction* action : window.menuBar()->actions()) {
        for (QAction* command : action->menu()->actions()) {
            if (command->text() == QString::fromUtf8("Naposledy &otvorené"))
                return command->menu();
        }
    }
    return nullptr;
}

TEST_F(FileDialogsTest, RecentPairsAreTheLastEightLoadedOrSavedAcrossRuns)
{
    QMenu* menu = RecentMenu(*window);
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, unlike exec(), so the test can read the entries while the menu is
    // open.
    menu->popup(QPoint(0, 0));
    // An empty list shows one placeholder and no command to clear it.
    EXPECT_EQ(MenuTexts(menu), QStringList{QString::fromUtf8("(zoznam je prázdny)")});
    menu->hide();

    for (int i = 1; i <= 9; ++i)
        WritePair(QString("font%1.kod").arg(i).toLatin1().constData());
    {
        ModalBoxes boxes;
        QStringList files;
        for (int i = 1; i <= 8; ++i)
            files << InFolder(QString("font%1.kod").arg(i).toLatin1().constData());
        files << InFolder("font3.kod");
        AnswerDialogs(boxes, files);
        // Each click opens one dialog and takes the next file: font1 to font8, then font3 again.
        for (int i = 0; i < 9; ++i)
            Click("Button_zo_suboru");
        GenerateGlyph("A");
        AnswerDialogs(boxes, {InFolder("saved.kod")});
        Click("Button_do_suboru");
        // Loaded glyphs do not count as unsaved, so none of the nine loads asked anything. The
        // save found no file to replace.
        EXPECT_TRUE(boxes.Seen().empty());
    }
    // After eight loads the list runs from font8 to font1. Loading font3 again moves it to the
    // front without a second entry, and saved.kod then makes nine, so font1 drops off the end.
    const QStringList expected = {InFolder("saved.kod"), InFolder("font3.kod"), InFolder("font8.kod"),
                                  InFolder("font7.kod"), InFolder("font6.kod"), InFolder("font5.kod"),
                                  InFolder("font4.kod"), InFolder("font2.kod")};
    EXPECT_EQ(window->RecentFiles().Files(), expected);

    RestartEditor();
    EXPECT_EQ(window->RecentFiles().Files(), expected) << "kept for the next run";
    menu = RecentMenu(*window);
    menu->popup(QPoint(0, 0));
    const QStringList texts = MenuTexts(menu);
    menu->hide();
    ASSERT_EQ(texts.size(), 9) << "eight pairs and the command that clears the list";
    EXPECT_EQ(texts[0], "&1 " + InFolder("saved.kod"));
    EXPECT_EQ(texts[7], "&8 " + InFolder("font2.kod"));
    EXPECT_EQ(texts[8], QString::fromUtf8("&Vymazať zoznam"));

    // Picking one loads it, as "Načítaj zo súboru" would.
    menu->actions()[1]->trigger();
    // Lets work that the command put in the event queue finish before the listing is read.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_B   EQU   0x00  ;0"});
    EXPECT_EQ(OffsetField(), "5");
    // The entry picked was the second, font3, and a load from this menu moves its pair to the
    // front like other loads.
    EXPECT_EQ(window->RecentFiles().Files().front(), InFolder("font3.kod"));
}

TEST_F(FileDialogsTest, APairThatIsGoneIsTakenOffTheListWithANotice)
{
    WritePair("kept.kod");
    WritePair("gone.kod");
    window->RecentFiles().Add(InFolder("kept.kod"));
    // The pair added last stands first, so gone.kod is the menu's entry 0.
    window->RecentFiles().Add(InFolder("gone.kod"));
    // Only half of the pair is removed. That is enough for it to count as gone, and the notice
    // must name the file that is missing.
    std::filesystem::remove(folder / "gone.kod.off");

    ModalBoxes boxes;
    QMenu* menu = RecentMenu(*window);
    menu->popup(QPoint(0, 0));
    // The entry carries the plain path as its data, while its text has a number and a mnemonic
    // mark in front.
    ASSERT_EQ(menu->actions()[0]->data().toString(), InFolder("gone.kod"));
    menu->actions()[0]->trigger();
    menu->hide();
    QTest::qWait(0);
    QCoreApplication::processEvents();

    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text,
              QString::fromUtf8("Súbor „%1“ už neexistuje, pár je vyradený zo zoznamu naposledy otvorených!!!")
                  .arg(InFolder("gone.kod.off")));
    // It is a notice without an icon, while a failed save shows the critical one.
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(window->RecentFiles().Files(), QStringList{InFolder("kept.kod")});
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty()) << "nothing loaded";
}

TEST_F(FileDialogsTest, PickingARecentPairOverUnsavedGlyphsAsksFirst)
{
    WritePair("kept.kod");
    window->RecentFiles().Add(InFolder("kept.kod"));
    GenerateGlyph("A");
    ModalBoxes boxes({kCancel});
    QMenu* menu = RecentMenu(*window);
    menu->popup(QPoint(0, 0));
    menu->actions()[0]->trigger();
    menu->hide();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // After the cancel nothing more is asked and no error follows.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(Sorted(boxes.Seen()[0].buttons), Sorted({kSaveFirst, kDiscard, kCancel}));
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
}

// Qt's own texts are Slovak, whatever the locale the tests run in.
TEST_F(FileDialogsTest, QtsOwnButtonsAndMenusSpeakSlovak)
{
    ModalBoxes boxes;
    QStringList buttons;
    // Each dialog is only read and then rejected. The texts of both clicks gather in one list, the
    // open dialog's first.
    boxes.OnOtherDialog([&](QWidget* dialog) {
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text().remove('&');
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Click("Button_zo_suboru");
    Click("Button_do_suboru");
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Otvoriť"), QString::fromUtf8("Zrušiť"),
                                    QString::fromUtf8("Uložiť"), QString::fromUtf8("Zrušiť")}));

    // Any box with Qt's standard buttons.
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Alt+O types on a Slovak keyboard and an English one alike; Alt+Á on neither.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("Án&o"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8("&Nie"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Zrušiť"));

    QWidget* view = Find<QWidget>("MemoKod");
    QStringList items;
    QTimer poll;
    // The menu is read by a timer, which works both when sending the event returns at once and
    // when it returns only after the menu has closed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    items << action->text().remove('&').section('\t', 0, 0);
            }
            menu->close();
        }
    });
    poll.start(5);
    const QPoint inside(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, view->mapToGlobal(inside));
    auto* scrollArea = qobject_cast<QAbstractScrollArea*>(view);
    // A scroll area gets its mouse and context menu events through its viewport. The position was
    // mapped from the view.
    QApplication::sendEvent(scrollArea ? scrollArea->viewport() : view, &event);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !items.isEmpty(); }, 2000)) << "no context menu";
    poll.stop();
    EXPECT_TRUE(items.contains(QString::fromUtf8("Kopírovať"))) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains(QString::fromUtf8("Vybrať všetko"))) << items.join(", ").toStdString();
}

// The window manager writes the application's title across the top of every box.
TEST_F(FileDialogsTest, EveryBoxIsWideEnoughForItsCaption)
{
    QStringList tooNarrow;
    QTimer poll;
    // The boxes are modal and hold up the calls below, so a timer running in their event loop has
    // to measure and close them.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box not yet shown is left for the next tick, since its width is settled only when it
        // is shown.
        if (!box || !box->isVisible())
            return;
        QFont bold = box->font();
        bold.setBold(true);
        // The caption, an icon at its left and three buttons at its right.
        const int needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 3 * 24 + 40;
        // Collected rather than asserted, so that one run reports all the boxes that are too
        // narrow.
        if (box->width() < needed)
            tooNarrow << QString("%1: %2 < %3").arg(box->text()).arg(box->width()).arg(needed);
        // Ends the box whatever buttons it has, and so lets the blocked call below return.
        box->done(QMessageBox::Cancel);
    });
    poll.start(5);
    Click("Button_generuj");                         // the notice for an empty name
    TypeInto("Edit_offset", "x");                     // the error box
    // Puts a valid offset back, or the next glyph could not be generated and the window would have
    // nothing to ask about on closing.
    TypeInto("Edit_offset", "0");
    GenerateGlyph("A");
    window->close();                                  // the unsaved-glyphs question
    WriteBytes(folder / "font.kod.off", "");
    AskReplacePair(window.get(), {InFolder("font.kod.off")});
    poll.stop();
    EXPECT_TRUE(tooNarrow.isEmpty()) << tooNarrow.join("; ").toStdString();
}

TEST_F(FileDialogsTest, APairNamedOnTheCommandLineLoadsThroughTheSameLoad)
{
    WritePair("font.kod");
    // Either file of the pair may be named, and both must lead to the same state.
    for (const char* named : {"font.kod", "font.kod.off"}) {
        RestartEditor();
        ModalBoxes boxes;
        window->OpenPair(InFolder(named));
        EXPECT_TRUE(boxes.Seen().empty()) << named;
        EXPECT_EQ(ViewLines("MemoKod"), QStringList{" ;znak B   offset = 0"}) << named;
        EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_B   EQU   0x00  ;0"}) << named;
        EXPECT_EQ(OffsetField(), "5") << named;
        EXPECT_FALSE(window->HasUnsavedGlyphs()) << named;
        // The list keeps the code file even when the offset file was named. value(0) gives an
        // empty string for an empty list, so that case fails the comparison instead of crashing.
        EXPECT_EQ(window->RecentFiles().Files().value(0), InFolder("font.kod")) << named;
    }
}

TEST_F(FileDialogsTest, ABadPairOnTheCommandLineLeavesAnEmptyEditorAndSaysWhy)
{
    WriteBytes(folder / "half.kod", kPairCode);
    QDir(Folder()).mkdir("folder.kod");
    // Opening a named pipe for reading waits until something writes to it, so an editor that
    // simply opened this file would hang at its start.
    ASSERT_EQ(::mkfifo((folder / "pipe.kod").c_str(), 0600), 0);
    WriteBytes(folder / "pipe.kod.off", kPairOffsets);
    struct Bad {
        const char* named;
        QString error;
    };
    // The error names the file that cannot be used, which need not be the one given: half.kod
    // fails for its offset file, and pipe.kod.off for its code file.
    const Bad cases[] = {
        {"missing.kod", "Cannot open file \"" + InFolder("missing.kod") + "\". No such file or directory."},
        {"half.kod", "Cannot open file \"" + InFolder("half.kod.off") + "\". No such file or directory."},
        {"folder.kod", "Cannot open file \"" + InFolder("folder.kod") + "\". Is a directory."},
        {"pipe.kod.off", "Cannot open file \"" + InFolder("pipe.kod") + "\". Not a regular file."},
    };
    for (const Bad& bad : cases) {
        RestartEditor();
        ModalBoxes boxes;
        window->OpenPair(InFolder(bad.named));
        // Compares all the boxes, so a second message about the same pair would fail too.
        EXPECT_EQ(boxes.Texts(), QStringList{bad.error}) << bad.named;
        EXPECT_TRUE(ViewLines("MemoKod").isEmpty()) << bad.named;
        EXPECT_EQ(OffsetField(), "0") << bad.named;
        // A pair that did not load must not get on the recent list.
        EXPECT_TRUE(window->RecentFiles().Files().isEmpty()) << bad.named;
        // The editor is usable.
        GenerateGlyph("A");
        EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"}) << bad.named;
    }
}

}  // namespace
}  // namespace pemra::test
