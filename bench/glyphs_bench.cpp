// Glyphs read back from the listing: reading them, picking one up and replacing it, and the
// overview window, each with few and with many glyphs in the listing.
// Run with QT_QPA_PLATFORM=offscreen.
#include "Upemraznak.h"
#include "listing_generator.h"
#include "listing_view.h"
#include "message_boxes.h"
#include "overview_window.h"
#include "text_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace pemra::bench {
namespace {

// The code listing of n glyphs as the editor writes them, offsets counting from 0; or, from
// `first` on, the glyphs as they stand from there in a longer listing.
void FillListing(LineList& code, LineList* offsets, int count, int first = 0)
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    std::vector<Text> lines;
    std::vector<Text> offsetLines;
    std::int32_t offset = first * GlyphPattern::kColumns;
    for (int glyph = first; glyph < first + count; ++glyph) {
        GeneratedGlyph generated = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        for (Text& line : generated.codeLines)
            lines.push_back(std::move(line));
        offsetLines.push_back(std::move(generated.offsetLine));
        offset = generated.nextOffset;
    }
    code.Assign(std::move(lines), true);
    if (offsets)
        offsets->Assign(std::move(offsetLines), true);
}

void BM_ReadGlyphs(benchmark::State& state)
{
    LineList code;
    FillListing(code, nullptr, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GlyphReader reader(code);
        benchmark::DoNotOptimize(reader.GlyphCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadGlyphs)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// A double-click's worth on a glyph in the middle of the listing, a dot changed, Ctrl+R: the
// grid, both previews, both views and the undo step, the event loop run after each.
void PickUpAndReplace(benchmark::State& state, int firstGlyph)
{
    const int count = static_cast<int>(state.range(0));
    auto window = std::make_unique<TFormZnak>();
    window->show();
    QApplication::processEvents();
    FillListing(window->State().CodeListing(), &window->State().OffsetListing(), count, firstGlyph);
    QApplication::processEvents();
    auto* memo = window->findChild<ListingView*>("MemoKod");
    QCheckBox* box = window->findChild<QCheckBox*>("CheckBox21");
    const std::size_t line = static_cast<std::size_t>(count / 2) * 7 + 2;
    QApplication::setActiveWindow(window.get());
    for (auto _ : state) {
        emit memo->LineActivated(line);
        QApplication::processEvents();
        box->click();
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        QApplication::processEvents();
    }
    if (!window->PickedGlyph() || window->PickedGlyph()->firstLine + 2 != line)
        state.SkipWithError("the glyph was not picked up");
}
void BM_PickUpAndReplace(benchmark::State& state)
{
    PickUpAndReplace(state, 0);
}
BENCHMARK(BM_PickUpAndReplace)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same with 10 glyphs numbered as those in the middle of 100 000, from the 49 995th: the
// lines on screen are as long as there (names, offsets), and the code view wraps them alike.
void BM_PickUpAndReplaceNumberedAsIn100000(benchmark::State& state)
{
    PickUpAndReplace(state, 49995);
}
BENCHMARK(BM_PickUpAndReplaceNumberedAsIn100000)->Arg(10)->Unit(benchmark::kMicrosecond);

// Picking up alone, two glyphs in turn.
void BM_PickUp(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto window = std::make_unique<TFormZnak>();
    window->show();
    QApplication::processEvents();
    FillListing(window->State().CodeListing(), &window->State().OffsetListing(), count);
    QApplication::processEvents();
    auto* memo = window->findChild<ListingView*>("MemoKod");
    const std::size_t line = static_cast<std::size_t>(count / 2) * 7 + 2;
    std::size_t turn = 0;
    for (auto _ : state) {
        emit memo->LineActivated(line + 7 * (turn++ % 2));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PickUp)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The overview made, shown and painted once, as on the first F2.
void BM_OpenOverview(benchmark::State& state)
{
    LineList code;
    FillListing(code, nullptr, static_cast<int>(state.range(0)));
    GlyphReader reader(code);
    for (auto _ : state) {
        auto overview = std::make_unique<OverviewWindow>(reader, nullptr);
        overview->show();
        overview->List()->viewport()->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(overview->List()->model()->rowCount());
    }
}
BENCHMARK(BM_OpenOverview)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// One page down through the overview, painted.
void BM_ScrollOverview(benchmark::State& state)
{
    LineList code;
    FillListing(code, nullptr, static_cast<int>(state.range(0)));
    GlyphReader reader(code);
    OverviewWindow overview(reader, nullptr);
    overview.show();
    QApplication::processEvents();
    QScrollBar* bar = overview.List()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        overview.List()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollOverview)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The test text's glyphs looked up in the listing: a text with a character no glyph has reads
// every glyph, as after each change of a listing while the text is shown.
void BM_TestTextGlyphs(benchmark::State& state)
{
    LineList code;
    FillListing(code, nullptr, static_cast<int>(state.range(0)));
    GlyphReader reader(code);
    const QString text = QString::fromUtf8("Pemra 5x8: čšž € !");
    for (auto _ : state)
        benchmark::DoNotOptimize(GlyphsForText(reader, text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TestTextGlyphs)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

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
