/*
 * Drives the editor's main window through key presses and clicks, and checks how it handles glyph
 * names that gpasm rejects or misreads, what its status line counts, and what its F7 check
 * reports. One fixture sets PATH before the window is made; derived fixtures use that to hide
 * gpasm or to put a script in its place. Most tests generate glyphs through the name field and
 * button, then read the listings, the status labels or the dialog's last result. Checks run beside
 * the window, so tests wait on the event loop until Running() turns false. Modal boxes block the
 * click that opens them, so whatever answers them has to be in place before the click.
 */
#include "check_dialog.h"
#include "listing_generator.h"
#include "modal_boxes.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace pemra::test {
namespace {

// The end shared by the questions about a bad name. Tests match it with endsWith, because the text
// before it changes with the name and the reason.
const QString kQuestionEnd = QString::fromUtf8("nebude fungovať v assembleri. Generovať aj tak?");

// Base of the tests here. A derived fixture fills m_path and then calls this SetUp; with m_path
// left empty the window sees the PATH of the test process.
class AssemblerWindowTest : public WindowTest {
protected:
    // PATH as the window finds it, set before the window is made.
    void SetUp() override
    {
        // PATH belongs to the whole process, so without saving and restoring it a fake or empty
        // PATH would leak into the tests that run later.
        m_savedPath = qgetenv("PATH");
        if (!m_path.isEmpty())
            qputenv("PATH", m_path);
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // Restored after the base has torn down, so that teardown still runs under the PATH the
        // test was given.
        qputenv("PATH", m_savedPath);
    }

    // Finds the command by its shortcut and not its text, so the text can itself be tested. With
    // no match it records a failure and returns null, which the caller has to assert on.
    QAction* CheckAction() const
    {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->shortcut() == QKeySequence(Qt::Key_F7))
                return action;
        }
        ADD_FAILURE() << "no action on F7";
        return nullptr;
    }
    // The menu command whose text starts so.
    QAction* MenuCommand(const char* text) const
    {
        // The text is compared with its mnemonic mark, so callers pass "&Späť" and not "Späť". The
        // first match wins.
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text().startsWith(QString::fromUtf8(text)))
                return action;
        }
        ADD_FAILURE() << "no command " << text;
        return nullptr;
    }
    QLabel* Status(const char* name) const { return Find<QLabel>(name); }
    QAction* NameIndicator() const { return Find<QAction>("Edit_znak_stav"); }

    // Goes through the field and the button as a user does, so the hints for the name are up to
    // date before the press. If the press opens a modal box, this returns only once the box is
    // answered.
    void Generate(const QString& name)
    {
        TypeInto("Edit_znak", name);
        Click("Button_generuj");
    }

    // F7, then waits for the check to end.
    AssemblerCheckDialog* RunCheck()
    {
        // A message box answered before may have taken the activation with it.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F7);
        // The dialog is looked up right after the key press, without waiting: F7 has to create it
        // before the key event returns.
        auto* dialog = window->findChild<AssemblerCheckDialog*>("AssemblerCheckDialog");
        if (!dialog) {
            ADD_FAILURE() << "F7 opened no check";
            return nullptr;
        }
        EXPECT_TRUE(dialog->isVisible());
        // qWaitFor keeps the event loop turning, which the check needs to make progress. If 20
        // seconds pass, a failure is recorded and the dialog is still returned, with its run
        // unfinished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Check().Running(); }, 20000));
        return dialog;
    }

    // PATH for the window under test. It has to be set before AssemblerWindowTest::SetUp, which
    // reads it once.
    QByteArray m_path;
    QByteArray m_savedPath;
};

// One name and what the window should say of it. The two texts are fragments to be found in the
// tooltip and in the status label, not the whole wording.
struct NameCase {
    const char* name;  // UTF-8
    bool indicatorShown;
    const char* inTooltip;
    const char* inStatus;
};

TEST_F(AssemblerWindowTest, TheNameFieldTellsWhatTheAssemblerMakesOfTheName)
{
    // A copy taken before anything is typed, so later rows are compared with the colour of an
    // unmarked field.
    const QPalette plain = Find<QLineEdit>("Edit_znak")->palette();
    ModalBoxes boxes;
    // These two prepare the last rows of the table: A becomes a name used further back, at offset
    // 0, and B the name of the latest glyph, which is refused when repeated.
    Generate("A");
    Generate("B");
    const NameCase cases[] = {
        {"C", false, "platný symbol pre každý assembler", ""},
        {"a.b", true, "preloží gpasm, ale assembler výrobcu čipu nie", "„.“"},
        {"žltý", true, "bez diakritiky", "„ž“, „ý“"},
        {"a b", true, "nepreloží (chyba syntaxe): medzera", "nepreloží: medzera"},
        {"x-y", true, "„-“", "nepreloží: „-“"},
        {"a;b", true, "komentár", "preloží nesprávne: „;“"},
        {"a ", true, "iný symbol", "preloží nesprávne: medzera"},
        {"A", true, "na offsete 0", "v zozname na offsete 0"},
        {"B", true, "Generuj ho odmietne", "Rovnaký názov ako posledný znak"},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.name);
        TypeInto("Edit_znak", QString::fromUtf8(row.name));
        auto* edit = Find<QLineEdit>("Edit_znak");
        EXPECT_EQ(NameIndicator()->isVisible(), row.indicatorShown);
        // The icon is expected in every row, including the one where the indicator is hidden, so
        // visibility alone tells the two states apart.
        EXPECT_EQ(NameIndicator()->icon().isNull(), false);
        EXPECT_TRUE(edit->toolTip().contains(QString::fromUtf8(row.inTooltip))) << edit->toolTip().toStdString();
        EXPECT_EQ(NameIndicator()->toolTip(), edit->toolTip());
        EXPECT_TRUE(Status("StatusName")->text().contains(QString::fromUtf8(row.inStatus)))
            << Status("StatusName")->text().toStdString();
        // The background differs from the plain one exactly when the indicator is shown; a name
        // without remarks has to bring the plain colour back.
        EXPECT_EQ(edit->palette().color(QPalette::Base) != plain.color(QPalette::Base), row.indicatorShown);
        // The field stays where and as large as designed.
        EXPECT_EQ(edit->geometry(), QRect(48, 16, 57, 21));
    }
    TypeInto("Edit_znak", "");
    EXPECT_FALSE(NameIndicator()->isVisible());
    EXPECT_TRUE(Status("StatusName")->text().isEmpty());
}

TEST_F(AssemblerWindowTest, AHugeNameIsCheckedWithoutAHugeTooltip)
{
    auto* edit = Find<QLineEdit>("Edit_znak");
    // Set in one step instead of typed key by key. The space near the end makes the name one that
    // will not assemble, so each message has a reason to quote all 100002 characters.
    edit->setText(QString(100000, QLatin1Char('a')) + QStringLiteral(" b"));
    EXPECT_TRUE(NameIndicator()->isVisible());
    EXPECT_LT(edit->toolTip().size(), 1000);
    EXPECT_LT(Status("StatusName")->text().size(), 200);
    // A label that showed the whole name would push the window wider, so the width is checked as
    // well as the text lengths.
    EXPECT_EQ(window->size().width(), 745);

    ModalBoxes boxes({QString::fromUtf8("Nie")});
    Click("Button_generuj");
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_LT(boxes.Seen()[0].text.size(), 300);
    EXPECT_TRUE(boxes.Seen()[0].text.endsWith(kQuestionEnd));
    // Answering no leaves the code listing empty, as it was before the press.
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
}

TEST_F(AssemblerWindowTest, ACheckOf100000GlyphsStopsAtItsLimitAndLeavesNothing)
{
    // As the generator writes them, without going through the window glyph by glyph.
    LineList code;
    LineList offsets;
    GlyphPattern pattern;
    for (int glyph = 0; glyph < 100000; ++glyph) {
        // Each glyph takes 5 bytes, so glyph 0 starts at 0, glyph 1 at 5 and the last, 99999, at
        // 499995.
        GeneratedGlyph lines = GenerateListingLines(pattern, "G" + std::to_string(glyph), glyph * 5);
        offsets.Append(std::move(lines.offsetLine));
        code.AppendAll(lines.codeLines);
    }
    window->State().CodeListing().SetText(code.GetText());
    window->State().OffsetListing().SetText(offsets.GetText());
    // 100000 glyphs of 5 bytes make 500000. The room left follows the offset field, which is still
    // 0 because the listings were set directly, so it stays 256. Offsets 0 to 255 hold 256 bytes,
    // which leaves 499744 past the limit.
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 100000   Bajtov: 500000   Do 255 zostáva: 256"));
    EXPECT_EQ(Status("StatusPastLimit")->text(), QString::fromUtf8("499744 bajtov za hranicou 255"));

    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_F7);
    auto* dialog = window->findChild<AssemblerCheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString folder = dialog->Check().Folder();
    // The first run is already going when the limit is set, so it is cancelled and CheckAgain
    // starts one that begins with 1.5 seconds.
    dialog->Check().SetTimeLimit(std::chrono::milliseconds(1500));
    dialog->Check().Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Check().Running(); }, 5000));
    QTest::mouseClick(dialog->findChild<QPushButton*>("CheckAgain"), Qt::LeftButton);
    // Asserted straight after the click: without it the wait below could pass on a run that had
    // not begun.
    ASSERT_TRUE(dialog->Check().Running());
    ClickCell(0);  // the window answers meanwhile
    EXPECT_TRUE(CellBox(0)->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Check().Running(); }, 10000));
    EXPECT_EQ(dialog->LastResult().outcome, CheckResult::Outcome::TimedOut);
    // The finding about the table's size is expected although gpasm was stopped, so it must not
    // depend on a finished run.
    EXPECT_TRUE(dialog->LastResult().layout.largerThanPage);
    EXPECT_TRUE(dialog->findChild<QLabel*>("CheckSummary")->text().contains(QString::fromUtf8("viac ako jedna stránka")));
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(AssemblerWindowTest, GenerujAsksOnceForANameThatWillNotAssembleAndNoChangesNothing)
{
    Generate("A");  // answers nothing: not asked
    ModalBoxes boxes({QString::fromUtf8("Nie")});
    Generate("a;b");
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, "Pemra Radi Editor");
    EXPECT_TRUE(boxes.Seen()[0].text.endsWith(kQuestionEnd)) << boxes.Seen()[0].text.toStdString();
    EXPECT_TRUE(boxes.Seen()[0].text.contains(QString::fromUtf8("„a;b“")));
    EXPECT_EQ(boxes.Seen()[0].buttons, (QStringList{QString::fromUtf8("Áno"), QString::fromUtf8("Nie")}));
    // From here on everything has to look as it did after A alone: one offset line, the 7 code
    // lines of one glyph, the next offset 5 and A as the last name.
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
    EXPECT_EQ(ViewLines("MemoKod").size(), 7);
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_EQ(window->State().LastGlyphName(), "A");
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 1   Bajtov: 5   Do 255 zostáva: 251"));
}

TEST_F(AssemblerWindowTest, TheQuestionDefaultsToNo)
{
    // Enter on the question presses its default button.
    bool answered = false;
    // Generate blocks inside the question's own event loop, so the key press has to come from a
    // timer started beforehand.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Ticks before the box appears find no modal box, and ticks after the first answer are
        // ignored, so Enter is sent once.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered)
            return;
        answered = true;
        // The ampersand is stripped because a button's text may carry a mnemonic mark.
        EXPECT_EQ(box->defaultButton()->text().remove('&'), QString::fromUtf8("Nie"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(5);
    Generate("a b");
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ViewLines("MemoOffset").isEmpty());
    EXPECT_EQ(OffsetField(), "0");
}

TEST_F(AssemblerWindowTest, YesGeneratesHintsAreNotAskedAndAUsedNameIsAskedOnce)
{
    const QString yes = QString::fromUtf8("Áno");
    // Answers are used in the order the boxes appear: "a b", "a b" again, "a.b" at a new offset,
    // the notice refusing "a.b", and "a b" once more. The sixth box, the second refusal, has no
    // entry.
    ModalBoxes boxes({yes, yes, yes, QString(), yes});
    Generate("a b");
    EXPECT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_a b   EQU   0x00  ;0"});
    Generate("a.b");  // a hint only
    EXPECT_EQ(boxes.Seen().size(), 1u);
    // Two reasons apply at once here, the space and the earlier use at offset 0, yet the count
    // goes up by only one.
    Generate("a b");  // used further back, and not assembling anyway: asked once
    EXPECT_EQ(boxes.Seen().size(), 2u);
    // The first "a.b" stands at offset 5 and this one would stand at 15. One symbol with two
    // values does not assemble, so what was only a hint now needs a question.
    Generate("a.b");  // used further back at another offset: will not assemble either
    ASSERT_EQ(boxes.Seen().size(), 3u);
    EXPECT_TRUE(boxes.Seen()[2].text.endsWith(kQuestionEnd));
    EXPECT_EQ(ViewLines("MemoOffset").size(), 4);
    // The repeated name is refused as specified, with no question before the notice.
    Generate("a.b");
    ASSERT_EQ(boxes.Seen().size(), 4u);
    EXPECT_TRUE(boxes.Seen()[3].text.endsWith("!!!"));
    // The same for a broken name.
    Generate("a b");
    // The call before this one is asked about, answered yes and generated, which makes "a b" the
    // latest name. This one is therefore refused by the notice without a question.
    Generate("a b");
    ASSERT_EQ(boxes.Seen().size(), 6u);
    EXPECT_TRUE(boxes.Seen()[4].text.endsWith(kQuestionEnd));
    EXPECT_EQ(boxes.Seen()[5].text, QString::fromUtf8("Taký názov znaku už existuje, zmeň názov!!!"));
}

TEST_F(AssemblerWindowTest, TheStatusLineFollowsGenerujZmazAndTheOffset)
{
    // Needed for the warning that D raises further down; it would otherwise wait for an answer.
    ModalBoxes boxes;
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 0   Bajtov: 0   Do 255 zostáva: 256"));
    EXPECT_FALSE(Status("StatusPastLimit")->isVisible());
    Generate("A");
    Generate("B");
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 2   Bajtov: 10   Do 255 zostáva: 246"));
    // Deleting takes back the glyph's 5 bytes and its offset: from 10 used and 246 left to 5 used
    // and 251 left.
    Click("Button_zmaz");
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 1   Bajtov: 5   Do 255 zostáva: 251"));
    // Undo and redo are changes of the listings like any other.
    MenuCommand("&Späť")->trigger();
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 2   Bajtov: 10   Do 255 zostáva: 246"));
    MenuCommand("&Znova")->trigger();
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 1   Bajtov: 5   Do 255 zostáva: 251"));

    TypeInto("Edit_offset", "253");
    // The room left is 256 less the offset in the field, here 256 - 253 = 3. The byte count still
    // comes from the listings and stays 5.
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 1   Bajtov: 5   Do 255 zostáva: 3"));
    Generate("C");  // 253 .. 257
    EXPECT_TRUE(Status("StatusPastLimit")->isVisible());
    // C covers 253 to 257, so 256 and 257 lie past the limit. The next offset is 258, and the room
    // left stops at 0 instead of going to -2.
    EXPECT_EQ(Status("StatusPastLimit")->text(), QString::fromUtf8("2 bajty za hranicou 255"));
    EXPECT_TRUE(Status("StatusPastLimit")->font().bold());
    EXPECT_NE(Status("StatusPastLimit")->palette().color(QPalette::WindowText),
              Status("StatusCounts")->palette().color(QPalette::WindowText));
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 2   Bajtov: 10   Do 255 zostáva: 0"));
    Generate("D");  // 258 .. 262: the specified warning at 260 comes too
    // All 5 bytes of D lie past 255 and join the 2 of C.
    EXPECT_EQ(Status("StatusPastLimit")->text(), QString::fromUtf8("7 bajtov za hranicou 255"));
    // The one box is the warning at 260; crossing 255 with C is told by the label alone.
    EXPECT_EQ(boxes.Seen().size(), 1u);
    Click("Button_zmaz");
    Click("Button_zmaz");
    // Both deletions together remove D and C. Only A remains, so the warning has to disappear
    // again.
    EXPECT_FALSE(Status("StatusPastLimit")->isVisible());
    // The status line lies below the designed area, inside the fixed window.
    const QRect bar(window->statusBar()->mapTo(window.get(), QPoint(0, 0)), window->statusBar()->size());
    EXPECT_GE(bar.top(), window->DesignedArea()->mapTo(window.get(), QPoint(0, 328)).y());
    // QRect::bottom() is the last row inside the rectangle, so the lowest allowed value is the
    // height less one.
    EXPECT_LE(bar.bottom(), window->height() - 1);
}

TEST_F(AssemblerWindowTest, TheStatusLineKeepsItsTextOffTheWindowsEdge)
{
    ModalBoxes boxes;
    // Measures from the end of the drawn text to the window's right edge, in pixels. The label's
    // own edge would not do, since a label can be wider than its text or cut it off; the result is
    // negative if the text runs out of the window.
    const auto roomAfter = [&](const char* name) {
        QLabel* label = Status(name);
        const int right = label->mapTo(window.get(), label->contentsRect().topLeft()).x() +
                          label->fontMetrics().horizontalAdvance(label->text());
        return window->width() - right;
    };
    // The counts are the last text of the line, and then the warning past 255.
    EXPECT_GE(roomAfter("StatusCounts"), 4);
    TypeInto("Edit_offset", "253");
    Generate("C");
    ASSERT_TRUE(Status("StatusPastLimit")->isVisible());
    EXPECT_GE(roomAfter("StatusPastLimit"), 4);
}

TEST_F(AssemblerWindowTest, ACheckOfAGoodPairReportsTheWordsUsedAndLeavesNothing)
{
    ModalBoxes boxes;
    DrawPattern(LetterA());
    Generate("A");
    Generate("B");
    QString folder;
    // The run's folder is gone by the time RunCheck returns, so a timer notes its name while
    // RunCheck waits in the event loop. The first name found is kept.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = window->findChild<AssemblerCheckDialog*>(); dialog && folder.isEmpty())
            folder = dialog->Check().Folder();
    });
    watch.start(1);
    AssemblerCheckDialog* dialog = RunCheck();
    ASSERT_NE(dialog, nullptr);
    // The count expected below adds up as 3 single instructions, 10 RETLW for two glyphs of 5
    // bytes, and 5 words for the call: 18.
    const QString summary = dialog->findChild<QLabel*>("CheckSummary")->text();
    EXPECT_TRUE(summary.startsWith(QString::fromUtf8("Preložené bez chýb pre PIC16F628A"))) << summary.toStdString();
    // goto, retfie, addwf, ten RETLW, and five words that call the table.
    EXPECT_TRUE(summary.contains(QString::fromUtf8("18 slov programu z 2048"))) << summary.toStdString();
    EXPECT_EQ(dialog->findChild<QListWidget*>("CheckMessages")->count(), 0);
    EXPECT_TRUE(boxes.Seen().empty());
    // Without a name the next line would prove nothing, because QDir takes an empty path for the
    // current folder.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QDir(folder).exists());
    // The processors gpasm knows, with the default chosen.
    auto* processor = dialog->findChild<QComboBox*>("Processor");
    // The processor list may still be filling when the check has ended, so it gets its own wait
    // before its entries are read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processor->count() > 100; }, 10000));
    EXPECT_EQ(processor->currentText(), "PIC16F628A");
    EXPECT_NE(processor->findText("PIC16F84A"), -1);
}

TEST_F(AssemblerWindowTest, ACheckPointsAtTheGlyphWithTheBadName)
{
    // Yes to the question about "x-y" lets the bad name into the listings, where the check can
    // find it.
    ModalBoxes boxes({QString::fromUtf8("Áno")});
    Generate("A");
    Generate("x-y");
    Generate("C");
    AssemblerCheckDialog* dialog = RunCheck();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QLabel*>("CheckSummary")->text().contains("nepreložil"));
    auto* messages = dialog->findChild<QListWidget*>("CheckMessages");
    ASSERT_GE(messages->count(), 1);
    EXPECT_TRUE(messages->item(0)->text().contains(QString::fromUtf8("znak č. 2 „x-y“"))) << messages->item(0)->text().toStdString();
    // Item views take mouse events on their viewport, and visualItemRect gives its rectangle in
    // the viewport's coordinates.
    QTest::mouseClick(messages->viewport(), Qt::LeftButton, Qt::NoModifier,
                      messages->visualItemRect(messages->item(0)).center());
    const QStringList lines = ViewLines("MemoKod");
    EXPECT_EQ(Find<ListingView>("MemoKod")->SelectedText(), lines.mid(7, 7).join(QChar::LineFeed));

    // After a change of the listings the old result selects nothing and says so.
    Click("Button_zmaz");
    // Ctrl+Home drops the selection made by the first click, so one found later could only come
    // from the second.
    QTest::keyClick(Find<ListingView>("MemoKod"), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_FALSE(Find<ListingView>("MemoKod")->HasSelection());
    // Clears the current row, so the click below selects the row afresh and is not a click on a
    // row already current.
    messages->setCurrentRow(-1);
    QTest::mouseClick(messages->viewport(), Qt::LeftButton, Qt::NoModifier,
                      messages->visualItemRect(messages->item(0)).center());
    EXPECT_FALSE(Find<ListingView>("MemoKod")->HasSelection());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QString::fromUtf8("zmenil")));
}

TEST_F(AssemblerWindowTest, ErrorsInTheChecksOwnProgramAreErrorsOfTheCheck)
{
    ModalBoxes boxes;
    Generate("A");
    // A macro left open in a loaded listing: gpasm reads the rest of the check's program as the
    // macro's body and ends with errors in that program and in no file at all.
    window->State().CodeListing().Append("  macro");
    AssemblerCheckDialog* dialog = RunCheck();
    ASSERT_NE(dialog, nullptr);
    const CheckResult& result = dialog->LastResult();
    EXPECT_EQ(result.outcome, CheckResult::Outcome::Failed);
    // The errors are counted again from the messages themselves, to be compared with the totals
    // the result carries.
    std::size_t listed = 0;
    std::size_t ofTheProgram = 0;
    std::size_t unplaced = 0;
    for (const MappedMessage& mapped : result.messages) {
        // Every message has to be recognised as one of the known kinds.
        EXPECT_NE(mapped.message.kind, AssemblerMessage::Kind::Other) << mapped.message.text;
        if (mapped.message.kind != AssemblerMessage::Kind::Error)
            continue;
        ++listed;
        // An error that names no file counts in both totals: it is unplaced, and it belongs to the
        // check's program.
        ofTheProgram += AboutTheCheckProgram(mapped.message) ? 1 : 0;
        unplaced += mapped.message.file.empty() ? 1 : 0;
    }
    EXPECT_GE(unplaced, 1u);
    EXPECT_GE(ofTheProgram, 2u);  // the unplaced one and one on the program's lines
    EXPECT_EQ(result.errors, listed);
    // The user's listings have to be kept apart from the program around them, or the summary would
    // send the user looking for a mistake in a glyph.
    EXPECT_EQ(result.programErrors, ofTheProgram);

    const QString summary = dialog->findChild<QLabel*>("CheckSummary")->text();
    EXPECT_FALSE(summary.contains(QString::fromUtf8("0 chýb"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QString::fromUtf8("v kontrolnom programe, nie v zoznamoch"))) << summary.toStdString();
    auto* messages = dialog->findChild<QListWidget*>("CheckMessages");
    // One row for each message, so none is dropped or added on the way to the list.
    ASSERT_EQ(messages->count(), static_cast<int>(result.messages.size()));
    bool shownAsTheProgramsError = false;
    for (int row = 0; row < messages->count(); ++row) {
        const QString text = messages->item(row)->text();
        EXPECT_FALSE(text.startsWith(QString::fromUtf8("Výstup"))) << text.toStdString();
        // One row is enough, but it has to have both the wording and an icon. An empty QIcon gives
        // the key to compare with.
        shownAsTheProgramsError = shownAsTheProgramsError ||
                                  (text.startsWith(QString::fromUtf8("Chyba 125 · kontrolný program:")) &&
                                   messages->item(row)->icon().cacheKey() != QIcon().cacheKey());
    }
    EXPECT_TRUE(shownAsTheProgramsError);
    EXPECT_TRUE(boxes.Seen().empty());
}

// Makes PATH a single empty folder, so a search for gpasm finds nothing even where it is
// installed.
class WithoutGpasm : public AssemblerWindowTest {
protected:
    void SetUp() override
    {
        m_path = QByteArray::fromStdString(m_empty.Path().string());
        AssemblerWindowTest::SetUp();
    }
    // Held by the fixture, so the folder outlives the window that searches it.
    TempFolder m_empty;
};

TEST_F(WithoutGpasm, TheCheckIsDisabledAndNamesThePackage)
{
    QAction* check = CheckAction();
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(check->toolTip().contains("gputils"));
    EXPECT_EQ(check->text(), QString::fromUtf8("&Skontroluj v assembleri"));
    // Qt does not trigger a disabled action by its shortcut, so the key must not create a dialog.
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_EQ(window->findChild<AssemblerCheckDialog*>(), nullptr);
}

// A gpasm that never ends.
class WithHangingGpasm : public AssemblerWindowTest {
protected:
    void SetUp() override
    {
        const std::filesystem::path script = m_fake / "gpasm";
        // exec puts sleep in the shell's own process, so ending that process ends the sleep too
        // and leaves no child behind. The execute permission set next is what lets the script be
        // started.
        WriteBytes(script, "#!/bin/sh\nexec /bin/sleep 1000\n");
        ::chmod(script.c_str(), 0755);
        // The script's folder comes first and hides an installed gpasm, while the rest of PATH
        // stays usable. PATH is read here before the base changes it.
        m_path = QByteArray::fromStdString(m_fake.Path().string()) + ":" + qgetenv("PATH");
        AssemblerWindowTest::SetUp();
    }
    TempFolder m_fake;
};

TEST_F(WithHangingGpasm, TheEditorStaysUsableAndTheRunCanBeCancelledOrTimesOut)
{
    ModalBoxes boxes;
    Generate("A");
    QTest::keyClick(window.get(), Qt::Key_F7);
    auto* dialog = window->findChild<AssemblerCheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Check().Running());
    const QString folder = dialog->Check().Folder();
    EXPECT_TRUE(QDir(folder).exists());

    // The window answers while gpasm runs.
    ClickCell(5);
    EXPECT_TRUE(CellBox(5)->isChecked());
    // The event loop gets time to notice an early end, so Running() below is not merely a stale
    // answer.
    QTest::qWait(100);
    EXPECT_TRUE(dialog->Check().Running());

    QTest::mouseClick(dialog->findChild<QPushButton*>("CancelCheck"), Qt::LeftButton);
    // The script would sleep for 1000 seconds, so an end within 5 can only come from the cancel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Check().Running(); }, 5000));
    EXPECT_EQ(dialog->findChild<QLabel*>("CheckSummary")->text(), QString::fromUtf8("Kontrola bola zrušená."));
    EXPECT_FALSE(QDir(folder).exists());

    // Applies to the run started by CheckAgain. The summary gives the limit in seconds, 300 ms as
    // 0.3 s.
    dialog->Check().SetTimeLimit(std::chrono::milliseconds(300));
    QTest::mouseClick(dialog->findChild<QPushButton*>("CheckAgain"), Qt::LeftButton);
    EXPECT_TRUE(dialog->Check().Running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Check().Running(); }, 5000));
    EXPECT_EQ(dialog->LastResult().outcome, CheckResult::Outcome::TimedOut);
    EXPECT_TRUE(dialog->findChild<QLabel*>("CheckSummary")->text().contains(QString::fromUtf8("neskončil do 0.3 s")));
    EXPECT_TRUE(boxes.Seen().empty());
}

// A gpasm that crashes after printing nonsense.
class WithCrashingGpasm : public AssemblerWindowTest {
protected:
    void SetUp() override
    {
        const std::filesystem::path script = m_fake / "gpasm";
        WriteBytes(script, "#!/bin/sh\n/bin/echo 'zn:ak:Error[:x'\n/bin/echo 'znaky.kod.off:1:Error[1102]   Parser error'\n"
                           "/bin/head -c 3000000 /dev/zero\nkill -SEGV $$\n");
        ::chmod(script.c_str(), 0755);
        m_path = QByteArray::fromStdString(m_fake.Path().string()) + ":" + qgetenv("PATH");
        AssemblerWindowTest::SetUp();
    }
    TempFolder m_fake;
};

TEST_F(WithCrashingGpasm, TheCrashAndWhatItSaidAreReported)
{
    ModalBoxes boxes;
    Generate("A");
    AssemblerCheckDialog* dialog = RunCheck();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->LastResult().outcome, CheckResult::Outcome::Crashed);
    // The flood of zeros has to be cut off, and the messages printed before it have to survive.
    EXPECT_TRUE(dialog->LastResult().outputCut);
    EXPECT_TRUE(dialog->findChild<QLabel*>("CheckSummary")->text().contains("spadol"));
    auto* messages = dialog->findChild<QListWidget*>("CheckMessages");
    ASSERT_GE(messages->count(), 2);
    EXPECT_TRUE(messages->item(1)->text().contains(QString::fromUtf8("znak č. 1 „A“")));
}

}  // namespace
}  // namespace pemra::test

namespace pemra::test {
namespace {

TEST_F(WithHangingGpasm, ClosingTheCheckOrTheWindowEndsTheRunAndLeavesNothing)
{
    QTest::keyClick(window.get(), Qt::Key_F7);
    auto* dialog = window->findChild<AssemblerCheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    QString folder = dialog->Check().Folder();
    ASSERT_TRUE(QDir(folder).exists());
    // Escape hides the dialog but does not delete it: the same pointer is used again after the
    // second F7.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // The process ends some time after the dialog has closed, so the folder is checked only when
    // the run is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Check().Running(); }, 5000));
    EXPECT_FALSE(QDir(folder).exists());

    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_F7);
    ASSERT_TRUE(dialog->Check().Running());
    // Read again, because the second run is the one whose folder has to vanish with the window.
    folder = dialog->Check().Folder();
    // Destroying the window destroys the dialog, its child, so the pointer must not be used after
    // this. The folder is checked with no wait, so the cleanup has to finish within the
    // destruction itself.
    window.reset();
    EXPECT_FALSE(QDir(folder).exists());
}

}  // namespace
}  // namespace pemra::test
