#include "modal_boxes.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"
#include "worked_example.h"

#include <QApplication>
#include <QFileDialog>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

namespace pemra::test {
namespace {

const QString kKeep = QString::fromUtf8("&Zrušiť");
const QString kDiscard = QString::fromUtf8("&Neukladať");

class HistoryTest : public WindowTest {
protected:
    void Generate(const GlyphPattern& pattern, const QString& name)
    {
        DrawPattern(pattern);
        TypeInto("Edit_znak", name);
        Click("Button_generuj");
    }

    void Undo() { QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier); }

    // Saves the pair through the dialog and gives the two files' bytes.
    std::pair<std::string, std::string> SavedPair(const char* name)
    {
        ModalBoxes boxes;
        AnswerFileDialog(boxes, QString::fromStdString((folder / name).string()));
        Click("Button_do_suboru");
        Reactivate();
        return {ReadBytes(folder / name), ReadBytes(folder / (std::string(name) + ".off"))};
    }

    // answers: to the question about unsaved glyphs, when there are some.
    void Load(const char* name, const QStringList& answers = {})
    {
        ModalBoxes boxes(answers);
        AnswerFileDialog(boxes, QString::fromStdString((folder / name).string()));
        Click("Button_zo_suboru");
        EXPECT_EQ(boxes.Seen().size(), static_cast<std::size_t>(answers.size()));
        Reactivate();
    }

    // The window takes the keys again once a dialog is gone.
    void Reactivate()
    {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The offscreen platform leaves the file name's completion list open and the focus in the
        // closed dialog; a desktop closes the one and moves the other back.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QApplication::focusWidget() && QApplication::focusWidget()->window() != window.get())
            Find<QPushButton>("Button_generuj")->setFocus();
    }

    void AnswerFileDialog(ModalBoxes& boxes, const QString& file)
    {
        boxes.OnOtherDialog([file](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QFileInfo(file).absolutePath());
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->clear();
            QTest::keyClicks(edit, QFileInfo(file).fileName());
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    // True when closing the window asks about unsaved work (the question is answered "keep").
    bool ClosingAsks()
    {
        ModalBoxes boxes({kKeep});
        const bool closed = window->close();
        if (closed) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        Reactivate();
        EXPECT_EQ(closed, boxes.Seen().empty());
        return !boxes.Seen().empty();
    }

    TempFolder folder;
};

TEST_F(HistoryTest, GenerateDeleteUndoUndoRedoSavesTheSamePairAsWithoutUndo)
{
    ModalBoxes boxes;
    Generate(LetterA(), "A");
    Generate(PatternOf({0, 9, 18, 27, 36}), QString::fromUtf8("č"));
    const auto direct = SavedPair("direct.kod");
    Click("Button_zmaz");

    Undo();  // the deleted glyph comes back, with the offset and the last name
    EXPECT_EQ(OffsetField(), "10");
    EXPECT_EQ(window->State().LastGlyphName(), "\xE8");
    Undo();  // the second glyph goes
    EXPECT_EQ(ViewLines("MemoKod"), ToQStringList(kLetterACodeLines));
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_EQ(window->State().CurrentOffset(), 5);
    EXPECT_EQ(window->State().LastGlyphName(), "A");
    Redo();
    EXPECT_EQ(OffsetField(), "10");

    EXPECT_EQ(SavedPair("undone.kod"), direct);
    // The last name came back too: the same name again is refused.
    TypeInto("Edit_znak", QString::fromUtf8("č"));
    Click("Button_generuj");
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

TEST_F(HistoryTest, UndoAndRedoNameTheStepAndDoNothingWithoutOne)
{
    // "&" will not assemble: the one question about it is answered "Áno".
    ModalBoxes boxes({QString::fromUtf8("Áno")});
    QAction* undo = MenuAction(QString::fromUtf8("Späť"));
    QAction* redo = MenuAction("Znova");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Späť"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->shortcuts(), QKeySequence::listFromString("Ctrl+Z"));
    EXPECT_EQ(redo->shortcuts(), QKeySequence::listFromString("Ctrl+Shift+Z; Ctrl+Y"));

    Undo();  // nothing to take back: nothing happens
    Redo();
    EXPECT_EQ(OffsetField(), "0");

    TypeInto("Edit_znak", "A&B");
    Click("Button_generuj");
    // The offscreen platform gives the activation back to no window after the question.
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Späť: Generuj A&&B"));
    EXPECT_TRUE(undo->isEnabled());
    Undo();
    // The typing of the name is the step before.
    EXPECT_EQ(undo->text(), QString::fromUtf8("&Späť: Písanie názvu"));
    EXPECT_EQ(redo->text(), QString::fromUtf8("&Znova: Generuj A&&B"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf8("Vzaté späť: Generuj A&B"));
    EXPECT_TRUE(redo->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A&B   EQU   0x00  ;0"});
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_TRUE(boxes.Seen()[0].text.endsWith(QString::fromUtf8("Generovať aj tak?")));
}

TEST_F(HistoryTest, TheKeysReachTheHistoryFromTheGridAndTheListings)
{
    ModalBoxes boxes;
    Generate(LetterA(), "A");
    for (const char* name : {"MemoKod", "MemoOffset", "CheckBox5"}) {
        QWidget* widget = Find<QWidget>(name);
        widget->setFocus();
        const int index = window->History().index();
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->History().index(), index - 1) << name;
        QTest::keyClick(widget, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(window->History().index(), index) << name;
    }
}

TEST_F(HistoryTest, ARefusedCommandIsNoStep)
{
    ModalBoxes boxes;
    Click("Button_generuj");  // no name
    Click("Button_zmaz");     // at offset 0
    Click("Button_vycisti");  // nothing drawn
    EXPECT_EQ(window->History().count(), 0);
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

TEST_F(HistoryTest, EachDrawingChangeIsOneStepAndTheFourViewsOfItAgree)
{
    ModalBoxes boxes;
    ClickCell(3);
    ClickCell(12);
    ExpectDrawing(PatternOf({3, 12}), "after two clicks");
    EXPECT_EQ(window->History().undoText(), "Zapni bod");
    Click("Button_vycisti");
    ExpectDrawing(GlyphPattern{}, "after Vyčisti pole");
    EXPECT_EQ(window->History().count(), 3) << "Vyčisti pole is one step";

    Undo();
    ExpectDrawing(PatternOf({3, 12}), "after undoing Vyčisti pole");
    Undo();
    ExpectDrawing(PatternOf({3}), "after undoing a click");
    Redo();
    ExpectDrawing(PatternOf({3, 12}), "after redoing it");
    ClickCell(3);
    EXPECT_EQ(window->History().undoText(), "Vypni bod");
    ExpectDrawing(PatternOf({12}), "after clicking a box off");

    // The drawing is brought back only where a step changed it.
    TypeInto("Edit_znak", "Q");
    Click("Button_generuj");
    ClickCell(0);
    Undo();
    Undo();
    ExpectDrawing(PatternOf({12}), "after undoing a click and Generuj");
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
}

TEST_F(HistoryTest, UndoOfALoadBringsBackTheListingsAndOffsetFromBefore)
{
    WriteBytes(folder / "font.kod", " ;znak X   offset = 40\r\n        RETLW 0x00  ;40  0000 0000");
    WriteBytes(folder / "font.kod.off", "OFFSET_X   EQU   0x28  ;40\r\n");
    // No watcher of boxes of its own: it would race the one of Load for the question.
    Generate(LetterA(), "A");
    Load("font.kod", {kDiscard});
    EXPECT_EQ(OffsetField(), "45");
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Načítaj font.kod"));
    EXPECT_FALSE(window->HasUnsavedGlyphs());

    Undo();
    EXPECT_EQ(ViewLines("MemoKod"), ToQStringList(kLetterACodeLines));
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_TRUE(window->HasUnsavedGlyphs()) << "the glyph before the load was never saved";

    Redo();
    EXPECT_FALSE(window->HasUnsavedGlyphs()) << "back at the loaded pair";
    EXPECT_EQ(OffsetField(), "45");
    const auto pair = SavedPair("again.kod");
    EXPECT_EQ(pair.first, ReadBytes(folder / "font.kod")) << "the unbroken last line stays unbroken";
}

TEST_F(HistoryTest, TheUnsavedWorkQuestionFollowsUndoBackToTheSavedState)
{
    Generate(LetterA(), "A");
    Generate(LetterA(), "C");
    SavedPair("font.kod");
    Generate(LetterA(), "B");
    EXPECT_TRUE(ClosingAsks());
    Undo();
    EXPECT_FALSE(ClosingAsks()) << "undo returned to what was saved";
    Redo();
    EXPECT_TRUE(ClosingAsks());
    Undo();
    Undo();  // the typing of "B", a step that changes no listing
    EXPECT_FALSE(ClosingAsks()) << "at the save";
    Undo();
    EXPECT_TRUE(ClosingAsks()) << "before the save";
    Redo();
    EXPECT_FALSE(ClosingAsks());
    // A drawing step on top of the saved state changes no listing.
    ClickCell(5);
    EXPECT_FALSE(ClosingAsks());
}

TEST_F(HistoryTest, ListingsChangedOutsideTheHistoryEndIt)
{
    ModalBoxes boxes;
    Generate(LetterA(), "A");
    window->State().CodeListing().Append("x");
    EXPECT_EQ(window->History().count(), 0);
    Undo();
    EXPECT_EQ(ViewLines("MemoKod").size(), 8);
}

TEST_F(HistoryTest, TheStackItselfTakesStepsBackAsTheMenuDoes)
{
    ModalBoxes boxes;
    Generate(LetterA(), "A");
    Click("Button_zmaz");
    const int steps = window->History().count();
    window->History().undo();
    window->History().undo();
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
    EXPECT_EQ(OffsetField(), "0");
    window->History().redo();
    EXPECT_EQ(ViewLines("MemoKod"), ToQStringList(kLetterACodeLines));
    EXPECT_EQ(window->History().count(), steps) << "replaying is no change from outside";
}

TEST_F(HistoryTest, ChangesRecordedTogetherAreOneStep)
{
    ModalBoxes boxes;
    window->RecordStep("Dva znaky", [this] {
        Generate(LetterA(), "A");
        Generate(PatternOf({1}), "B");
    });
    EXPECT_EQ(window->History().count(), 1);
    EXPECT_EQ(window->History().undoText(), "Dva znaky");
    Undo();
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
    EXPECT_EQ(OffsetField(), "0");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "") << "the name field comes back too";
    ExpectDrawing(GlyphPattern{}, "after undoing both");
    Redo();
    EXPECT_EQ(OffsetField(), "10");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "B");
    ExpectDrawing(PatternOf({1}), "after redoing both");
}

}  // namespace
}  // namespace pemra::test
