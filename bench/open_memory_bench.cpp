// The memory of the real open path: the editor program started with a pair of 100 000 glyphs
// on its command line, beside the same program started empty, both measured from outside
// (/proc) once they have settled. The goal: at most 1.3 × the listing's bytes above the empty
// editor once settled, and no peak above 1.5 × — the recovery copy adding next to nothing.
#include "editor_state.h"
#include "listing_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Memory {
    long settledKb = 0;  // resident once the program stopped working
    long peakKb = 0;     // the most it was resident at any moment
};

long StatusKb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// The processor time the process used so far, in clock ticks.
long long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::atoll(field.c_str());
        if (index == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// Starts the editor as a user would from a terminal (offscreen here, with folders of its
// own), waits until it has used no processor time for a second, reads its memory and ends it
// with SIGTERM.
std::optional<Memory> Measure(const fs::path& home, const std::vector<std::string>& arguments)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        std::vector<char*> argv;
        std::string program = EDITOR_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    using namespace std::chrono_literals;
    const auto started = std::chrono::steady_clock::now();
    long long last = -1;
    int quiet = 0;
    Memory memory;
    while (std::chrono::steady_clock::now() - started < 120s) {
        std::this_thread::sleep_for(100ms);
        const long long ticks = CpuTicks(pid);
        if (ticks < 0)
            break;
        quiet = ticks == last ? quiet + 1 : 0;
        last = ticks;
        if (quiet >= 10 && std::chrono::steady_clock::now() - started > 2s) {
            memory.settledKb = StatusKb(pid, "VmRSS");
            memory.peakKb = StatusKb(pid, "VmHWM");
            break;
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // How it ended is the tests' concern (recovery_process_test); here only its memory counts.
    if (memory.settledKb == 0)
        return std::nullopt;
    return memory;
}

fs::path MakePair(const fs::path& folder, int glyphs)
{
    pemra::EditorState state;
    for (int glyph = 0; glyph < glyphs; ++glyph)
        state.GenerateGlyph("G" + std::to_string(glyph));
    const fs::path code = folder / "font.kod";
    pemra::SaveListings(state, code);
    return code;
}

void BM_OpenFromCommandLine(benchmark::State& state)
{
    const int glyphs = static_cast<int>(state.range(0));
    const fs::path home = fs::temp_directory_path() / ("pemra-open-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    const fs::path code = MakePair(home, glyphs);
    const double bytes = static_cast<double>(fs::file_size(code) + fs::file_size(pemra::OffsetFilePath(code)));
    std::vector<double> settled;
    std::vector<double> peak;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const std::optional<Memory> empty = Measure(home, {});
        const std::optional<Memory> opened = Measure(home, {code.string()});
        if (!empty || !opened) {
            state.SkipWithError("the editor did not settle");
            break;
        }
        settled.push_back(static_cast<double>(opened->settledKb - empty->settledKb) * 1024 / bytes);
        peak.push_back(static_cast<double>(opened->peakKb - empty->settledKb) * 1024 / bytes);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    fs::remove_all(home);
    if (settled.empty())
        return;
    std::sort(settled.begin(), settled.end());
    std::sort(peak.begin(), peak.end());
    state.counters["listing_kb"] = bytes / 1024;
    state.counters["settled_ratio"] = settled[settled.size() / 2];
    state.counters["peak_ratio"] = peak[peak.size() / 2];
    // 1 when both are within their goals (1.3 settled, 1.5 at the peak).
    state.counters["within_goal"] = settled[settled.size() / 2] <= 1.3 && peak[peak.size() / 2] <= 1.5 ? 1 : 0;
}
BENCHMARK(BM_OpenFromCommandLine)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
