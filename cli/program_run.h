#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace pemra::cli {

// The program of that name on PATH (a regular file the user may run), or empty.
std::filesystem::path FindOnPath(const std::string& name);

// Runs one program without a shell: its path and argument vector, in a working folder, with
// standard input from /dev/null and standard output and error merged into one pipe, kept up to
// maxOutput bytes. The program runs in a process group of its own; when it outlives the limit
// the whole group is killed.
struct ProgramRun {
    enum class End { Finished, Crashed, TimedOut, FailedToStart };
    End end = End::FailedToStart;
    int exitCode = -1;
    std::string output;
    bool outputCut = false;
    std::string error;  // why it did not start
};
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, std::chrono::milliseconds limit,
                      std::size_t maxOutput);

// A folder only the user may enter, made under TMPDIR (or /tmp), removed with all it holds
// when the object goes.
class PrivateFolder {
public:
    PrivateFolder();  // throws std::system_error
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace pemra::cli
