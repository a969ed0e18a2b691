// "Exportovať…" and "Pridať zo zdrojového kódu…" in the real window: the preview against the
// dialect's own writer, the saved file and the clipboard byte for byte, the choices kept for the
// next window; glyphs read from a source added in one undo step exactly as generating them, and
// a source the reader cannot read told with its line, adding nothing.
#include "cp1250.h"
#include "editor_settings.h"
#include "export_dialog.h"
#include "export_layout.h"
#include "modal_boxes.h"
#include "source_dialog.h"
#include "temp_folder.h"
#include "window_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

namespace pemra {
namespace {

namespace fs = std::filesystem;

// Polls for about two seconds at most, 400 waits of 5 ms. qWait runs the event loop, which is what
// lets the windows under test make progress. The condition is called many times, so it must
// tolerate that.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400 && !condition(); ++i)
        QTest::qWait(5);
    // Asked once more, so that a condition met during the last wait still counts.
    return condition();
}

// A dialect of the tests only, read and written: a line "HH HH HH HH HH ;name" a glyph, the
// column bytes in hexadecimal; --invert turns every dot over. Any other non-empty line is
// refused with its number.
Text WriteHexLines(const ExportSource& source, const ExportOptions& options)
{
    Text text;
    for (const TableGlyph& glyph : source.glyphs) {
        // Five pairs of digits, five spaces and the semicolon make 16 characters, and the closing
        // zero 17, so 32 is enough.
        char bytes[32];
        // The exclusive or works on int, but a byte against 0xFF stays within 0 to 255, so %02X
        // prints two digits: 0x01 becomes FE.
        const auto b = [&](int i) { return static_cast<unsigned>(options.invert ? glyph.bytes[i] ^ 0xFF : glyph.bytes[i]); };
        std::snprintf(bytes, sizeof bytes, "%02X %02X %02X %02X %02X ;", b(0), b(1), b(2), b(3), b(4));
        text += bytes + glyph.name + "\n";
    }
    return text;
}

ReadResult ReadHexLines(std::string_view source, const ReadOptions& options)
{
    ReadResult result;
    std::istringstream lines{std::string(source)};
    std::string line;
    // The number goes up in the loop header, so empty lines skipped by continue are counted too
    // and a problem names the line as an editor would show it.
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        if (line.empty())
            continue;
        TableGlyph glyph;
        unsigned b[5];
        int used = 0;
        // %n stores how many characters were read and does not count in the result of sscanf. It
        // stays 0 when the semicolon is missing, even though five values were read. For "01 02 03
        // 04 05 ;a" it is 16 of 17 characters; 16 of 16 would mean an empty name, which is refused
        // as well.
        if (std::sscanf(line.c_str(), "%2X %2X %2X %2X %2X ;%n", &b[0], &b[1], &b[2], &b[3], &b[4], &used) != 5 ||
            used == 0 || static_cast<std::size_t>(used) >= line.size()) {
            // Glyphs read before the bad line are dropped, so a problem comes with no partial
            // result.
            result.glyphs.clear();
            result.problem = ReadProblem{number, "not five bytes and a name"};
            return result;
        }
        for (int i = 0; i < 5; ++i)
            glyph.bytes[i] = static_cast<std::uint8_t>(options.invert ? b[i] ^ 0xFF : b[i]);
        glyph.name = line.substr(static_cast<std::size_t>(used));
        result.glyphs.push_back(glyph);
    }
    return result;
}

// The lines of a text, without their breaks (CR LF or LF), as a view shows them.
std::vector<std::string> LinesOf(std::string_view text)
{
    std::vector<std::string> lines;
    // A break at the very end opens no further line: "a\n" gives one line, "a\n\n" gives "a" and
    // an empty one.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        // Without a further break, end is npos and end + 1 would wrap to 0, giving the same text
        // again without end; the empty view stops the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

std::vector<std::string> PreviewLines(const LineList& preview)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < preview.Count(); ++i)
        lines.emplace_back(preview.Line(i));
    return lines;
}

// Reaches a dialog only through Hooks(kTestRows), as Dialects() is the program's own table. With
// both a writer and a reader, the one row serves the export and the source dialog.
const Dialect kTestRows[] = {
    {"hex-lines", "five hexadecimal bytes and a name a line (the tests' own)", WriteHexLines, ReadHexLines, "txt"},
};

// A drawing that depends on the seed alone, so a test can make it again and compare. Two in five
// cells are set: for seed 1, cell 1 gives (7 + 3) % 5 = 0 and is on, cell 2 gives 17 % 5 = 2 and
// is off. Seeds five apart draw the same.
GlyphPattern Letter(int seed)
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        pattern.SetCell(cell, (cell * 7 + seed * 3) % 5 < 2);
    return pattern;
}

// Each test starts with a window that already holds three glyphs, so there is something to export
// and a last name for added glyphs to follow.
class ExportWindowTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the glyphs are generated in its window.
        test::WindowTest::SetUp();
        GenerateIn(window->State(), {"A", "B", "\x9A"});  // š in Windows-1250
    }

    // The seed starts at 1 in each call, so the same names in the same order give identical
    // listings in any freshly made editor. The tests use this to build the expected state beside
    // the window's.
    static void GenerateIn(EditorState& state, const std::vector<Text>& names)
    {
        int seed = 1;
        for (const Text& name : names) {
            const GlyphPattern pattern = Letter(seed++);
            for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
                state.SetCell(cell, pattern.Cell(cell));
            state.GenerateGlyph(name);
        }
    }

    // Opens the dialog by its shortcut, as a user would, and returns null after recording a
    // failure. EXPECT is used because ASSERT cannot leave a function that returns a value; callers
    // therefore assert on the pointer.
    ExportDialog* OpenExport()
    {
        // A shortcut is delivered only to the active window, and an earlier dialog may have been
        // active.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        auto* dialog = window->findChild<ExportDialog*>("ExportDialog");
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(WaitFor([dialog] { return dialog->isVisible(); }));
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
        }
        return dialog;
    }

    // Looks a child up by both type and object name, so a renamed widget, or one of another class,
    // is reported here under its name.
    template <typename Widget>
    static Widget* In(QWidget* dialog, const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The reference text: the dialect's writer called directly on the window's listings and
    // glyphs, without the dialog in between. A difference then lies in the options or the data the
    // dialog passes on.
    Text Expected(const Dialect& dialect, const ExportOptions& options)
    {
        const EditorState& state = window->State();
        return dialect.write({state.CodeListing(), state.OffsetListing(), GlyphTableOf(window->CodeGlyphs())}, options);
    }

    // The hooks hold pointers into the window and a lambda on the fixture, so a dialog made from
    // them must go before the window does. The tests keep such dialogs on the stack; although the
    // window is their parent, they are destroyed first and take themselves off its list of
    // children.
    SourceHooks Hooks(std::span<const Dialect> dialects)
    {
        return {&window->State(), &window->CodeGlyphs(),
                [this](const std::vector<NamedGlyph>& glyphs) { return window->GenerateAll(glyphs); }, &OpenEditorSettings,
                {}, dialects};
    }

    test::TempFolder folder;
};

TEST_F(ExportWindowTest, PreviewIsTheDialectsOwnTextForEveryChoice)
{
    ExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Exportovať"));
    auto* format = In<QComboBox>(dialog, "ExportFormat");
    // A dialect may lack a writer and be there for reading alone; such rows must not be offered
    // for export.
    int writers = 0;
    for (const Dialect& dialect : Dialects())
        writers += dialect.write ? 1 : 0;
    ASSERT_EQ(format->count(), writers);
    for (int i = 0; i < format->count(); ++i) {
        format->setCurrentIndex(i);
        // The item's data carries the dialect's name, which is the key for finding it again; the
        // visible text is not used for that.
        const Dialect* dialect = FindDialect(format->itemData(i).toString().toStdString());
        ASSERT_NE(dialect, nullptr);
        EXPECT_EQ(In<QLabel>(dialog, "ExportSummary")->text().toStdString(), dialect->summary);
        const Text expected = Expected(*dialect, {});
        EXPECT_FALSE(expected.empty());
        // The text is compared as soon as the index changes, with no wait, so the dialog has to
        // rewrite it within that call. Written() is compared to the byte, the preview by lines
        // without their breaks.
        EXPECT_EQ(dialog->Written(), expected) << dialect->name;
        EXPECT_EQ(PreviewLines(dialog->Preview()), LinesOf(expected)) << dialect->name;
    }
    // Every layout, inverted, with names: each time the writer's text for those options.
    auto* layout = In<QComboBox>(dialog, "ExportLayout");
    QTest::mouseClick(In<QCheckBox>(dialog, "ExportInvert"), Qt::LeftButton);
    In<QLineEdit>(dialog, "ExportTableName")->setText("znaky");
    In<QLineEdit>(dialog, "ExportPrefix")->setText("Z_");
    // The loop above left the last format selected, so the layouts are tried with that one.
    const Dialect* dialect = FindDialect(format->currentData().toString().toStdString());
    ASSERT_NE(dialect, nullptr);
    for (int i = 0; i < layout->count(); ++i) {
        layout->setCurrentIndex(i);
        ExportOptions options;
        // The layout box has no key here: its index is the position in LayoutChoices(), so the two
        // must stay in the same order.
        options.order = LayoutChoices()[static_cast<std::size_t>(i)].order;
        options.invert = true;
        options.tableName = "znaky";
        options.prefix = "Z_";
        EXPECT_EQ(dialog->Written(), Expected(*dialect, options)) << i;
    }
    // Escape closes it, and nothing changed in the window.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); }));
}

// The fields take Ctrl+E for "end of line" on X11; the window's shortcuts win over such keys,
// while the fields keep the editing keys (here: Ctrl+A still selects the name).
TEST_F(ExportWindowTest, CtrlEOpensTheDialogWhileTheNameIsTyped)
{
    auto* name = window->findChild<QLineEdit*>("Edit_znak");
    ASSERT_NE(name, nullptr);
    QApplication::setActiveWindow(window.get());
    name->setFocus();
    QTest::keyClicks(name, "AB");
    // With the cursor at the start, an "end of line" taken by the field would move it to 2, which
    // the check for position 0 would catch.
    QTest::keyClick(name, Qt::Key_Home);
    QTest::keyClick(name, Qt::Key_E, Qt::ControlModifier);
    auto* dialog = window->findChild<ExportDialog*>("ExportDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WaitFor([dialog] { return dialog->isVisible(); }));
    EXPECT_EQ(name->cursorPosition(), 0);
    dialog->close();
    // The dialog was the active window; the field needs its own window active again to get focus
    // and keys.
    QApplication::setActiveWindow(window.get());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(name->selectedText(), QStringLiteral("AB"));
}

TEST_F(ExportWindowTest, TheTestRowIsOfferedAndWrittenThroughTheDialog)
{
    // A dialect that holds bytes, through the same dialog as the table's rows.
    ExportDialog dialog(Hooks(kTestRows), window.get());
    // Fills the dialog without showing it, which is enough to read its text and preview.
    dialog.PrepareToShow();
    EXPECT_EQ(dialog.Written(), Expected(kTestRows[0], {}));
    EXPECT_EQ(dialog.Preview().Count(), 3u);
    QTest::mouseClick(In<QCheckBox>(&dialog, "ExportInvert"), Qt::LeftButton);
    ExportOptions inverted;
    inverted.invert = true;
    EXPECT_EQ(dialog.Written(), Expected(kTestRows[0], inverted));
    // Guards the two checks above: if inverting changed nothing, both would pass without proving
    // anything.
    EXPECT_NE(dialog.Written(), Expected(kTestRows[0], {}));
}

TEST_F(ExportWindowTest, SaveWritesTheFileWholeByteForByte)
{
    ExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    In<QComboBox>(dialog, "ExportFormat")->setCurrentIndex(1);
    const Text written = dialog->Written();
    ASSERT_FALSE(written.empty());
    const fs::path target = folder / "font.inc";
    // Set up before the key press, because the file dialog is modal: the press does not return
    // until that dialog closes, so it has to be answered from within.
    test::ModalBoxes boxes;
    QString seenDialog;
    boxes.OnOtherDialog([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        if (!files)
            return;  // the export dialog itself
        seenDialog = files->objectName();
        // The folder is set first and then a bare name typed, so the file lands in the test's
        // folder whatever the dialog proposed.
        files->setDirectory(QString::fromStdString(folder.Path().string()));
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, "font.inc");
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Enter is Uložiť.
    In<QComboBox>(dialog, "ExportFormat")->setFocus();
    QTest::keyClick(In<QComboBox>(dialog, "ExportFormat"), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(target); }));
    EXPECT_EQ(seenDialog, "ExportFileDialog");
    EXPECT_EQ(test::ReadBytes(target), written);
    EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); }));

    // A file that cannot be written is told, and what was there stays.
    dialog->PrepareToShow();
    fs::create_directory(folder / "taken");
    // A file inside keeps the folder from being replaced by a file of that name, and shows
    // afterwards that its contents were left alone.
    test::WriteBytes(folder / "taken/inside", "kept");
    EXPECT_FALSE(dialog->SaveTo(QString::fromStdString((folder / "taken").string())));
    // The dialog is hidden by now, so isVisible() would be false in any case; isVisibleTo asks
    // whether the label would show along with the dialog.
    EXPECT_TRUE(In<QLabel>(dialog, "ExportProblem")->isVisibleTo(dialog));
    EXPECT_EQ(test::ReadBytes(folder / "taken/inside"), "kept");
    EXPECT_EQ(test::ReadBytes(target), written);
    // No temporary is left beside the file.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".pemra-"), std::string::npos) << entry.path();
}

// The first export of a saved pair starts beside it, named after it with the dialect's ending;
// once a file was exported, the next export starts in that file's folder.
TEST_F(ExportWindowTest, SaveProposesThePairsFolderAndNameThenTheLastFolder)
{
    fs::create_directory(folder / "pair");
    fs::create_directory(folder / "firmware");
    const fs::path pair = folder / "pair" / "pismo.kod";
    window->SavePairAs(QString::fromStdString(pair.string()));
    ASSERT_TRUE(fs::exists(pair));
    ExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    auto* format = In<QComboBox>(dialog, "ExportFormat");
    struct Seen {
        QString folder;
        QString name;
    };
    // Runs one save and returns the folder and name the file dialog came up with. Empty text
    // cancels, so nothing is exported and the remembered folder stays as it was; otherwise the
    // text is taken as the file to write. It captures dialog by reference, so it follows the
    // pointer when that is set again below.
    const auto seenOnSave = [&](const QString& typed) {
        Seen seen;
        test::ModalBoxes boxes;
        boxes.OnOtherDialog([&](QWidget* widget) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            if (!files)
                return;
            seen.folder = QDir(files->directory()).absolutePath();
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            seen.name = name->text();
            if (typed.isEmpty()) {
                files->reject();
                return;
            }
            // A full path overrides the folder the dialog stands in, so setDirectory is not
            // needed.
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        // The handler has filled in seen by the time this returns, as the file dialog is answered
        // inside the call.
        dialog->SaveClick();
        return seen;
    };
    for (const char* wanted : {"dt", "c", "bdf"}) {
        // findData gives -1 for a name that is not offered, and the check on the index below stops
        // the test there.
        format->setCurrentIndex(format->findData(QString::fromLatin1(wanted)));
        ASSERT_GE(format->currentIndex(), 0) << wanted;
        const Dialect* dialect = FindDialect(wanted);
        ASSERT_NE(dialect, nullptr);
        const Seen seen = seenOnSave({});
        EXPECT_EQ(seen.folder, QString::fromStdString((folder / "pair").string())) << wanted;
        // The ending is a view that need not end in a zero, so its length is passed along.
        EXPECT_EQ(seen.name, QStringLiteral("pismo.") + QString::fromLatin1(dialect->fileEnding.data(),
                                                                            static_cast<qsizetype>(dialect->fileEnding.size())))
            << wanted;
    }
    // Saved into another folder, the next export starts there.
    const fs::path exported = folder / "firmware" / "znaky.h";
    seenOnSave(QString::fromStdString(exported.string()));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(exported); }));
    dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    // The pair is still saved in its own folder, so this shows that the last export's folder wins
    // over it.
    EXPECT_EQ(seenOnSave({}).folder, QString::fromStdString((folder / "firmware").string()));
}

TEST_F(ExportWindowTest, CopyPutsTheTextOnTheClipboard)
{
    ExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    // A known text first, so that a copy that did nothing cannot pass on what the clipboard held
    // before.
    QApplication::clipboard()->setText("before");
    QTest::mouseClick(In<QPushButton>(dialog, "ExportCopy"), Qt::LeftButton);
    // The written text is bytes in Windows-1250 and the clipboard holds Unicode, so it is decoded
    // first. The š, byte 0x9A, would come out wrong if the bytes were taken as Latin-1.
    EXPECT_EQ(QApplication::clipboard()->text(), DecodeCp1250(dialog->Written()));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QString::fromUtf8("š")));
    // From the keyboard too.
    QApplication::clipboard()->setText("before");
    In<QPushButton>(dialog, "ExportCopy")->setFocus();
    QTest::keyClick(In<QPushButton>(dialog, "ExportCopy"), Qt::Key_Space);
    EXPECT_EQ(QApplication::clipboard()->text(), DecodeCp1250(dialog->Written()));
}

TEST_F(ExportWindowTest, TheChoicesAreKeptForTheNextWindow)
{
    ExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    auto* format = In<QComboBox>(dialog, "ExportFormat");
    format->setCurrentIndex(format->count() - 1);
    const QString chosen = format->currentText();
    In<QComboBox>(dialog, "ExportLayout")->setCurrentIndex(3);
    In<QCheckBox>(dialog, "ExportInvert")->setChecked(true);
    In<QLineEdit>(dialog, "ExportTableName")->setText("tabulka");
    In<QLineEdit>(dialog, "ExportPrefix")->setText("P_");
    // Closing without saving has to keep the choices too.
    dialog->reject();

    // The first window goes before the second is made, so the choices can come only from what was
    // stored. The dialog and its widgets go with the window, which is why each is looked up again
    // below.
    window.reset();
    SetUpWindow();
    dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(In<QComboBox>(dialog, "ExportFormat")->currentText(), chosen);
    EXPECT_EQ(In<QComboBox>(dialog, "ExportLayout")->currentIndex(), 3);
    EXPECT_TRUE(In<QCheckBox>(dialog, "ExportInvert")->isChecked());
    EXPECT_EQ(In<QLineEdit>(dialog, "ExportTableName")->text(), "tabulka");
    EXPECT_EQ(In<QLineEdit>(dialog, "ExportPrefix")->text(), "P_");
}

TEST_F(ExportWindowTest, SourceGlyphsAreAddedInOneStepAsGeneratingThem)
{
    // The source: three glyphs of another pair, in the test row's text.
    EditorState other;
    // The seeds start over, so x, y and z have the same drawings as the window's three glyphs and
    // differ in their names.
    GenerateIn(other, {"x", "y", "z"});
    GlyphReader otherGlyphs(other.CodeListing());
    const Text source = WriteHexLines({other.CodeListing(), other.OffsetListing(), GlyphTableOf(otherGlyphs)}, {});
    test::WriteBytes(folder / "font.txt", source);

    // What generating them after the window's glyphs gives.
    EditorState expected;
    // The same start as the window's, so that the added glyphs continue from the same offset, 15,
    // and the same last name.
    GenerateIn(expected, {"A", "B", "\x9A"});
    for (const TableGlyph& glyph : GlyphTableOf(otherGlyphs)) {
        expected.SetPattern(PatternOf(glyph.bytes));
        expected.GenerateGlyph(glyph.name);
    }

    const Text before = window->State().CodeListing().GetText();
    const Text beforeOffsets = window->State().OffsetListing().GetText();
    const int steps = window->History().count();
    SourceDialog dialog(Hooks(kTestRows), window.get());
    ASSERT_TRUE(dialog.OpenSource(QString::fromStdString((folder / "font.txt").string())));
    ASSERT_EQ(dialog.Glyphs().size(), 3u);
    // Shown as they will be added: the names and offsets after the window's glyphs.
    EXPECT_EQ(GlyphReader(const_cast<LineList&>(dialog.Result().CodeListing())).GlyphCount(), 3u);
    EXPECT_EQ(dialog.findChild<QAbstractItemView*>("SourceGlyphs")->model()->rowCount(), 3);
    EXPECT_FALSE(dialog.findChild<QLabel*>("SourceProblem")->isVisibleTo(&dialog));

    QTest::mouseClick(dialog.findChild<QPushButton*>("SourceAdd"), Qt::LeftButton);
    EXPECT_EQ(window->State().CodeListing().GetText(), expected.CodeListing().GetText());
    EXPECT_EQ(window->State().OffsetListing().GetText(), expected.OffsetListing().GetText());
    // Three glyphs but a single step in the history: the run goes through GenerateAll, not one
    // glyph at a time.
    EXPECT_EQ(window->History().count(), steps + 1);
    // One Späť takes the whole run back.
    window->History().undo();
    EXPECT_EQ(window->State().CodeListing().GetText(), before);
    EXPECT_EQ(window->State().OffsetListing().GetText(), beforeOffsets);
}

TEST_F(ExportWindowTest, TheLayoutChosenIsSeenBeforeAdding)
{
    test::WriteBytes(folder / "font.txt", "01 02 03 04 05 ;a\n");
    SourceDialog dialog(Hooks(kTestRows), window.get());
    ASSERT_TRUE(dialog.OpenSource(QString::fromStdString((folder / "font.txt").string())));
    ASSERT_EQ(dialog.Glyphs().size(), 1u);
    // The source is read as soon as it is opened, and again when the box below is ticked.
    // Inverting flips the eight bits of each byte: 0x01 becomes 0xFE, 0x05 becomes 0xFA.
    EXPECT_EQ(BytesOf(dialog.Glyphs()[0].pattern), (GlyphBytes{1, 2, 3, 4, 5}));
    dialog.findChild<QCheckBox*>("SourceInvert")->setChecked(true);
    ASSERT_EQ(dialog.Glyphs().size(), 1u);
    EXPECT_EQ(BytesOf(dialog.Glyphs()[0].pattern), (GlyphBytes{0xFE, 0xFD, 0xFC, 0xFB, 0xFA}));
    EXPECT_NE(dialog.Result().CodeListing().GetText().find("0xFE"), std::string::npos)
        << dialog.Result().CodeListing().GetText();
}

TEST_F(ExportWindowTest, ASourceTheReaderCannotReadIsToldWithItsLineAndAddsNothing)
{
    struct BadSource {
        const char* text;
        const char* shown;
    };
    // The first source fails in the reader, after two good lines that must not be offered. The
    // second reads well and fails on the editor's rule for repeated names; its message is not
    // fixed here, so null asks only for some text.
    const BadSource sources[] = {
        {"01 02 03 04 05 ;a\n02 02 02 02 02 ;b\nhello\n", "Riadok 3: not five bytes and a name"},
        {"01 02 03 04 05 ;a\n01 02 03 04 05 ;a\n", nullptr},  // the same name twice in a row: the editor's refusal
    };
    const Text before = window->State().CodeListing().GetText();
    const int steps = window->History().count();
    for (const BadSource& bad : sources) {
        test::WriteBytes(folder / "bad.txt", bad.text);
        SourceDialog dialog(Hooks(kTestRows), window.get());
        dialog.OpenSource(QString::fromStdString((folder / "bad.txt").string()));
        auto* problem = dialog.findChild<QLabel*>("SourceProblem");
        EXPECT_TRUE(problem->isVisibleTo(&dialog)) << bad.text;
        if (bad.shown)
            EXPECT_EQ(problem->text(), QString::fromUtf8(bad.shown));
        else
            EXPECT_FALSE(problem->text().isEmpty());
        EXPECT_TRUE(dialog.Glyphs().empty());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("SourceAdd")->isEnabled());
        // Called directly, since the disabled button would not pass a click on; the method itself
        // must add nothing when there are no glyphs.
        dialog.AddClick();
        EXPECT_EQ(window->State().CodeListing().GetText(), before);
        EXPECT_EQ(window->History().count(), steps);
    }
    // A source larger than a listing is not read at all.
    test::WriteBytes(folder / "big.txt", "");
    // Extends the empty file to 33 MiB, 34603008 bytes, without writing the contents; that is 1
    // MiB over the 32 MiB named in the message.
    fs::resize_file(folder / "big.txt", 33u << 20);
    SourceDialog dialog(Hooks(kTestRows), window.get());
    EXPECT_FALSE(dialog.OpenSource(QString::fromStdString((folder / "big.txt").string())));
    EXPECT_TRUE(dialog.Glyphs().empty());
    EXPECT_TRUE(dialog.findChild<QLabel*>("SourceProblem")->text().contains("32 MiB"));
    // Still told after another choice.
    dialog.findChild<QCheckBox*>("SourceInvert")->toggle();
    EXPECT_TRUE(dialog.findChild<QLabel*>("SourceProblem")->text().contains("32 MiB"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("SourceAdd")->isEnabled());
}

// Every dialect of the table that is read: what the export dialog saves, the source dialog reads
// back to the same names and drawings.
TEST_F(ExportWindowTest, WhatTheTableWritesIsReadBackToTheSameGlyphs)
{
    int readers = 0;
    const GlyphTable glyphs = GlyphTableOf(window->CodeGlyphs());
    for (const Dialect& dialect : Dialects()) {
        // A dialect that goes one way only cannot make the round trip.
        if (!dialect.read || !dialect.write)
            continue;
        ++readers;
        const std::string format(dialect.name);
        ExportDialog exporter(Hooks(Dialects()), window.get());
        exporter.PrepareToShow();
        auto* formats = exporter.findChild<QComboBox*>("ExportFormat");
        formats->setCurrentIndex(formats->findData(QString::fromStdString(format)));
        // Named after the dialect, so one format's file is not read in place of another's.
        const QString file = QString::fromStdString((folder / ("font." + format)).string());
        ASSERT_TRUE(exporter.SaveTo(file)) << format;

        SourceDialog reader(Hooks(Dialects()), window.get());
        auto* readFormats = reader.findChild<QComboBox*>("SourceFormat");
        // Chosen before the file is opened, so that the file is read with the dialect that wrote
        // it.
        readFormats->setCurrentIndex(readFormats->findData(QString::fromStdString(format)));
        reader.OpenSource(file);
        // The names of the window's glyphs follow its last one; read back they start a run
        // after it, so only the drawings and the names are compared.
        ASSERT_EQ(reader.Glyphs().size(), glyphs.size()) << format << ": "
                                                          << reader.findChild<QLabel*>("SourceProblem")->text().toStdString();
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(reader.Glyphs()[i].name, glyphs[i].name) << format << " " << i;
            EXPECT_EQ(BytesOf(reader.Glyphs()[i].pattern), glyphs[i].bytes) << format << " " << i;
        }
    }
    // Without this a build with no readers would pass although nothing had been compared.
    if (readers == 0)
        GTEST_SKIP() << "no dialect of this build is read back";
}

TEST_F(ExportWindowTest, TheMenuAsksForTheSourceThenShowsItsGlyphs)
{
    test::WriteBytes(folder / "font.txt", "01 02 03 04 05 ;a\n");
    test::ModalBoxes boxes;
    QString seenDialog;
    boxes.OnOtherDialog([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        if (!files)
            return;
        seenDialog = files->objectName();
        files->setDirectory(QString::fromStdString(folder.Path().string()));
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, "font.txt");
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The file dialog comes up first and the handler above answers it; the source dialog is made
    // for the file chosen there.
    Trigger(QString::fromUtf8("Pridať zo zdrojového kódu"));
    SourceDialog* dialog = nullptr;
    // The condition also stores the dialog it finds, so the pointer used below is the one from the
    // last call.
    ASSERT_TRUE(WaitFor([&] { return (dialog = window->findChild<SourceDialog*>("SourceDialog")) && dialog->isVisible(); }));
    EXPECT_EQ(seenDialog, "SourceFileDialog");
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Pridať zo zdrojového kódu"));
    EXPECT_EQ(dialog->findChild<QLabel*>("SourceFile")->text(), "font.txt");
    // The table's readers are offered; with none, nothing can be added.
    int readers = 0;
    for (const Dialect& row : Dialects())
        readers += row.read ? 1 : 0;
    // The count holds for any table, since the test's own row is not in it. Whether a reader
    // understands font.txt is left open here.
    EXPECT_EQ(dialog->findChild<QComboBox*>("SourceFormat")->count(), readers);
    if (readers == 0) {
        EXPECT_FALSE(dialog->findChild<QPushButton*>("SourceAdd")->isEnabled());
    }
    const Text before = window->State().CodeListing().GetText();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Unlike the export dialog, which is hidden and used again, this one is deleted on closing, so
    // the dialog pointer must not be used from here on.
    EXPECT_TRUE(WaitFor([&] { return window->findChild<SourceDialog*>("SourceDialog") == nullptr; }));
    EXPECT_EQ(window->State().CodeListing().GetText(), before);
}

}  // namespace
}  // namespace pemra
