// Side-by-side measurements of the editor's work against the floor of the same machine.
// Run with QT_QPA_PLATFORM=offscreen (scripts/run-benchmarks.sh does).
#include "Upemraznak.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "map_watch.h"
#include "message_boxes.h"
#include "read_whole_file.h"
#include "recovery_copy.h"
#include "shown_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <sstream>

extern char** environ;

namespace pemra::bench {
namespace {

namespace fs = std::filesystem;

struct ListingTexts {
    Text code;
    Text offsets;
};

// The text of n glyphs as the editor writes them, offsets counting from 0.
ListingTexts GlyphTexts(int count)
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    LineList code;
    LineList offsets;
    std::int32_t offset = 0;
    for (int glyph = 0; glyph < count; ++glyph) {
        GeneratedGlyph lines = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        offsets.Append(std::move(lines.offsetLine));
        for (Text& line : lines.codeLines)
            code.Append(std::move(line));
        offset = lines.nextOffset;
    }
    return {code.GetText(), offsets.GetText()};
}

// A shown editor window whose listings hold the given number of glyphs.
std::unique_ptr<TFormZnak> WindowWithGlyphs(int count)
{
    auto window = std::make_unique<TFormZnak>();
    window->show();
    QApplication::processEvents();
    const ListingTexts texts = GlyphTexts(count);
    window->State().CodeListing().SetText(texts.code);
    window->State().OffsetListing().SetText(texts.offsets);
    // Generating from offset 0 keeps every glyph below the limit, so no warning opens.
    window->State().SetCurrentOffset(0);
    window->findChild<QLineEdit*>("Edit_znak")->setText("X");
    QApplication::processEvents();
    // The whole copy a load of this size brings is written before the measuring starts; what
    // Generuj and Zmaž add to the copy afterwards is measured with them.
    window->Recovery().WriteNow();
    return window;
}

template <typename Widget>
Widget* Child(QWidget& window, const char* name)
{
    return window.findChild<Widget*>(QString::fromLatin1(name));
}

void BM_GenerateAndDelete(benchmark::State& state)
{
    const auto window = WindowWithGlyphs(static_cast<int>(state.range(0)));
    QPushButton* generate = Child<QPushButton>(*window, "Button_generuj");
    QPushButton* remove = Child<QPushButton>(*window, "Button_zmaz");
    for (auto _ : state) {
        generate->click();
        QApplication::processEvents();
        remove->click();
        QApplication::processEvents();
    }
    if (window->State().CodeListing().Count() != static_cast<std::size_t>(7 * state.range(0)))
        state.SkipWithError("the listing did not come back to its size");
}
BENCHMARK(BM_GenerateAndDelete)->Arg(10)->Arg(30)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One write of the recovery copy after a Generuj and a Zmaž: what the timer does at most twice
// a second while the user works.
void BM_RecoveryCopyWrite(benchmark::State& state)
{
    const auto window = WindowWithGlyphs(static_cast<int>(state.range(0)));
    QPushButton* generate = Child<QPushButton>(*window, "Button_generuj");
    QPushButton* remove = Child<QPushButton>(*window, "Button_zmaz");
    for (auto _ : state) {
        state.PauseTiming();
        generate->click();
        remove->click();
        state.ResumeTiming();
        window->Recovery().WriteNow();
    }
}
BENCHMARK(BM_RecoveryCopyWrite)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The whole copy, written after a load and whenever the journal has grown past twice its size.
void BM_RecoveryWholeCopy(benchmark::State& state)
{
    const auto window = WindowWithGlyphs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        window->State().OffsetListing().SetText(window->State().OffsetListing().GetText());
        state.ResumeTiming();
        window->Recovery().WriteNow();
    }
}
BENCHMARK(BM_RecoveryWholeCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A change of the name field: the label rules, the name looked up among all glyphs, the field's
// tint, icon and tooltip, and the status line. Its cost must not follow the listing's length.
void BM_TypeName(benchmark::State& state)
{
    const auto window = WindowWithGlyphs(static_cast<int>(state.range(0)));
    auto* name = Child<QLineEdit>(*window, "Edit_znak");
    int i = 0;
    for (auto _ : state) {
        // A name used further back, then one that will not assemble.
        name->setText(i++ % 2 ? QStringLiteral("G7") : QStringLiteral("a b"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TypeName)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RedrawPreviews(benchmark::State& state)
{
    const auto window = WindowWithGlyphs(0);
    QCheckBox* box = Child<QCheckBox>(*window, "CheckBox20");
    for (auto _ : state) {
        box->toggle();  // one cell and one redraw of both previews
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RedrawPreviews)->Unit(benchmark::kMicrosecond);

void BM_ClearFullGrid(benchmark::State& state)
{
    const auto window = WindowWithGlyphs(0);
    QPushButton* clear = Child<QPushButton>(*window, "Button_vycisti");
    const QList<QCheckBox*> boxes = window->findChildren<QCheckBox*>();
    for (auto _ : state) {
        state.PauseTiming();
        for (QCheckBox* box : boxes)
            box->setChecked(true);
        QApplication::processEvents();
        state.ResumeTiming();
        clear->click();  // 40 cells go off: 40 redraws
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ClearFullGrid)->Unit(benchmark::kMicrosecond);

// A pair of files of n glyphs, written once per size.
fs::path PairFile(int count)
{
    static std::map<int, fs::path> files;
    auto found = files.find(count);
    if (found != files.end())
        return found->second;
    const fs::path folder = fs::temp_directory_path() / ("pemra-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path code = folder / ("font" + std::to_string(count) + ".kod");
    EditorState state;
    const ListingTexts texts = GlyphTexts(count);
    state.CodeListing().SetText(texts.code);
    state.OffsetListing().SetText(texts.offsets);
    SaveListings(state, code);
    return files[count] = code;
}

void WriteAll(const fs::path& path, const Text& bytes, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    if (sync)
        ::fsync(fd);
    ::close(fd);
}

void BM_Load(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    const auto window = WindowWithGlyphs(0);
    for (auto _ : state) {
        LoadListings(window->State(), file);
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(file) + fs::file_size(OffsetFilePath(file))));
}
BENCHMARK(BM_Load)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Floor: the same two files read once each, and their line ends found with memchr.
void BM_ReadAndSplitFloor(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const fs::path& path : {file, OffsetFilePath(file)}) {
            const Text bytes = ReadWholeFile(path);
            std::size_t lines = 0;
            for (const char* at = bytes.data(), *end = bytes.data() + bytes.size();
                 (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
                 ++at)
                ++lines;
            benchmark::DoNotOptimize(lines);
        }
    }
}
BENCHMARK(BM_ReadAndSplitFloor)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Floor: the same bytes read with nothing else.
void BM_ReadFloor(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWholeFile(file));
        benchmark::DoNotOptimize(ReadWholeFile(OffsetFilePath(file)));
    }
}
BENCHMARK(BM_ReadFloor)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Floor: Qt's own time to show the same text in two plain views.
void BM_ShowFloor(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    const QString code = QString::fromLatin1(ReadWholeFile(file));
    const QString offsets = QString::fromLatin1(ReadWholeFile(OffsetFilePath(file)));
    QWidget window;
    window.resize(745, 328);
    auto* codeView = new QPlainTextEdit(&window);
    auto* offsetView = new QPlainTextEdit(&window);
    codeView->setGeometry(232, 8, 249, 313);
    offsetView->setGeometry(488, 7, 257, 313);
    // The scroll bars as the editor's views keep them: a bar that appears only once the text
    // is long makes Qt lay out every line to find out.
    for (QPlainTextEdit* view : {codeView, offsetView}) {
        view->setReadOnly(true);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    codeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    offsetView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    offsetView->setLineWrapMode(QPlainTextEdit::NoWrap);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        codeView->setPlainText(code);
        offsetView->setPlainText(offsets);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowFloor)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    EditorState editor;
    LoadListings(editor, file);
    const fs::path copy = file.parent_path() / "saved.kod";
    for (auto _ : state)
        SaveListings(editor, copy);
}
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Floor: the same bytes written with nothing else, and written and flushed to the disk as
// a save must before it may replace the old pair.
void BM_WriteFloor(benchmark::State& state)
{
    const fs::path file = PairFile(static_cast<int>(state.range(0)));
    const Text code = ReadWholeFile(file);
    const Text offsets = ReadWholeFile(OffsetFilePath(file));
    const fs::path copy = file.parent_path() / "floor.kod";
    const bool sync = state.range(1) != 0;
    for (auto _ : state) {
        WriteAll(copy, code, sync);
        WriteAll(OffsetFilePath(copy), offsets, sync);
    }
}
BENCHMARK(BM_WriteFloor)->ArgsProduct({{10000, 100000}, {0, 1}})->ArgNames({"", "fsync"})->Unit(benchmark::kMillisecond);

// Start-up of a program, from its launch to its window's first paint, with its resident memory.
struct Started {
    double seconds = 0;        // from the launch to the window's first paint
    double mappedSeconds = 0;  // from the launch to its window being mapped, seen by the X server
    long rssKb = 0;            // at the first paint
    long afterKb = 0;          // after the program's extra step, if it has one
    std::string size;          // the window's, as "WxH"
};

// Launches a probe program and reads what it reports; nothing when it did not report. With a
// watch, also the moment the X server mapped the program's window.
std::optional<Started> Start(const std::vector<std::string>& arguments, MapWatch* watch = nullptr)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const long long launched = MonotonicNanoseconds();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    // The program reports only once its window is painted, after the map.
    const long long mapped = watch ? watch->Wait(10000) : 0;
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Started started;
    long long shown = 0;
    std::istringstream fields(output);
    for (std::string field; fields >> field;) {
        const std::size_t eq = field.find('=');
        const std::string key = field.substr(0, eq);
        const long long value = std::atoll(field.c_str() + eq + 1);
        if (key == "shown_ns")
            shown = value;
        else if (key == "rss_kb")
            started.rssKb = static_cast<long>(value);
        else if (key == "after_kb")
            started.afterKb = static_cast<long>(value);
        else if (key == "size")
            started.size = field.substr(eq + 1);
    }
    if (shown == 0 || (watch && mapped == 0))
        return std::nullopt;
    started.seconds = static_cast<double>(shown - launched) / 1e9;
    started.mappedSeconds = static_cast<double>(mapped - launched) / 1e9;
    return started;
}

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The editor and a window of the same size with one label, launched in turns so that both meet
// the same machine: medians of nine launches each, to the window mapped (seen by the X server)
// and to its first paint; a window of that size with no text at all takes its turn too. Meant for a real X server started with -noreset
// (scripts/run-startup-benchmark.sh).
void BM_StartupBesideOneLabel(benchmark::State& state)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        state.SkipWithError("needs a real X server: scripts/run-startup-benchmark.sh");
        return;
    }
    MapWatch watch;
    if (!watch.Watching()) {
        state.SkipWithError("cannot watch the X server's windows");
        return;
    }
    for (auto _ : state) {
        std::vector<double> editorMapped, labelMapped, editorPainted, labelPainted, bareMapped;
        std::vector<long> editorKb, labelKb;
        for (int round = 0; round < 9; ++round) {
            const auto editor = Start({STARTUP_PROBE}, &watch);
            const auto label = editor ? Start({MINIMAL_WINDOW, "text", editor->size}, &watch) : std::nullopt;
            // And a window without any text, which loads no font at all.
            const auto bare = editor ? Start({MINIMAL_WINDOW, "bare", editor->size}, &watch) : std::nullopt;
            if (!editor || !label || !bare) {
                state.SkipWithError("a program did not report its window");
                return;
            }
            bareMapped.push_back(bare->mappedSeconds);
            editorMapped.push_back(editor->mappedSeconds);
            labelMapped.push_back(label->mappedSeconds);
            editorPainted.push_back(editor->seconds);
            labelPainted.push_back(label->seconds);
            editorKb.push_back(editor->rssKb);
            labelKb.push_back(label->rssKb);
        }
        state.SetIterationTime(Median(editorMapped));
        state.counters["editor_mapped_ms"] = Median(editorMapped) * 1e3;
        state.counters["label_mapped_ms"] = Median(labelMapped) * 1e3;
        state.counters["mapped_ratio"] = Median(editorMapped) / Median(labelMapped);
        state.counters["bare_mapped_ms"] = Median(bareMapped) * 1e3;
        state.counters["bare_mapped_ratio"] = Median(editorMapped) / Median(bareMapped);
        state.counters["editor_painted_ms"] = Median(editorPainted) * 1e3;
        state.counters["label_painted_ms"] = Median(labelPainted) * 1e3;
        state.counters["painted_ratio"] = Median(editorPainted) / Median(labelPainted);
        state.counters["editor_rss_kb"] = static_cast<double>(Median(editorKb));
        state.counters["label_rss_kb"] = static_cast<double>(Median(labelKb));
        state.counters["rss_ratio"] = static_cast<double>(Median(editorKb)) / static_cast<double>(Median(labelKb));
    }
}
BENCHMARK(BM_StartupBesideOneLabel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The editor's memory above its empty window once it holds n glyphs, loaded from a pair or
// generated one by one, beside the bytes of the listings.
void MemoryWith(benchmark::State& state, bool generate)
{
    const int count = static_cast<int>(state.range(0));
    const fs::path file = PairFile(count);
    const auto bytes = static_cast<double>(fs::file_size(file) + fs::file_size(OffsetFilePath(file)));
    std::vector<long> above;
    for (auto _ : state) {
        const auto started = generate ? Start({STARTUP_PROBE, "generate", std::to_string(count)})
                                      : Start({STARTUP_PROBE, "load", file.string()});
        if (!started) {
            state.SkipWithError("the editor did not report its window");
            return;
        }
        above.push_back(started->afterKb - started->rssKb);
        state.SetIterationTime(started->seconds);
    }
    state.counters["above_empty_kb"] = static_cast<double>(Median(above));
    state.counters["listing_kb"] = bytes / 1024;
    state.counters["ratio_to_listing"] = static_cast<double>(Median(above)) * 1024 / bytes;
}

void BM_MemoryLoaded(benchmark::State& state)
{
    MemoryWith(state, false);
}
BENCHMARK(BM_MemoryLoaded)->Arg(10)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MemoryGenerated(benchmark::State& state)
{
    MemoryWith(state, true);
}
BENCHMARK(BM_MemoryGenerated)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void RunStartup(benchmark::State& state, const char* program, const char* glyphs)
{
    long rss = 0;
    long after = 0;
    for (auto _ : state) {
        std::vector<std::string> arguments{program};
        if (glyphs)
            arguments.emplace_back(glyphs);
        const std::optional<Started> started = Start(arguments);
        if (!started) {
            state.SkipWithError("the program did not report its window");
            return;
        }
        rss = started->rssKb;
        after = started->afterKb;
        state.SetIterationTime(started->seconds);
    }
    state.counters["rss_kb"] = static_cast<double>(rss);
    if (after > 0)
        state.counters["rss_after_10000_glyphs_kb"] = static_cast<double>(after);
}

void BM_StartupEditor(benchmark::State& state)
{
    RunStartup(state, STARTUP_PROBE, "10000");
}
BENCHMARK(BM_StartupEditor)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_StartupMinimalWindow(benchmark::State& state)
{
    RunStartup(state, MINIMAL_WINDOW, nullptr);
}
BENCHMARK(BM_StartupMinimalWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_StartupMinimalWindowWithText(benchmark::State& state)
{
    RunStartup(state, MINIMAL_WINDOW, "text");
}
BENCHMARK(BM_StartupMinimalWindowWithText)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The same window holding the text of 10 000 glyphs in two plain views: Qt's own memory for it.
void BM_StartupMinimalWindowWith10000Glyphs(benchmark::State& state)
{
    RunStartup(state, MINIMAL_WINDOW, "10000");
}
BENCHMARK(BM_StartupMinimalWindowWith10000Glyphs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Files a user may pick by mistake, loaded into the window: how long it stays busy.
enum BadFile { kRandom50MB, kOneLine10MB, kNul10MB, kFifo };

fs::path MakeBadFile(BadFile kind)
{
    const fs::path folder = fs::temp_directory_path() / ("pemra-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / ("bad" + std::to_string(kind) + ".kod");
    fs::remove(file);
    fs::remove(OffsetFilePath(file));
    Text bytes;
    switch (kind) {
    case kRandom50MB: {
        bytes.resize(50u << 20);
        std::uint64_t x = 88172645463325252ull;
        for (char& c : bytes) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            c = static_cast<char>(x);
        }
        break;
    }
    case kOneLine10MB:
        bytes.assign(10u << 20, 'x');
        break;
    case kNul10MB:
        bytes.assign(10u << 20, '\0');
        break;
    case kFifo:
        ::mkfifo(file.c_str(), 0600);
        ::mkfifo(OffsetFilePath(file).c_str(), 0600);
        return file;
    }
    WriteAll(file, bytes, false);
    WriteAll(OffsetFilePath(file), bytes, false);
    return file;
}

void BM_LoadBadFile(benchmark::State& state)
{
    const fs::path file = MakeBadFile(static_cast<BadFile>(state.range(0)));
    const auto window = WindowWithGlyphs(100);
    for (auto _ : state) {
        try {
            LoadListings(window->State(), file);
        } catch (const FileError&) {
            state.counters["refused"] = 1;
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LoadBadFile)
    ->Arg(kRandom50MB)->Arg(kOneLine10MB)->Arg(kNul10MB)->Arg(kFifo)
    ->ArgName("random50MB_line10MB_nul10MB_fifo")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pemra::bench

int main(int argc, char* argv[])
{
    // The windows' recovery copies, and those of the programs started here, go to the
    // benchmark's own folder, not to the user's data.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pemra-bench-" + std::to_string(::getpid())) / "data";
    std::filesystem::create_directories(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("pemra-bench-" + std::to_string(::getpid())));
    return 0;
}
