// pemra-znak against the floors of the machine, each pair measured alternately (spawned and
// waited for where a program runs), the medians and their ratio as counters:
//   - start-up of --version against a C program that prints one line;
//   - import of every character of 5x8.pcf.gz against a program that reads them all through
//     FreeType and writes the same bytes to two files (and the same work inside this process);
//   - info of a pair of 100 000 glyphs against cat reading its two files, and against a program
//     reading them whole into memory (small pages, huge pages) and counting their lines;
// and the import's own work in this process, without a floor.
#include "bitmap_font.h"
#include "editor_state.h"
#include "font_import.h"
#include "listing_files.h"
#include "read_whole_file.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pemra::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char kMiscFixed[] = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
const char kCat[] = "/bin/cat";

// Runs the program with its output to /dev/null and waits for it; its exit status.
int Spawn(const std::vector<std::string>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Seconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A floor measured beside the program: the name of its counters, and its run.
struct Floor {
    std::string name;
    std::function<void()> run;
};

// The program and its floors, one after the other in turn (the program first and last in
// turns); the iteration's time is the program's, the counters the medians in milliseconds
// and the program's ratio to each: the first floor's as floor_ms and ratio, each other's as
// NAME_ms and ratio_NAME.
void Alternate(benchmark::State& state, const std::function<void()>& program, const std::vector<Floor>& floors)
{
    std::vector<double> programTimes;
    std::vector<std::vector<double>> floorTimes(floors.size());
    const auto runFloors = [&] {
        for (std::size_t i = 0; i < floors.size(); ++i)
            floorTimes[i].push_back(Seconds(floors[i].run));
    };
    bool floorFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (floorFirst)
            runFloors();
        state.ResumeTiming();
        programTimes.push_back(Seconds(program));
        state.PauseTiming();
        if (!floorFirst)
            runFloors();
        floorFirst = !floorFirst;
        state.ResumeTiming();
    }
    const double programMedian = Median(programTimes);
    state.counters["program_ms"] = programMedian * 1e3;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        const double floorMedian = Median(floorTimes[i]);
        state.counters[i == 0 ? "floor_ms" : floors[i].name + "_ms"] = floorMedian * 1e3;
        state.counters[i == 0 ? "ratio" : "ratio_" + floors[i].name] = programMedian / floorMedian;
    }
}

void Alternate(benchmark::State& state, const std::function<void()>& program, const std::function<void()>& floor)
{
    Alternate(state, program, {{"floor", floor}});
}

void BM_StartupOfVersionAgainstOneLineC(benchmark::State& state)
{
    Alternate(
        state, [] { Spawn({PEMRA_ZNAK, "--version"}); }, [] { Spawn({ONE_LINE_C}); });
}
BENCHMARK(BM_StartupOfVersionAgainstOneLineC)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "pemra-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        path = pattern;
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

void WriteFile(const fs::path& file, const std::string& bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        throw std::runtime_error("cannot write " + file.string());
    ::close(fd);
}

// Every character of the font read and rendered through FreeType, as the import reads them.
std::size_t ReadWholeFontWithFreeType()
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kMiscFixed, 0, &face) != 0)
        throw std::runtime_error("FreeType cannot read the font");
    FT_Select_Size(face, 0);
    std::size_t dots = 0;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0)
            dots += face->glyph->bitmap.rows * static_cast<unsigned>(face->glyph->bitmap.pitch);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return dots;
}

void BM_ImportWholeFontAgainstFreeTypeAndWrite(benchmark::State& state)
{
    Scratch scratch;
    const fs::path pair = scratch.path / "all.kod";
    if (Spawn({PEMRA_ZNAK, "import", kMiscFixed, "--all", "-o", pair.string()}) != 0) {
        state.SkipWithError("the import failed");
        return;
    }
    const std::string code = ReadWholeFile(pair);
    const std::string offsets = ReadWholeFile(pair.string() + ".off");
    const fs::path codeBytes = scratch.path / "bytes.kod";
    const fs::path offsetBytes = scratch.path / "bytes.kod.off";
    WriteFile(codeBytes, code);
    WriteFile(offsetBytes, offsets);
    const std::vector<std::string> floorRun = {IMPORT_FLOOR, kMiscFixed, codeBytes.string(), offsetBytes.string(),
                                               (scratch.path / "floor.kod").string(),
                                               (scratch.path / "floor.kod.off").string()};
    if (Spawn(floorRun) != 0 || ReadWholeFile(scratch.path / "floor.kod") != code) {
        state.SkipWithError("the floor failed");
        return;
    }
    // The floor is a program spawned and waited for as the import is (IMPORT_FLOOR): FreeType
    // reading every character, then the pair's bytes, read from the files prepared above,
    // written to two files with one fsync each. A floor inside the benchmark's own process
    // pays no process start and no dynamic linking, which no spawned command can match; it is
    // kept beside it (in_process_ms, ratio_in_process) to show what the start costs.
    Alternate(
        state, [&] { Spawn({PEMRA_ZNAK, "import", kMiscFixed, "--all", "--force", "-o", pair.string()}); },
        {{"floor", [&] { Spawn(floorRun); }},
         {"in_process", [&] {
              benchmark::DoNotOptimize(ReadWholeFontWithFreeType());
              WriteFile(scratch.path / "floor.kod", code);
              WriteFile(scratch.path / "floor.kod.off", offsets);
          }}});
    state.counters["glyphs"] = static_cast<double>(std::count(offsets.begin(), offsets.end(), '\n'));
}
BENCHMARK(BM_ImportWholeFontAgainstFreeTypeAndWrite)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import's own work inside this process, without the process start and the pair commit:
// the font opened, the run of every character planned and generated into the listings. Steadier
// than the spawned runs above, for the program's share of them.
void BM_ImportWorkWithoutStartOrSave(benchmark::State& state)
{
    std::size_t lines = 0;
    for (auto _ : state) {
        const BitmapFont font = BitmapFont::Open(kMiscFixed);
        EditorState editor;
        const FontImport run = PlanFontImport(&font, font.Characters(), 0, editor.LastGlyphName());
        if (run.Refused() != FontImport::Refusal::None || !editor.GenerateGlyphs(run.NamedGlyphs())) {
            state.SkipWithError("the run was refused");
            return;
        }
        lines = editor.CodeListing().Count();
    }
    state.counters["glyphs"] = static_cast<double>(lines / 7);
}
BENCHMARK(BM_ImportWorkWithoutStartOrSave)->Unit(benchmark::kMillisecond);

void BM_InfoOf100000GlyphsAgainstReadingThePair(benchmark::State& state)
{
    Scratch scratch;
    const fs::path pair = scratch.path / "large.kod";
    {
        EditorState editor;
        std::vector<NamedGlyph> glyphs;
        GlyphPattern pattern;
        for (int i = 0; i < 100000; ++i) {
            pattern.SetCell(i % GlyphPattern::kCells, i % 3 != 0);
            glyphs.push_back({"G" + std::to_string(i), pattern});
        }
        editor.GenerateGlyphs(glyphs);
        SaveListings(editor, pair);
    }
    // The floors are programs spawned as info is, reading both files through to their ends:
    //   - cat, whose output goes to /dev/null as info's does (it reads in blocks of 128 KiB and
    //     writes them on, so it neither keeps the files in memory nor skips their bytes);
    //   - read_pair_floor, which reads each file whole into memory and counts its lines, as any
    //     program that looks at the whole pair must: into malloc'd memory (small pages), and
    //     into memory advised for huge pages.
    const std::string code = pair.string();
    const std::string offsets = code + ".off";
    if (Spawn({READ_PAIR_FLOOR, "plain", code, offsets}) != 0 || Spawn({READ_PAIR_FLOOR, "huge", code, offsets}) != 0) {
        state.SkipWithError("the floor cannot read the pair");
        return;
    }
    const std::vector<std::function<void()>> floors = {
        [&] { Spawn({kCat, code, offsets}); },
        [&] { Spawn({READ_PAIR_FLOOR, "plain", code, offsets}); },
        [&] { Spawn({READ_PAIR_FLOOR, "huge", code, offsets}); },
    };
    // Each iteration runs info and every floor once, the order turned by one each time.
    std::vector<double> infoTimes;
    std::vector<std::vector<double>> floorTimes(floors.size());
    std::size_t turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i <= floors.size(); ++i) {
            const std::size_t which = (turn + i) % (floors.size() + 1);
            if (which == floors.size()) {
                state.ResumeTiming();
                infoTimes.push_back(Seconds([&] { Spawn({PEMRA_ZNAK, "info", code}); }));
                state.PauseTiming();
            } else {
                floorTimes[which].push_back(Seconds(floors[which]));
            }
        }
        ++turn;
        state.ResumeTiming();
    }
    const double info = Median(infoTimes);
    const double cat = Median(floorTimes[0]);
    const double read = Median(floorTimes[1]);
    const double readHuge = Median(floorTimes[2]);
    state.counters["program_ms"] = info * 1e3;
    state.counters["floor_ms"] = cat * 1e3;
    state.counters["ratio"] = info / cat;
    state.counters["read_ms"] = read * 1e3;
    state.counters["ratio_read"] = info / read;
    state.counters["read_huge_ms"] = readHuge * 1e3;
    state.counters["ratio_read_huge"] = info / readHuge;
}
BENCHMARK(BM_InfoOf100000GlyphsAgainstReadingThePair)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pemra::bench

BENCHMARK_MAIN();
