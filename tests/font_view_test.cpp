// The overview as a font in the real window: deleting, dragging, copying into a second editor,
// each an undo step, the saved pairs assembled by gpasm; Page Up / Page Down from glyph to
// glyph; bad clipboard text and a selection with a gap refused.
#include "editor_harness.h"
#include "font_letters.h"
#include "glyph_list_model.h"
#include "gpasm_runner.h"
#include "listing_files.h"
#include "modal_boxes.h"
#include "overview_list.h"
#include "overview_window.h"
#include "listing_generator.h"
#include "listing_view.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QDeadlineTimer>
#include <QTest>
#include <QUndoStack>

namespace pemra::test {
namespace {

GlyphPattern Letter(const std::string& name)
{
    for (const auto& [letter, rows] : FontLetters()) {
        if (letter == name)
            return LetterPattern(rows);
    }
    ADD_FAILURE() << "no letter " << name;
    return {};
}

// Both listings of generating the letters, in order, from nothing.
struct Pair {
    Texts code;
    Texts offsets;
    bool operator==(const Pair&) const = default;
};

Pair Generated(const std::vector<std::string>& letters)
{
    EditorHarness harness;
    for (const std::string& letter : letters)
        harness.Generate(Letter(letter), letter);
    return {harness.Lines(harness.state.CodeListing()), harness.Lines(harness.state.OffsetListing())};
}

Pair PairOf(const EditorState& state)
{
    EditorHarness lines;
    return {lines.Lines(state.CodeListing()), lines.Lines(state.OffsetListing())};
}

void PrintTo(const Pair& pair, std::ostream* out)
{
    for (const std::string& line : pair.code)
        *out << line << "\n";
}

class FontViewTest : public WindowTest {
protected:
    void Generate(TFormZnak& editor, const std::vector<std::string>& letters)
    {
        std::vector<NamedGlyph> glyphs;
        for (const std::string& letter : letters)
            glyphs.push_back({letter, Letter(letter)});
        ASSERT_TRUE(editor.GenerateAll(glyphs));
    }

    OverviewWindow* Open(TFormZnak& editor)
    {
        OverviewWindow* overview = editor.Overview();
        overview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(overview));
        QApplication::setActiveWindow(overview);
        overview->List()->setFocus();
        return overview;
    }

    // A key on the overview's list, as the user presses it there.
    static void Press(OverviewWindow* overview, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QApplication::setActiveWindow(overview);
        overview->List()->setFocus();
        QTest::keyClick(overview->List(), key, modifiers);
    }

    // The rows dragged and dropped onto another row's cell, through the view's own drop handling.
    static void Drag(OverviewWindow* overview, std::vector<int> rows, int ontoRow)
    {
        QListView* list = overview->List();
        QModelIndexList indexes;
        for (int row : rows)
            indexes << list->model()->index(row, 0);
        std::unique_ptr<QMimeData> data(list->model()->mimeData(indexes));
        const QModelIndex onto = list->model()->index(ontoRow, 0);
        list->scrollTo(onto);
        const QPoint at = list->visualRect(onto).center();
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &drop);
        // The move runs once the drop is over.
        QCoreApplication::processEvents();
    }

    static void Undo(TFormZnak& editor) { editor.History().undo(); }
    static void Redo(TFormZnak& editor) { editor.History().redo(); }

    static void ExpectAssembles(const EditorState& state, const TempFolder& folder,
                                const std::vector<std::string>& letters)
    {
        SaveListings(state, folder / "font.kod");
        WriteBytes(folder / "main.asm", ComputedJumpProgram("font.kod.off", "font.kod"));
        const AssembledProgram program = AssembleWithGpasm(folder.Path());
        ASSERT_EQ(program.exitCode, 0) << program.messages;
        for (std::size_t i = 0; i < letters.size(); ++i)
            EXPECT_EQ(program.symbols.at("OFFSET_" + letters[i]), 5 * i) << letters[i];
        // Each glyph's bytes are where its offset says.
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const GlyphBytes bytes = BytesOf(Letter(letters[i]));
            for (std::size_t b = 0; b < bytes.size(); ++b)
                EXPECT_EQ(program.words.at(kTableStart + static_cast<std::uint32_t>(5 * i + b)) & 0xFF, bytes[b])
                    << letters[i];
        }
    }

    TempFolder first;
    TempFolder second;
};

TEST_F(FontViewTest, DeleteDragAndPasteIntoASecondEditorEachUndoneAndRedoneThenBothPairsAssemble)
{
    SetUpWindow();
    Generate(*window, {"A", "B", "C", "D", "E"});
    OverviewWindow* overview = Open(*window);

    // Two glyphs from the middle, by the Delete key.
    overview->SelectParts({1, 2});
    Press(overview, Qt::Key_Delete);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "D", "E"}));
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Odstrániť 2 znaky"));
    EXPECT_EQ(window->State().CurrentOffset(), 15);
    EXPECT_EQ(window->State().LastGlyphName(), "E");
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(window->State().CurrentOffset(), 25);
    Redo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "D", "E"}));

    // E dragged onto D: it goes before it.
    Drag(overview, {2}, 1);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "E", "D"}));
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Presunúť 1 znak"));
    EXPECT_EQ(window->State().LastGlyphName(), "D");
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{1}) << "the moved glyph stays selected";
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "D", "E"}));
    Redo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "E", "D"}));

    // The three copied as the listing's own lines, and pasted into a second editor's overview.
    overview->SelectParts({0, 1, 2});
    Press(overview, Qt::Key_C, Qt::ControlModifier);
    const Pair copied = Generated({"A", "E", "D"});
    QStringList copiedLines;
    for (const std::string& line : copied.code)
        copiedLines << QString::fromStdString(line);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copiedLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());

    auto other = std::make_unique<TFormZnak>();
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    OverviewWindow* otherOverview = Open(*other);
    Press(otherOverview, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PairOf(other->State()), copied);
    EXPECT_EQ(other->History().undoText(), QString::fromUtf8("Prilepiť 3 znaky"));
    EXPECT_EQ(other->State().CurrentOffset(), 15);
    EXPECT_EQ(other->State().LastGlyphName(), "D");
    EXPECT_EQ(otherOverview->SelectedParts(), (std::vector<std::size_t>{0, 1, 2}));
    Undo(*other);
    EXPECT_EQ(PairOf(other->State()), Generated({}));
    EXPECT_EQ(other->State().CurrentOffset(), 0);
    Redo(*other);
    EXPECT_EQ(PairOf(other->State()), copied);

    ExpectAssembles(window->State(), first, {"A", "E", "D"});
    ExpectAssembles(other->State(), second, {"A", "E", "D"});
    otherOverview->close();
    other.reset();
}

TEST_F(FontViewTest, PastingTheSameGlyphsAgainMakesTheirNamesUnique)
{
    SetUpWindow();
    Generate(*window, {"A", "B"});
    OverviewWindow* overview = Open(*window);
    overview->SelectParts({0, 1});
    Press(overview, Qt::Key_C, Qt::ControlModifier);
    // Pasted before B: A_2 and B_2 between A and B.
    overview->SelectParts({1});
    Press(overview, Qt::Key_V, Qt::ControlModifier);
    const GlyphReader& glyphs = window->CodeGlyphs();
    ASSERT_EQ(glyphs.PartCount(), 4u);
    const char* names[] = {"A", "A_2", "B_2", "B"};
    for (std::size_t part = 0; part < 4; ++part) {
        ASSERT_TRUE(glyphs.Part(part).glyph);
        EXPECT_EQ(glyphs.Part(part).glyph->name, names[part]);
        EXPECT_EQ(glyphs.Part(part).glyph->offset, static_cast<std::int32_t>(5 * part));
    }
    EXPECT_EQ(window->State().LastGlyphName(), "B");
}

TEST_F(FontViewTest, PageUpAndPageDownWalkTheFontInTheGridAndInTheOverview)
{
    SetUpWindow();
    Generate(*window, {"A", "B", "C"});
    window->State().SetPattern(GlyphPattern{});
    CellBox(0)->setFocus();
    auto* name = Find<QLineEdit>("Edit_znak");
    const auto pressInGrid = [&](Qt::Key key) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(CellBox(0), key);
    };
    for (const char* letter : {"A", "B", "C"}) {
        pressInGrid(Qt::Key_PageDown);
        EXPECT_EQ(name->text(), QString::fromLatin1(letter));
        ExpectDrawing(Letter(letter), letter);
    }
    pressInGrid(Qt::Key_PageDown);  // past the last: stays
    EXPECT_EQ(name->text(), QStringLiteral("C"));
    pressInGrid(Qt::Key_PageUp);
    EXPECT_EQ(name->text(), QStringLiteral("B"));
    ASSERT_TRUE(window->PickedGlyph());
    EXPECT_EQ(window->PickedGlyph()->offset, 5);

    OverviewWindow* overview = Open(*window);
    Press(overview, Qt::Key_PageUp);
    EXPECT_EQ(name->text(), QStringLiteral("A"));
    ExpectDrawing(Letter("A"), "A from the overview");
    Press(overview, Qt::Key_PageDown);
    Press(overview, Qt::Key_PageDown);
    EXPECT_EQ(name->text(), QStringLiteral("C"));
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{2});
}

// A listing past 255 shows the offset's notice at every change at its end. Once the notice over
// the overview is closed, the keyboard is back in the overview, where the next Delete goes: not
// in the main window, the window that had it before the overview was opened.
TEST_F(FontViewTest, AfterTheNoticeOfADeletionTheKeyboardIsBackInTheOverview)
{
    SetUpWindow();
    ModalBoxes boxes;
    TypeInto("Edit_offset", "300");
    Generate(*window, {"A", "B", "C"});
    OverviewWindow* overview = Open(*window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(overview, 3000));
    const std::size_t seen = boxes.Seen().size();
    overview->SelectParts({2});
    QTest::keyClick(overview->List(), Qt::Key_Delete);
    ASSERT_EQ(boxes.Seen().size(), seen + 1) << "the notice past 255";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == overview; }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), overview->List());
    // The next key there deletes the next glyph.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(PairOf(window->State()).offsets.size(), 1u);
}

// A picked-up glyph that a font operation moves is no longer the one picked up: its old lines
// (now another glyph's) are not left marked, and the status line no longer names it as picked.
TEST_F(FontViewTest, APickedGlyphMovedAwayLeavesNoMarkedLinesNorItsMessage)
{
    SetUpWindow();
    Generate(*window, {"A", "B", "C"});
    auto* code = Find<ListingView>("MemoKod");
    auto* offsets = Find<ListingView>("MemoOffset");
    OverviewWindow* overview = Open(*window);
    Press(overview, Qt::Key_PageDown);
    Press(overview, Qt::Key_PageDown);
    ASSERT_TRUE(window->PickedGlyph());
    ASSERT_EQ(window->PickedGlyph()->name, "B");
    ASSERT_TRUE(code->HasSelection());
    ASSERT_TRUE(offsets->HasSelection());
    ASSERT_TRUE(window->statusBar()->currentMessage().contains(QString::fromUtf8("je vybraný")));

    overview->SelectParts({1});
    Press(overview, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(PairOf(window->State()), Generated({"A", "C", "B"}));
    EXPECT_FALSE(window->PickedGlyph());
    EXPECT_FALSE(code->HasSelection()) << code->SelectedText().toStdString();
    EXPECT_FALSE(offsets->HasSelection()) << offsets->SelectedText().toStdString();
    EXPECT_FALSE(window->statusBar()->currentMessage().contains(QString::fromUtf8("je vybraný")));
}

TEST_F(FontViewTest, InsertPutsTheGridsDrawingBeforeTheSelectedGlyphAndMoveUpIsOneStep)
{
    SetUpWindow();
    Generate(*window, {"A", "C"});
    OverviewWindow* overview = Open(*window);
    window->PutInGrid(Letter("B"), "B");
    overview->SelectParts({1});
    Press(overview, Qt::Key_Insert);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "B", "C"}));
    overview->SelectParts({2});
    Press(overview, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "C", "B"}));
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Posunúť hore 1 znak"));
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "B", "C"}));
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "C"}));
}

// Taken back, an operation selects the glyphs that were selected before it; made again, the
// glyphs it placed.
TEST_F(FontViewTest, UndoAndRedoSelectTheGlyphsOfTheOperation)
{
    SetUpWindow();
    Generate(*window, {"A", "B", "C", "D", "E"});
    OverviewWindow* overview = Open(*window);
    overview->SelectParts({3});
    Press(overview, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{2});
    overview->SelectParts({0});
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{3});
    Redo(*window);
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{2});

    overview->SelectParts({1, 2});
    Press(overview, Qt::Key_Delete);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "C", "E"}));
    // The glyph that took the first one's place.
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{1});
    Undo(*window);
    EXPECT_EQ(overview->SelectedParts(), (std::vector<std::size_t>{1, 2}));
    Redo(*window);
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{1});
}

// A name already used at another offset would define its symbol twice: asked as "Generuj" asks.
TEST_F(FontViewTest, InsertingANameUsedElsewhereAsksAsGenerateDoes)
{
    SetUpWindow();
    Generate(*window, {"A", "B", "C"});
    OverviewWindow* overview = Open(*window);
    const Pair before = PairOf(window->State());
    window->PutInGrid(Letter("D"), "A");
    for (const char* answer : {"Nie", "Áno"}) {
        ModalBoxes boxes({QString::fromUtf8(answer)});
        overview->SelectParts({2});
        Press(overview, Qt::Key_Insert);
        ASSERT_EQ(boxes.Seen().size(), 1u) << answer;
        EXPECT_TRUE(boxes.Seen().front().text.contains(QString::fromUtf8("Generovať aj tak?"))) << answer;
        EXPECT_TRUE(boxes.Seen().front().text.contains(QStringLiteral("OFFSET_A"))) << answer;
    }
    const GlyphReader& glyphs = window->CodeGlyphs();
    ASSERT_EQ(glyphs.PartCount(), 4u) << "inserted once, after the answer Áno";
    EXPECT_EQ(glyphs.Part(2).glyph->name, "A");
    EXPECT_EQ(glyphs.Part(2).glyph->bytes, BytesOf(Letter("D")));
    EXPECT_EQ(glyphs.Part(3).glyph->offset, 15);
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), before);
}

TEST_F(FontViewTest, BadClipboardTextAndASelectionWithAGapChangeNothingAndSayWhy)
{
    SetUpWindow();
    Generate(*window, {"A", "B"});
    OverviewWindow* overview = Open(*window);
    const Pair before = PairOf(window->State());
    {
        ModalBoxes boxes;
        QGuiApplication::clipboard()->setText(QStringLiteral("movlw 5\r\nretlw 0\r\n"));
        Press(overview, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_TRUE(boxes.Seen().front().text.contains(QString::fromUtf8("netvoria znak"))) << boxes.Seen().front().text.toStdString();
        EXPECT_EQ(PairOf(window->State()), before);
    }
    // A hand-edited line after the glyphs: a gap in the overview.
    window->State().CodeListing().Append("; hand-edited");
    ASSERT_EQ(window->CodeGlyphs().PartCount(), 3u);
    const Pair withGap = PairOf(window->State());
    const int steps = window->History().count();
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_C}) {
        ModalBoxes boxes;
        overview->SelectParts({1, 2});
        Press(overview, key, key == Qt::Key_C ? Qt::ControlModifier : Qt::KeyboardModifiers{});
        ASSERT_EQ(boxes.Seen().size(), 1u) << key;
        EXPECT_TRUE(boxes.Seen().front().text.contains(QString::fromUtf8("Vyber len znaky"))) << key;
        EXPECT_EQ(PairOf(window->State()), withGap);
        EXPECT_EQ(window->History().count(), steps);
    }
}

// A glyph dragged with the real pointer on a real X server: xdotool presses the button over
// its cell, moves the pointer (Qt's own QDrag starts and runs its loop) and lets go over
// another cell; the glyph goes before that one, renumbered, in one step.
TEST_F(FontViewTest, AGlyphDraggedWithTheRealPointerMovesBeforeTheCellItIsDroppedOn)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "a real drag needs an X server (run under xvfb-run)";
    SetUpWindow();
    Generate(*window, {"A", "B", "C", "D", "E"});
    OverviewWindow* overview = Open(*window);
    overview->raise();
    QListView* list = overview->List();
    const int steps = window->History().count();
    const auto centre = [&](int row) {
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        return list->viewport()->mapToGlobal(list->visualRect(index).center());
    };
    const QPoint from = centre(4);
    const QPoint onto = centre(1);
    ASSERT_NE(from, onto);
    QCoreApplication::processEvents();

    // The pointer goes down on E, past the drag distance in small steps, and up on B.
    QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                          QString::number(from.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                          QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                          QStringLiteral("0.2")};
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint at = from + (onto - from) * step / kSteps;
        arguments << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.1");
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess pointer;
    pointer.setProgram(QStringLiteral("xdotool"));
    pointer.setArguments(arguments);
    pointer.start();
    ASSERT_TRUE(pointer.waitForStarted(5000)) << "xdotool (scripts/install-deps.sh --tests installs it)";
    // The drag's own loop runs inside this wait, while xdotool moves the pointer.
    QDeadlineTimer deadline(20'000);
    while (pointer.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_EQ(pointer.state(), QProcess::NotRunning) << "xdotool did not finish";
    EXPECT_EQ(pointer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
    // The move runs once the drop is over.
    QTRY_COMPARE_WITH_TIMEOUT(window->History().count(), steps + 1, 5000);

    EXPECT_EQ(PairOf(window->State()), Generated({"A", "E", "B", "C", "D"}));
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Presunúť 1 znak"));
    EXPECT_EQ(window->State().LastGlyphName(), "D");
    EXPECT_EQ(window->State().CurrentOffset(), 25);
    EXPECT_EQ(overview->SelectedParts(), std::vector<std::size_t>{1}) << "the moved glyph stays selected";
    Undo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(window->History().count(), steps + 1);
    Redo(*window);
    EXPECT_EQ(PairOf(window->State()), Generated({"A", "E", "B", "C", "D"}));
    ExpectAssembles(window->State(), first, {"A", "E", "B", "C", "D"});
}

// The overview's list as the overview sets it up, counting how often it lays its cells out.
class CountingList : public OverviewList {
public:
    explicit CountingList(GlyphListModel& model) : OverviewList(nullptr)
    {
        setModel(&model);
        setGridSize(QSize(40, 40));
        resize(200, 200);
    }
    void doItemsLayout() override
    {
        ++layouts;
        OverviewList::doItemsLayout();
    }
    int layouts = 0;
};

std::vector<Text> GlyphLines(int count, int changed = -1)
{
    std::vector<Text> lines;
    std::int32_t offset = 0;
    for (int glyph = 0; glyph < count; ++glyph) {
        GlyphPattern pattern;
        pattern.SetCell(glyph == changed ? 7 : 0, true);
        GeneratedGlyph generated = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        for (Text& line : generated.codeLines)
            lines.push_back(std::move(line));
        offset = generated.nextOffset;
    }
    return lines;
}

// A glyph's lines changed (as a move past its neighbour changes two cells) repaint those cells
// where they stand; only a change of the rows lays the grid out again.
TEST(OverviewListTest, ChangedCellsAreNotLaidOutAgainAndNewRowsAre)
{
    constexpr int kGlyphs = 30;
    LineList listing;
    listing.Assign(GlyphLines(kGlyphs), true);
    GlyphReader reader(listing);
    GlyphListModel model(reader, nullptr);
    CountingList list(model);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QModelIndex last = model.index(kGlyphs - 1);
    const QRect before = list.visualRect(last);
    ASSERT_TRUE(before.isValid());
    const int layoutsBefore = list.layouts;

    int changes = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    const std::vector<Text> changed = GlyphLines(kGlyphs, kGlyphs - 2);
    const std::size_t first = (kGlyphs - 2) * GeneratedGlyph::kCodeLineCount;
    listing.ReplaceLines(first, std::vector<Text>(changed.begin() + static_cast<std::ptrdiff_t>(first),
                                                  changed.begin() + static_cast<std::ptrdiff_t>(first + GeneratedGlyph::kCodeLineCount)));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.visualRect(last), before);
    EXPECT_EQ(list.indexAt(before.center()), last);
    EXPECT_EQ(list.layouts, layoutsBefore) << "a change of data laid the grid out again";

    // A new glyph at the end gets its cell after the last one's.
    std::vector<Text> more = GlyphLines(kGlyphs + 1);
    listing.AppendAll(std::vector<Text>(more.end() - GeneratedGlyph::kCodeLineCount, more.end()));
    QCoreApplication::processEvents();
    ASSERT_EQ(model.rowCount(), kGlyphs + 1);
    const QRect added = list.visualRect(model.index(kGlyphs));
    EXPECT_TRUE(added.isValid());
    EXPECT_NE(added, before);
    EXPECT_GT(list.layouts, layoutsBefore);
}

}  // namespace
}  // namespace pemra::test
