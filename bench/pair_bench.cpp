// The pair's own costs, without the window: the check of a loaded pair against reading it, and
// Generuj with Zmaž on the core alone, whose cost must not follow the listings' size.
#include "editor_state.h"
#include "listing_generator.h"
#include "pair_check.h"

#include <benchmark/benchmark.h>

namespace pemra::bench {
namespace {

// An editor follows its own listings, so it is filled in place rather than returned.
void FillWithGlyphs(EditorState& state, int count)
{
    GlyphPattern pattern;
    pattern.SetCell(3, true);
    std::int32_t offset = 0;
    for (int glyph = 0; glyph < count; ++glyph) {
        GeneratedGlyph lines = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        state.OffsetListing().Append(std::move(lines.offsetLine));
        state.CodeListing().AppendAll(lines.codeLines);
        offset = lines.nextOffset;
    }
    state.SetCurrentOffset(offset);
}

void BM_CheckListingPair(benchmark::State& state)
{
    EditorState editor;
    FillWithGlyphs(editor, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckListingPair(editor.CodeListing(), editor.OffsetListing()));
}
BENCHMARK(BM_CheckListingPair)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GenerateAndDeleteCore(benchmark::State& state)
{
    EditorState editor;
    FillWithGlyphs(editor, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        editor.GenerateGlyph("X");
        editor.DeleteLastGlyph();
    }
}
BENCHMARK(BM_GenerateAndDeleteCore)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pemra::bench

namespace pemra::bench {
namespace {

// After a change the editor state did not make itself (an undo, a load), the next Generuj
// counts the listings' bytes once.
void BM_GenerateAfterAnOutsideChange(benchmark::State& state)
{
    EditorState editor;
    FillWithGlyphs(editor, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        editor.CodeListing().Append("x");
        editor.CodeListing().RemoveAt(editor.CodeListing().Count() - 1);
        editor.GenerateGlyph("X");
        editor.DeleteLastGlyph();
    }
}
BENCHMARK(BM_GenerateAfterAnOutsideChange)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pemra::bench
