// Export and read back of a 100 000-glyph pair in every dialect, beside what they are measured
// against: loading the pair and writing (or reading) the same number of bytes. The goal: each
// dialect's export, and its read back, within twice its baseline. Loading the pair is what the
// editor does with one: its two files become the listings, and the glyph reader reads the code
// listing's glyphs (for the overview and the pick-up); an export starts from those glyphs.
#include "dialects/dialect.h"
#include "editor_state.h"
#include "listing_files.h"
#include "listing_generator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace pemra::bench {
namespace {

constexpr int kGlyphs = 100'000;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "pemra-dialects-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The pair of 100 000 glyphs, saved once.
const std::filesystem::path& Pair()
{
    static const std::filesystem::path pair = [] {
        EditorState editor;
        std::int32_t offset = 0;
        for (int glyph = 0; glyph < kGlyphs; ++glyph) {
            GlyphPattern pattern;
            for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
                pattern.SetCell(cell, ((glyph * 7 + cell * 13) % 5) == 0);
            GeneratedGlyph lines = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
            editor.OffsetListing().Append(std::move(lines.offsetLine));
            editor.CodeListing().AppendAll(lines.codeLines);
            offset = lines.nextOffset;
        }
        const std::filesystem::path path = Folder() / "font.kod";
        SaveListings(editor, path);
        return path;
    }();
    return pair;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The dialects that have a reader, by their place in the table.
const Dialect& DialectAt(std::int64_t index)
{
    return Dialects()[static_cast<std::size_t>(index)];
}

// Loads the pair and reads its glyphs, as the editor does.
void LoadPair(EditorState& editor, GlyphReader& reader)
{
    LoadListings(editor, Pair());
    benchmark::DoNotOptimize(reader.GlyphCount());
}

Text Export(const Dialect& dialect)
{
    EditorState editor;
    GlyphReader reader(editor.CodeListing());
    LoadPair(editor, reader);
    const ExportSource source{editor.CodeListing(), editor.OffsetListing(), GlyphTableOf(reader)};
    return dialect.write(source, {});
}

// The dialect's output, written once, for reading back.
const std::filesystem::path& Output(const Dialect& dialect)
{
    static std::map<std::string_view, std::filesystem::path> outputs;
    auto found = outputs.find(dialect.name);
    if (found == outputs.end()) {
        const std::filesystem::path path = Folder() / ("font." + std::string(dialect.name));
        WriteAll(path, Export(dialect));
        found = outputs.emplace(dialect.name, path).first;
    }
    return found->second;
}

void BM_Export(benchmark::State& state)
{
    const Dialect& dialect = DialectAt(state.range(0));
    const std::filesystem::path out = Folder() / "export.out";
    for (auto _ : state)
        WriteAll(out, Export(dialect));
    state.SetLabel(std::string(dialect.name));
}

void BM_ExportBaseline(benchmark::State& state)
{
    const Dialect& dialect = DialectAt(state.range(0));
    const std::string bytes(std::filesystem::file_size(Output(dialect)), 'x');
    const std::filesystem::path out = Folder() / "baseline.out";
    for (auto _ : state) {
        EditorState editor;
        GlyphReader reader(editor.CodeListing());
        LoadPair(editor, reader);
        WriteAll(out, bytes);
    }
    state.SetLabel(std::string(dialect.name) + ": load + write the same bytes");
}

void BM_ReadBack(benchmark::State& state)
{
    const Dialect& dialect = DialectAt(state.range(0));
    const std::filesystem::path& source = Output(dialect);
    for (auto _ : state) {
        const ReadResult read = dialect.read(ReadAll(source), {});
        if (read.problem || read.glyphs.size() != static_cast<std::size_t>(kGlyphs))
            state.SkipWithError("the export did not read back");
        benchmark::DoNotOptimize(read);
    }
    state.SetLabel(std::string(dialect.name));
}

void BM_ReadBackBaseline(benchmark::State& state)
{
    const Dialect& dialect = DialectAt(state.range(0));
    const std::filesystem::path& source = Output(dialect);
    for (auto _ : state) {
        EditorState editor;
        GlyphReader reader(editor.CodeListing());
        LoadPair(editor, reader);
        benchmark::DoNotOptimize(ReadAll(source));
    }
    state.SetLabel(std::string(dialect.name) + ": load + read the same bytes");
}

void EveryReadableDialect(benchmark::internal::Benchmark* benchmark)
{
    for (std::size_t i = 0; i < Dialects().size(); ++i) {
        if (Dialects()[i].read)
            benchmark->Arg(static_cast<std::int64_t>(i));
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Export)->Apply(EveryReadableDialect);
BENCHMARK(BM_ExportBaseline)->Apply(EveryReadableDialect);
BENCHMARK(BM_ReadBack)->Apply(EveryReadableDialect);
BENCHMARK(BM_ReadBackBaseline)->Apply(EveryReadableDialect);

}  // namespace
}  // namespace pemra::bench

BENCHMARK_MAIN();
