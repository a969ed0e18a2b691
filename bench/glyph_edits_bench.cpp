// Deleting, inserting, moving and pasting glyphs anywhere in the pair, on the core and the files
// alone: an operation on the last glyph must cost with 100 000 glyphs what it costs with 10
// (within 1.2 ×), one on the first glyph, which renumbers every block, at most twice loading the
// pair. Each edit runs as a step of the history does: planned, applied while a journal of each
// listing watches, with the glyph reader following the code listing as the overview's does.
#include "editor_state.h"
#include "glyph_blocks.h"
#include "glyph_clipboard_text.h"
#include "glyph_edits.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "listing_journal.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pemra::bench {
namespace {

namespace fs = std::filesystem;

// n glyphs as the editor generates them, offsets counting from `first` glyph's on: a listing of
// 10 numbered from the 99 990th has the lines of the last 10 of 100 000 (names, offsets).
void FillWithGlyphs(EditorState& state, int count, int first = 0)
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    std::vector<Text> code;
    std::vector<Text> offsets;
    code.reserve(static_cast<std::size_t>(count) * GeneratedGlyph::kCodeLineCount);
    offsets.reserve(static_cast<std::size_t>(count));
    std::int32_t offset = first * kBytesPerGlyph;
    for (int glyph = first; glyph < first + count; ++glyph) {
        GeneratedGlyph lines = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        for (Text& line : lines.codeLines)
            code.push_back(std::move(line));
        offsets.push_back(std::move(lines.offsetLine));
        offset = lines.nextOffset;
    }
    state.CodeListing().Assign(std::move(code), true);
    state.OffsetListing().Assign(std::move(offsets), true);
    state.SetCurrentOffset(offset);
}

// The editor's listings with the overview's glyph reader, and the names the listing uses as a
// name index that follows the listing would give them (each step here is taken back).
struct Editor {
    EditorState state;
    GlyphReader reader{state.CodeListing()};
    std::unordered_set<std::string_view> names;

    explicit Editor(int count, int first = 0)
    {
        FillWithGlyphs(state, count, first);
        for (const ListingPart& part : reader.Parts())
            names.insert(part.glyph->name);
    }

    std::size_t LastPart() const { return reader.PartCount() - 1; }
};

using Planner = GlyphEditPlan (*)(const Editor&, std::size_t part);

GlyphEditPlan DeleteAt(const Editor& editor, std::size_t part)
{
    return PlanDeleteGlyphs(editor.reader, editor.state.OffsetListing(), std::vector<std::size_t>{part});
}

GlyphEditPlan InsertBefore(const Editor& editor, std::size_t part)
{
    return PlanInsertGlyph(editor.reader, editor.state.OffsetListing(), part,
                           GlyphContent{"NEW", {0x7E, 0x11, 0x11, 0x11, 0x7E}}, editor.state.CurrentOffset());
}

GlyphEditPlan MoveUp(const Editor& editor, std::size_t part)
{
    return PlanMoveGlyphsUp(editor.reader, editor.state.OffsetListing(), std::vector<std::size_t>{part});
}

GlyphEditPlan MoveDown(const Editor& editor, std::size_t part)
{
    return PlanMoveGlyphsDown(editor.reader, editor.state.OffsetListing(), std::vector<std::size_t>{part});
}

// The first glyph as copied to the clipboard, pasted under a name of its own.
GlyphEditPlan PasteBefore(const Editor& editor, std::size_t part)
{
    const ClipboardGlyphs pasted =
        ReadGlyphBlocksText(*GlyphBlocksText(editor.reader, std::vector<std::size_t>{0}));
    return PlanPasteGlyphs(editor.reader, editor.state.OffsetListing(), part, pasted.glyphs,
                           editor.state.CurrentOffset(),
                           [&](std::string_view name) { return editor.names.count(name) != 0; });
}

// One step: the plan made and applied under the history's journals; then, when asked, taken back.
void Step(Editor& editor, Planner plan, std::size_t part, benchmark::State& state, bool undo)
{
    ListingJournal code(editor.state.CodeListing());
    ListingJournal offsets(editor.state.OffsetListing());
    GlyphEditPlan planned = plan(editor, part);
    if (planned.Refused() || planned.edit->Empty()) {
        state.SkipWithError("the edit was refused or changed nothing");
        return;
    }
    ApplyGlyphEdit(editor.state.CodeListing(), editor.state.OffsetListing(), std::move(*planned.edit), UndoPlan::Drop);
    benchmark::DoNotOptimize(editor.reader.GlyphCount());
    if (undo) {
        offsets.Undo();
        code.Undo();
    }
}

// The edit on the last glyph and its undo, with few and with many glyphs in the pair.
void OnTheLastGlyph(benchmark::State& state, Planner plan, bool beforeTheLast)
{
    const int count = static_cast<int>(state.range(0));
    const int first = static_cast<int>(state.range(1));
    Editor editor(count, first);
    const std::size_t part = beforeTheLast ? editor.LastPart() : editor.LastPart() - 1;
    const Text before = editor.state.CodeListing().GetText();
    for (auto _ : state)
        Step(editor, plan, part, state, true);
    if (editor.state.CodeListing().GetText() != before)
        state.SkipWithError("the undo did not bring the listing back");
}

void BM_DeleteTheLastGlyph(benchmark::State& state)
{
    OnTheLastGlyph(state, DeleteAt, true);
}
void BM_InsertBeforeTheLastGlyph(benchmark::State& state)
{
    OnTheLastGlyph(state, InsertBefore, true);
}
void BM_MoveTheLastGlyphUp(benchmark::State& state)
{
    OnTheLastGlyph(state, MoveUp, true);
}
void BM_MoveTheNextToLastGlyphDown(benchmark::State& state)
{
    OnTheLastGlyph(state, MoveDown, false);
}
void BM_PasteBeforeTheLastGlyph(benchmark::State& state)
{
    OnTheLastGlyph(state, PasteBefore, true);
}
// 10 glyphs from 0, 10 numbered as the last 10 of 100 000, and 100 000.
#define ON_THE_LAST(name) \
    BENCHMARK(name)->Args({10, 0})->Args({10, 99'990})->Args({100'000, 0})->Unit(benchmark::kMicrosecond)
ON_THE_LAST(BM_DeleteTheLastGlyph);
ON_THE_LAST(BM_InsertBeforeTheLastGlyph);
ON_THE_LAST(BM_MoveTheLastGlyphUp);
ON_THE_LAST(BM_MoveTheNextToLastGlyphDown);
ON_THE_LAST(BM_PasteBeforeTheLastGlyph);

// The edit on the first glyph alone, every block after it renumbered; the undo is not timed.
void OnTheFirstGlyph(benchmark::State& state, Planner plan)
{
    Editor editor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto code = std::make_unique<ListingJournal>(editor.state.CodeListing());
        auto offsets = std::make_unique<ListingJournal>(editor.state.OffsetListing());
        GlyphEditPlan planned = plan(editor, 0);
        if (planned.Refused() || planned.edit->Empty()) {
            state.SkipWithError("the edit was refused or changed nothing");
            break;
        }
        ApplyGlyphEdit(editor.state.CodeListing(), editor.state.OffsetListing(), std::move(*planned.edit),
                       UndoPlan::Drop);
        benchmark::DoNotOptimize(editor.reader.GlyphCount());
        // Taking it back, the journals going and the overview reading the glyphs back are not timed.
        state.PauseTiming();
        offsets->Undo();
        code->Undo();
        offsets.reset();
        code.reset();
        benchmark::DoNotOptimize(editor.reader.GlyphCount());
        state.ResumeTiming();
    }
}

void BM_DeleteTheFirstGlyph(benchmark::State& state)
{
    OnTheFirstGlyph(state, DeleteAt);
}
void BM_InsertBeforeTheFirstGlyph(benchmark::State& state)
{
    OnTheFirstGlyph(state, InsertBefore);
}
void BM_MoveTheFirstGlyphDown(benchmark::State& state)
{
    OnTheFirstGlyph(state, MoveDown);
}
BENCHMARK(BM_DeleteTheFirstGlyph)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Where the time of the edit on the first glyph goes: the plan alone (every line of both
// listings renumbered), and the plan applied with nobody but the glyph reader watching.
void BM_PlanDeletingTheFirstGlyph(benchmark::State& state)
{
    Editor editor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DeleteAt(editor, 0));
}
BENCHMARK(BM_PlanDeletingTheFirstGlyph)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DeleteTheFirstGlyphWithoutJournals(benchmark::State& state)
{
    Editor editor(static_cast<int>(state.range(0)));
    const Text code = editor.state.CodeListing().GetText();
    const Text offsets = editor.state.OffsetListing().GetText();
    for (auto _ : state) {
        GlyphEditPlan planned = DeleteAt(editor, 0);
        ApplyGlyphEdit(editor.state.CodeListing(), editor.state.OffsetListing(), std::move(*planned.edit),
                       UndoPlan::Drop);
        benchmark::DoNotOptimize(editor.reader.GlyphCount());
        state.PauseTiming();
        editor.state.CodeListing().SetText(code);
        editor.state.OffsetListing().SetText(offsets);
        benchmark::DoNotOptimize(editor.reader.GlyphCount());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteTheFirstGlyphWithoutJournals)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBeforeTheFirstGlyph)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveTheFirstGlyphDown)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A pair of files of n glyphs, written once per size.
fs::path PairFile(int count)
{
    static std::map<int, fs::path> files;
    if (const auto found = files.find(count); found != files.end())
        return found->second;
    const fs::path folder = fs::temp_directory_path() / ("pemra-edits-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path code = folder / ("font" + std::to_string(count) + ".kod");
    EditorState state;
    FillWithGlyphs(state, count);
    SaveListings(state, code);
    return files[count] = code;
}

// What the edit on the first glyph is measured against: loading the pair from its files as the
// editor does, a step of the history whose journals keep the listings it replaced, and the same
// with the overview's glyph reader reading every block of it.
void LoadThePair(benchmark::State& state, bool readTheGlyphs)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    EditorState editor;
    GlyphReader reader(editor.CodeListing());
    for (auto _ : state) {
        auto code = std::make_unique<ListingJournal>(editor.CodeListing());
        auto offsets = std::make_unique<ListingJournal>(editor.OffsetListing());
        LoadListings(editor, file);
        if (readTheGlyphs)
            benchmark::DoNotOptimize(reader.GlyphCount());
        state.PauseTiming();
        offsets.reset();
        code.reset();
        state.ResumeTiming();
    }
}

void BM_LoadThePair(benchmark::State& state)
{
    LoadThePair(state, false);
}
BENCHMARK(BM_LoadThePair)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_LoadThePairAndReadItsGlyphs(benchmark::State& state)
{
    LoadThePair(state, true);
}
BENCHMARK(BM_LoadThePairAndReadItsGlyphs)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pemra::bench

BENCHMARK_MAIN();
