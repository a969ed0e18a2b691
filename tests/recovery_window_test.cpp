#include "modal_boxes.h"
#include "recovery_copy.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"
#include "worked_example.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUndoStack>

namespace pemra::test {
namespace {

// The copy is written half a second after a change; the disk may take its time on a busy
// machine, so each change is looked for a little longer than that.
constexpr int kCopyWaitMs = 3000;

// Each test with a data folder of its own, so that its copies meet no others.
class RecoveryWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.Path().string()));
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    static QString Folder() { return RecoveryCopy::DefaultFolder(); }
    static QStringList Files() { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

    // The file a killed editor with this work leaves behind.
    static void PlantCopy(const QString& name, const std::function<void(EditorState&, QString&)>& work)
    {
        EditorState state;
        QString field;
        RecoveryCopy writer(state, [&] { return field; }, Folder());
        work(state, field);
        writer.WriteNow();
        ASSERT_TRUE(QFile::copy(writer.FilePath(), Folder() + "/" + name));
    }

    static void PlantBytes(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(Folder());
        QFile file(Folder() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static void WorkWithTwoGlyphs(EditorState& state, QString& field)
    {
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            state.SetCell(cell, LetterA().Cell(cell));
        state.GenerateGlyph("A");
        state.GenerateGlyph("B");
        state.SetCell(39, true);
        field = QString::fromUtf8("Ďalší");
    }

    TempFolder home;

private:
    QByteArray m_oldDataHome;
};

TEST_F(RecoveryWindowTest, EnterRestoresTheWorkThroughTheWindowAndItCountsAsUnsaved)
{
    PlantCopy("killed.copy", WorkWithTwoGlyphs);
    QString asked;
    QString summary;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, window.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !asked.isEmpty())
            return;
        asked = box->text();
        summary = box->informativeText();
        QTest::keyClick(box, Qt::Key_Return);
    });
    enter.start(20);
    window->OfferRecovery();
    enter.stop();

    EXPECT_EQ(summary, QString::fromUtf8("2 znaky, posledný: B"));
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList({"OFFSET_A   EQU   0x00  ;0", "OFFSET_B   EQU   0x05  ;5"}));
    EXPECT_EQ(ViewLines("MemoKod").mid(0, 7), ToQStringList(kLetterACodeLines));
    EXPECT_EQ(OffsetField(), "10");
    EXPECT_EQ(window->State().CurrentOffset(), 10);
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), QString::fromUtf8("Ďalší"));
    GlyphPattern drawn = LetterA();
    drawn.SetCell(39, true);
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_EQ(CellBox(cell)->isChecked(), drawn.Cell(cell)) << cell;
    PreviewPicture expected(QSize(80, 128));
    PaintLargePreview(expected, drawn);
    EXPECT_EQ(LargePreview(), expected.Image());
    EXPECT_TRUE(window->HasUnsavedGlyphs());

    // The last glyph's name came back too: the same name again is refused.
    ModalBoxes boxes;
    TypeInto("Edit_znak", "B");
    Click("Button_generuj");
    EXPECT_EQ(boxes.Seen().size(), 1u);

    // The old copy is gone; the window's own holds the work now.
    EXPECT_FALSE(Files().contains("killed.copy"));
    const QString own = QFileInfo(window->Recovery().FilePath()).fileName();
    EXPECT_EQ(Files(), QStringList({own, own + ".lock"}));
}

TEST_F(RecoveryWindowTest, TheNameFieldTellsOfTheRestoredLastNameAtOnce)
{
    // The name in the field is the last glyph's: "Generuj" will refuse it, and the field says so
    // as soon as the work is back, not only after the next keystroke.
    PlantCopy("killed.copy", [](EditorState& state, QString& field) {
        WorkWithTwoGlyphs(state, field);
        field = QString::fromUtf8("B");
    });
    ModalBoxes boxes({QString::fromUtf8("Obnoviť")});
    window->OfferRecovery();
    ASSERT_EQ(window->State().LastGlyphName(), Text("B"));
    const QString told = Find<QLineEdit>("Edit_znak")->toolTip();
    EXPECT_TRUE(told.contains(QString::fromUtf8("posledný vygenerovaný znak"))) << told.toStdString();
}

TEST_F(RecoveryWindowTest, ARestoreIsNoStepAndUndoneStepsReachTheCopy)
{
    ClickCell(0);
    TypeInto("Edit_znak", "X");
    Click("Button_generuj");
    ASSERT_TRUE(window->History().canUndo());
    PlantCopy("killed.copy", WorkWithTwoGlyphs);
    ModalBoxes boxes({QString::fromUtf8("Obnoviť")});
    window->OfferRecovery();
    ASSERT_EQ(ViewLines("MemoOffset").size(), 2);
    EXPECT_FALSE(window->History().canUndo()) << "the history starts empty after a restore";
    EXPECT_TRUE(window->HasUnsavedGlyphs());

    // A step taken back sets the boxes without their signals; the copy follows it all the same.
    const auto copyShows = [&](bool cellOn) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kCopyWaitMs) {
            QTest::qWait(20);
            QFile file(window->Recovery().FilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const RecoveryFileContent content = ReadRecoveryFile(file.readAll());
            if (content.status == RecoveryFileContent::Status::Whole && content.work.pattern.Cell(1) == cellOn)
                return true;
        }
        return false;
    };
    Click("Button_vycisti");
    ASSERT_TRUE(copyShows(false));
    // The question box had the focus; the window takes it back, and Ctrl+Z goes to the grid,
    // not to the name field (which would take back typing).
    QApplication::setActiveWindow(window.get());
    CellBox(20)->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(CellBox(1)->isChecked());
    EXPECT_TRUE(copyShows(true));
}

TEST_F(RecoveryWindowTest, DiscardingRemovesTheCopyAndChangesNothing)
{
    PlantCopy("killed.copy", WorkWithTwoGlyphs);
    ModalBoxes boxes({QString::fromUtf8("Zahodiť")});
    window->OfferRecovery();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen().front().icon, QMessageBox::Question);
    EXPECT_EQ(boxes.Seen().front().buttons, QStringList({QString::fromUtf8("Obnoviť"), QString::fromUtf8("Zahodiť")}));
    EXPECT_TRUE(ViewLines("MemoOffset").isEmpty());
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "");
    EXPECT_FALSE(window->HasUnsavedGlyphs());
    EXPECT_FALSE(Files().contains("killed.copy"));
    window->OfferRecovery();
    EXPECT_EQ(boxes.Seen().size(), 1u) << "asked once";
}

TEST_F(RecoveryWindowTest, CutAndForeignCopiesAreReportedAndSetAsideButNeverRestored)
{
    PlantCopy("whole.copy", WorkWithTwoGlyphs);
    QFile whole(Folder() + "/whole.copy");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    ASSERT_TRUE(whole.remove());
    PlantBytes("cut.copy", bytes.left(bytes.size() / 2));
    PlantBytes("foreign.copy", "OFFSET_A   EQU   0x00  ;0\r\n");

    ModalBoxes boxes;
    window->OfferRecovery();
    ASSERT_EQ(boxes.Seen().size(), 2u) << boxes.Texts().join(" / ").toStdString();
    for (const SeenBox& box : boxes.Seen()) {
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_TRUE(box.text.contains(QString::fromUtf8("odložená ako"))) << box.text.toStdString();
    }
    EXPECT_TRUE(boxes.Texts().join("\n").contains(QString::fromUtf8("neúplná alebo poškodená")));
    EXPECT_TRUE(boxes.Texts().join("\n").contains(QString::fromUtf8("nie je kópiou tohto editora")));
    EXPECT_TRUE(ViewLines("MemoOffset").isEmpty());
    EXPECT_TRUE(Files().contains("cut.copy.damaged"));
    EXPECT_TRUE(Files().contains("foreign.copy.damaged"));
    QFile aside(Folder() + "/cut.copy.damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes.left(bytes.size() / 2));

    window->OfferRecovery();
    EXPECT_EQ(boxes.Seen().size(), 2u) << "set aside, they are not reported again";
}

TEST_F(RecoveryWindowTest, ACopyWithNothingToLoseGoesWithoutAQuestion)
{
    // Such a copy is no longer written (there is nothing to keep), but earlier editors did.
    PlantBytes("empty.copy", RecoveryFileHeader() + [] {
        RecoveryBatch whole;
        whole.Replaced(Listing::Code, LineList());
        whole.Replaced(Listing::Offsets, LineList());
        whole.RunningOffset(0);
        whole.Drawing(GlyphPattern());
        return whole.Take();
    }());
    ModalBoxes boxes;
    window->OfferRecovery();
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_FALSE(Files().contains("empty.copy"));
}

TEST_F(RecoveryWindowTest, EveryChangeInTheWindowIsInTheCopySoonAfter)
{
    const auto written = [&] {
        QFile file(window->Recovery().FilePath());
        return file.open(QIODevice::ReadOnly) ? ReadRecoveryFile(file.readAll()) : RecoveryFileContent();
    };
    // Until a glyph is generated there is nothing unsaved, and nothing is written.
    ClickCell(5);
    TypeInto("Edit_znak", "Q");
    QTest::qWait(3 * RecoveryCopy::kWriteDelayMs);
    EXPECT_EQ(Files(), QStringList()) << "a fresh editor writes no copy";
    const auto changes = std::vector<std::pair<const char*, std::function<bool(const RecoveredWork&)>>>{
        {"a glyph", [&](const RecoveredWork& work) {
             return work.offsetLines.size() == 1 && work.lastGlyphName == "Q" && work.pattern.Cell(5);
         }},
        {"a dot", [&](const RecoveredWork& work) { return work.pattern.Cell(6); }},
        {"the name field", [&](const RecoveredWork& work) { return work.nameField == "R"; }},
        {"the offset typed", [&](const RecoveredWork& work) { return work.currentOffset == 42; }},
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        switch (step) {
        case 0: Click("Button_generuj"); break;
        case 1: ClickCell(6); break;
        case 2: TypeInto("Edit_znak", "R"); break;
        case 3: TypeInto("Edit_offset", "42"); break;
        }
        QElapsedTimer clock;
        clock.start();
        bool seen = false;
        while (!seen && clock.elapsed() < kCopyWaitMs) {
            QTest::qWait(20);
            const RecoveryFileContent content = written();
            seen = content.status == RecoveryFileContent::Status::Whole && changes[step].second(content.work);
        }
        EXPECT_TRUE(seen) << changes[step].first;
    }
}

// Escape, or the box's close button, answers neither: the copy stays for the next start, and
// the editor starts empty.
TEST_F(RecoveryWindowTest, EscapeAndClosingTheQuestionKeepTheCopyAndStartEmpty)
{
    for (const bool escape : {true, false}) {
        PlantCopy("killed.copy", WorkWithTwoGlyphs);
        const QByteArray planted = [] {
            QFile file(Folder() + "/killed.copy");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        int asked = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, window.get(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Still open long after Escape or closing: answered, so that the test ends (and fails).
            if (++asked > 10) {
                box->buttons().front()->click();
                return;
            }
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        answer.start(20);
        QElapsedTimer clock;
        clock.start();
        window->OfferRecovery();
        answer.stop();
        EXPECT_LT(clock.elapsed(), 10000) << "the question closed";
        EXPECT_EQ(asked, 1) << (escape ? "Escape" : "close");
        EXPECT_TRUE(ViewLines("MemoOffset").isEmpty());
        EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "");
        EXPECT_FALSE(window->HasUnsavedGlyphs());
        QFile kept(Folder() + "/killed.copy");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << (escape ? "Escape" : "close");
        EXPECT_EQ(kept.readAll(), planted);
        kept.close();
        // Asked again at the next start.
        ModalBoxes boxes({QString::fromUtf8("Zahodiť")});
        window->OfferRecovery();
        EXPECT_EQ(boxes.Seen().size(), 1u);
        EXPECT_FALSE(QFile::exists(Folder() + "/killed.copy"));
    }
}

// A copy whose last batch was cut short offers what its whole batches hold, and says that the
// last change may be missing.
TEST_F(RecoveryWindowTest, ACopyCutInItsLastBatchIsOfferedWithoutItsLastChange)
{
    QByteArray bytes;
    {
        EditorState state;
        RecoveryCopy writer(state, [] { return QString(); }, Folder() + "/writer");
        state.GenerateGlyph("A");
        writer.WriteNow();
        state.GenerateGlyph("B");
        writer.WriteNow();
        QFile file(writer.FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    PlantBytes("cut.copy", bytes.left(bytes.size() - 3));
    QString summary;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, window.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !summary.isEmpty())
            return;
        summary = box->informativeText();
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QTest::keyClick(box, Qt::Key_Return);
    });
    enter.start(20);
    window->OfferRecovery();
    enter.stop();
    EXPECT_EQ(summary, QString::fromUtf8("1 znak, posledný: A\nPosledná zmena môže chýbať: jej zápis sa nedokončil."));
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList({"OFFSET_A   EQU   0x00  ;0"}));
    EXPECT_TRUE(window->HasUnsavedGlyphs());
    EXPECT_FALSE(QFile::exists(Folder() + "/cut.copy"));
}

// At a logout: without leave to ask, the copy keeps the work; with it, the unsaved-work question
// comes, "Neukladať" lets the work go with the editor, and "Zrušiť" keeps the session going.
TEST_F(RecoveryWindowTest, AtALogoutTheWorkIsAskedAboutOrKept)
{
    using Question = TFormZnak::SessionQuestion;
    struct Case {
        const char* what;
        Question question;
        QString answer;
        bool ends;
        std::size_t boxes;
        bool copyAfterEnd;
    };
    const Case cases[] = {
        {"no leave to ask", Question::NotAllowed, QString(), true, 0, true},
        {"Neukladať", Question::Allowed, QString::fromUtf8("&Neukladať"), true, 1, false},
        {"Zrušiť", Question::Allowed, QString::fromUtf8("&Zrušiť"), false, 1, false},
    };
    for (const Case& c : cases) {
        QDir(Folder()).removeRecursively();
        SetUpWindow();
        ClickCell(0);
        TypeInto("Edit_znak", "A");
        Click("Button_generuj");
        ASSERT_TRUE(window->HasUnsavedGlyphs());
        ModalBoxes boxes({c.answer});
        EXPECT_EQ(window->SessionEnds(c.question), c.ends) << c.what;
        EXPECT_EQ(boxes.Seen().size(), c.boxes) << c.what;
        const QString copy = window->Recovery().FilePath();
        if (!c.ends) {
            EXPECT_TRUE(window->HasUnsavedGlyphs()) << c.what;
            continue;
        }
        window.reset();  // the session's end ends the editor
        EXPECT_EQ(QFile::exists(copy), c.copyAfterEnd) << c.what;
        if (c.copyAfterEnd) {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(ReadRecoveryFile(file.readAll()).work.GlyphCount(), 1u) << c.what;
        }
    }
}

}  // namespace
}  // namespace pemra::test
