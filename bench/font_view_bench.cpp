// The overview as a font in the real window: a glyph moved down and back up by Ctrl+Down and
// Ctrl+Up in the overview, the last of the listing and the first, with 10 and 100 000 glyphs:
// the plan, the listings, the views, the overview, the name check and the undo step, the event
// loop run after each. Run with QT_QPA_PLATFORM=offscreen.
#include "Upemraznak.h"
#include "listing_generator.h"
#include "message_boxes.h"
#include "overview_window.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace pemra::bench {
namespace {

void FillListing(EditorState& editor, int count)
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    std::vector<Text> lines;
    std::vector<Text> offsetLines;
    std::int32_t offset = 0;
    for (int glyph = 0; glyph < count; ++glyph) {
        GeneratedGlyph generated = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        for (Text& line : generated.codeLines)
            lines.push_back(std::move(line));
        offsetLines.push_back(std::move(generated.offsetLine));
        offset = generated.nextOffset;
    }
    editor.CodeListing().Assign(std::move(lines), true);
    editor.OffsetListing().Assign(std::move(offsetLines), true);
    editor.SetCurrentOffset(offset);
    editor.SetLastGlyphName("G" + std::to_string(count - 1));
}

// Moves the pair of glyphs at `first` and `first + 1` past each other and back.
void MoveAndBack(benchmark::State& state, bool last)
{
    const int count = static_cast<int>(state.range(0));
    auto window = std::make_unique<TFormZnak>();
    window->show();
    QApplication::processEvents();
    FillListing(window->State(), count);
    // The offset field shows the running offset, as after loading the pair; its notice past 255
    // comes once, and is closed here.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(50);
    window->State().ShowCurrentOffset();
    closer.stop();
    OverviewWindow* overview = window->Overview();
    overview->show();
    QApplication::processEvents();
    QListView* list = overview->List();
    const std::size_t part = last ? static_cast<std::size_t>(count - 1) : 0;
    QApplication::setActiveWindow(overview);
    list->setFocus();
    for (auto _ : state) {
        overview->SelectParts({part});
        QTest::keyClick(list, last ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        QApplication::processEvents();
        QTest::keyClick(list, last ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
        QApplication::processEvents();
    }
    const std::vector<std::size_t> selected = overview->SelectedParts();
    if (selected != std::vector<std::size_t>{part} || window->History().count() != 2 * static_cast<int>(state.iterations()))
        state.SkipWithError("the glyph did not move there and back");
}

void BM_MoveLastGlyphUpAndBack(benchmark::State& state) { MoveAndBack(state, true); }
void BM_MoveFirstGlyphDownAndBack(benchmark::State& state) { MoveAndBack(state, false); }
BENCHMARK(BM_MoveLastGlyphUpAndBack)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFirstGlyphDownAndBack)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pemra::bench

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
