// The overview as a font in the real window, with 10 and 100 000 glyphs: a glyph moved down and
// back up by Ctrl+Down and Ctrl+Up in the overview (the last of the listing and the first), the
// last glyph deleted by Delete and a glyph inserted before it by Insert, each taken back; and the
// first glyph deleted, which renumbers every block, beside loading the pair into the same window.
// Each includes the plan, the listings, the views, the overview, the name check and the undo
// step, the event loop run after each. Run with QT_QPA_PLATFORM=offscreen.
#include "Upemraznak.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "message_boxes.h"
#include "overview_window.h"
#include "recovery_copy.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace pemra::bench {
namespace {

namespace fs = std::filesystem;

GlyphPattern Pattern()
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    return pattern;
}

// n glyphs as the editor generates them, offsets counting from the `first` glyph's on: 10
// numbered from the 99 990th have the lines of the last 10 of 100 000 (names, offsets, and the
// offset's notice past 255 after each change at the end).
void FillListing(EditorState& editor, int count, int first = 0)
{
    const GlyphPattern pattern = Pattern();
    std::vector<Text> lines;
    std::vector<Text> offsetLines;
    std::int32_t offset = first * kBytesPerGlyph;
    for (int glyph = first; glyph < first + count; ++glyph) {
        GeneratedGlyph generated = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        for (Text& line : generated.codeLines)
            lines.push_back(std::move(line));
        offsetLines.push_back(std::move(generated.offsetLine));
        offset = generated.nextOffset;
    }
    editor.CodeListing().Assign(std::move(lines), true);
    editor.OffsetListing().Assign(std::move(offsetLines), true);
    editor.SetCurrentOffset(offset);
    editor.SetLastGlyphName("G" + std::to_string(first + count - 1));
}

// Closes every box as soon as it is shown (the offset's notice past 255, which "Generuj" and
// every change at the end of such a listing show), and counts them.
class BoxCloser : public QObject {
public:
    BoxCloser() { QApplication::instance()->installEventFilter(this); }
    ~BoxCloser() override { QApplication::instance()->removeEventFilter(this); }
    int closed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* box = static_cast<QWidget*>(watched);
            if (box->isWindow() && box->isModal()) {
                ++closed;
                QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The editor's window with n glyphs and its overview shown, the overview's list with the focus.
struct FontView {
    BoxCloser boxes;
    std::unique_ptr<TFormZnak> window = std::make_unique<TFormZnak>();
    OverviewWindow* overview = nullptr;
    QListView* list = nullptr;

    explicit FontView(int count, int first = 0)
    {
        window->show();
        QApplication::processEvents();
        FillListing(window->State(), count, first);
        // The offset field shows the running offset, as after loading the pair.
        window->State().ShowCurrentOffset();
        // The recovery copy writes listings made this way whole, once, half a second later (a
        // loaded pair is not written); written now, that one write falls outside the timing, and
        // the changes timed are noted in the copy as every later change is.
        window->Recovery().WriteNow();
        overview = window->Overview();
        overview->show();
        QApplication::processEvents();
        list = overview->List();
        QApplication::setActiveWindow(overview);
        list->setFocus();
        boxes.closed = 0;
    }

    // A key on the overview's list, as the user presses it there (after a box, the overview is
    // made active again).
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        if (QApplication::activeWindow() != overview) {
            QApplication::setActiveWindow(overview);
            list->setFocus();
        }
        QTest::keyClick(list, key, modifiers);
        QApplication::processEvents();
    }
    void Undo()
    {
        window->History().undo();
        QApplication::processEvents();
    }
};

// Moves the pair of glyphs at `first` and `first + 1` past each other and back.
void MoveAndBack(benchmark::State& state, bool last)
{
    const int count = static_cast<int>(state.range(0));
    FontView view(count);
    const std::size_t part = last ? static_cast<std::size_t>(count - 1) : 0;
    for (auto _ : state) {
        view.overview->SelectParts({part});
        view.Press(last ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        view.Press(last ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
    }
    // Two steps an iteration, as many as the history keeps.
    const QUndoStack& history = view.window->History();
    int steps = 2 * static_cast<int>(state.iterations());
    if (history.undoLimit() > 0)
        steps = std::min(steps, history.undoLimit());
    const std::vector<std::size_t> selected = view.overview->SelectedParts();
    if (selected != std::vector<std::size_t>{part} || history.count() != steps)
        state.SkipWithError("the glyph did not move there and back");
}

void BM_MoveLastGlyphUpAndBack(benchmark::State& state) { MoveAndBack(state, true); }
void BM_MoveFirstGlyphDownAndBack(benchmark::State& state) { MoveAndBack(state, false); }
BENCHMARK(BM_MoveLastGlyphUpAndBack)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFirstGlyphDownAndBack)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// The last glyph selected, the key pressed on it, and the step taken back.
void OnTheLastGlyphAndBack(benchmark::State& state, Qt::Key key)
{
    const int count = static_cast<int>(state.range(0));
    FontView view(count, static_cast<int>(state.range(1)));
    // What Insert puts in: the grid's drawing under a name of its own.
    view.window->PutInGrid(Pattern(), "NEW");
    const std::size_t part = static_cast<std::size_t>(count - 1);
    const Text before = view.window->State().CodeListing().GetText();
    for (auto _ : state) {
        view.overview->SelectParts({part});
        const int steps = view.window->History().index();
        view.Press(key);
        if (view.window->History().index() != steps + 1) {
            state.SkipWithError("the key made no step");
            break;
        }
        view.Undo();
    }
    if (view.window->State().CodeListing().GetText() != before)
        state.SkipWithError("the undo did not bring the listing back");
    state.counters["boxes"] = view.boxes.closed;
}

void BM_DeleteLastGlyphAndUndo(benchmark::State& state) { OnTheLastGlyphAndBack(state, Qt::Key_Delete); }
void BM_InsertBeforeLastGlyphAndUndo(benchmark::State& state) { OnTheLastGlyphAndBack(state, Qt::Key_Insert); }
// 10 glyphs from 0, 10 numbered as the last 10 of 100 000, and 100 000.
BENCHMARK(BM_DeleteLastGlyphAndUndo)->Args({10, 0})->Args({10, 99'990})->Args({100'000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBeforeLastGlyphAndUndo)
    ->Args({10, 0})
    ->Args({10, 99'990})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMillisecond);

// The first glyph deleted by Delete, every block after it renumbered; taking it back is not timed.
void BM_DeleteFirstGlyph(benchmark::State& state)
{
    FontView view(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        view.overview->SelectParts({0});
        view.Press(Qt::Key_Delete);
        state.PauseTiming();
        view.Undo();
        state.ResumeTiming();
    }
    if (view.window->History().index() != 0)
        state.SkipWithError("the steps were not taken back");
}
BENCHMARK(BM_DeleteFirstGlyph)->Arg(100000)->Unit(benchmark::kMillisecond);

// A pair of files of n glyphs, written once per size.
fs::path PairFile(int count)
{
    static std::map<int, fs::path> files;
    if (const auto found = files.find(count); found != files.end())
        return found->second;
    const fs::path folder = fs::temp_directory_path() / ("pemra-font-view-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path code = folder / ("font" + std::to_string(count) + ".kod");
    EditorState state;
    FillListing(state, count);
    SaveListings(state, code);
    return files[count] = code;
}

// What the first glyph's deletion is measured against: the same pair loaded into the window,
// with its overview shown, as "Načítaj zo súboru" loads it.
void BM_LoadThePair(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    FontView view(1);
    for (auto _ : state) {
        LoadListings(view.window->State(), file);
        QApplication::processEvents();
    }
    if (view.window->CodeGlyphs().GlyphCount() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the pair was not loaded");
}
BENCHMARK(BM_LoadThePair)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pemra::bench

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("pemra-font-view-bench-" + std::to_string(::getpid())), ignored);
    return 0;
}
