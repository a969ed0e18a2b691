// The pair's own costs, without the window: the check of a loaded pair against reading it, and
// Generuj with Zmaž on the core alone, whose cost must not follow the listings' size.
#include "editor_state.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "pair_check.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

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

namespace pemra::bench {
namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own on the temporary files' disk, removed at the end.
struct BenchFolder {
    BenchFolder() : path(fs::temp_directory_path() / ("pemra-pair-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
};

// A save of n glyphs: both files written in full, each summed as it is written, flushed, the
// commit record, the renames and the folder flushed.
void BM_SavePair(benchmark::State& state)
{
    EditorState editor;
    FillWithGlyphs(editor, static_cast<int>(state.range(0)));
    const BenchFolder folder;
    const fs::path file = folder.path / "font.kod";
    for (auto _ : state)
        SaveListings(editor, file);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(editor.CodeListing().GetText().size() +
                                                      editor.OffsetListing().GetText().size()));
}
BENCHMARK(BM_SavePair)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the save: the same bytes written to two new files and flushed to the disk, as a
// save must before it may replace the old pair, and nothing else. The save is to stay within
// 1.3 times this.
void WriteAndFlush(const fs::path& path, const Text& bytes)
{
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    ::fsync(fd);
    ::close(fd);
}

void BM_SavePairFloor(benchmark::State& state)
{
    EditorState editor;
    FillWithGlyphs(editor, static_cast<int>(state.range(0)));
    const Text code = editor.CodeListing().GetText();
    const Text offsets = editor.OffsetListing().GetText();
    const BenchFolder folder;
    for (auto _ : state) {
        WriteAndFlush(folder.path / "floor.kod", code);
        WriteAndFlush(folder.path / "floor.kod.off", offsets);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(code.size() + offsets.size()));
}
BENCHMARK(BM_SavePairFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save and its floor in turn, on the same disk at the same moments, so that a busy disk
// weighs on both alike: the time is the save's, "floor" the floor's and "ratio" the one over
// the other, summed over all iterations.
void BM_SavePairAgainstFloor(benchmark::State& state)
{
    EditorState editor;
    FillWithGlyphs(editor, static_cast<int>(state.range(0)));
    const Text code = editor.CodeListing().GetText();
    const Text offsets = editor.OffsetListing().GetText();
    const BenchFolder folder;
    const fs::path file = folder.path / "font.kod";
    using Clock = std::chrono::steady_clock;
    double saving = 0;
    double flooring = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SaveListings(editor, file);
        const auto saved = Clock::now();
        WriteAndFlush(folder.path / "floor.kod", code);
        WriteAndFlush(folder.path / "floor.kod.off", offsets);
        const auto floored = Clock::now();
        const double save = std::chrono::duration<double>(saved - start).count();
        saving += save;
        flooring += std::chrono::duration<double>(floored - saved).count();
        state.SetIterationTime(save);
    }
    state.counters["floor_ms"] = benchmark::Counter(1000 * flooring / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(saving / flooring);
}
BENCHMARK(BM_SavePairAgainstFloor)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pemra::bench
