/*
 * Finds a tool on PATH, runs it as a child process with a time limit and a cap on the output kept,
 * and supplies a temporary folder that lives as long as its object. RunProgram prepares a pipe and
 * the spawn attributes, starts the child, reads the pipe until it ends or time runs out, and then
 * reaps the child. One deadline covers both the reading and the wait. A failure to start comes
 * back in run.error, while PrivateFolder's constructor throws.
 */
#include "program_run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pemra::cli {

namespace fs = std::filesystem;

fs::path FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset PATH becomes one empty entry, so the loop makes a single pass and returns an empty
    // path.
    std::string_view folders = path ? path : "";
    while (true) {
        const std::size_t colon = folders.find(':');
        // Without a further colon the count is npos and substr takes the rest, so the last entry
        // needs no special case: "/usr/bin:/bin" gives "/usr/bin", then "/bin".
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry is the current folder, which is not searched here: a stray file there
        // would run instead of the tool.
        if (!folder.empty()) {
            const fs::path candidate = fs::path(folder) / name;
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            return {};
        folders.remove_prefix(colon + 1);
    }
}

namespace {

// Owns the two descriptors; -1 marks an end that is not open, so an early return closes just what
// is still held.
struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
};

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

}  // namespace

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const fs::path& workingFolder, std::chrono::milliseconds limit, std::size_t maxOutput)
{
    ProgramRun run;
    Pipe pipe;
    int ends[2];
    // Close-on-exec keeps these two descriptors out of the program; the copies dup2 makes on
    // standard output and error do not carry the flag and stay open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    pipe.read = ends[0];
    pipe.write = ends[1];

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe.write, STDERR_FILENO);
    // This takes effect in the child before the program is executed, so a relative program path
    // would be looked up from workingFolder.
    posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str());
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // Blocked and ignored signals are inherited across exec, so the mask is emptied and the
    // handling reset to the default.
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    // Group 0 means a new group whose id is the child's own pid; the kill(-pid) calls below depend
    // on that.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv_strings;
    argv_strings.push_back(program.string());
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only after argv_strings is complete, because a later push_back could
    // move the strings.
    for (std::string& argument : argv_strings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        run.error = std::strerror(spawned);
        return run;
    }
    ::close(pipe.write);
    // With a write end still open here, read would never report the end of the output. The -1
    // stops the destructor from closing that descriptor number again.
    pipe.write = -1;

    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{pipe.read, POLLIN, 0};
        // A wait lasts at most a second, which also keeps the value within int. With 2500 ms left
        // and a silent program, the waits are 1000, 1000 and about 500.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(pipe.read, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // every writer closed: the program ended, or closed its outputs
        // Reading goes on past the cap, so the program does not block on a full pipe. With
        // maxOutput 100 and 90 bytes held, a read of 30 keeps 10 and sets outputCut.
        const std::size_t room = maxOutput - std::min(maxOutput, run.output.size());
        run.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
        run.outputCut = run.outputCut || static_cast<std::size_t>(got) > room;
    }

    int status = 0;
    if (!timedOut) {
        // The output ended; the program still gets what is left of its time to end.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                timedOut = true;
                break;
            }
            ::usleep(1000);
        }
    }
    if (timedOut) {
        ::kill(-pid, SIGKILL);
        // The killed child must still be reaped, or it would stay as a zombie. Output read before
        // the deadline remains in run.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.end = ProgramRun::End::TimedOut;
        return run;
    }
    // Whatever it left behind in its group goes with it.
    ::kill(-pid, SIGKILL);
    if (WIFEXITED(status)) {
        run.end = ProgramRun::End::Finished;
        run.exitCode = WEXITSTATUS(status);
    } else {
        run.end = ProgramRun::End::Crashed;
    }
    return run;
}

PrivateFolder::PrivateFolder()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pemra-check-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder in " +
                                                                    fs::path(pattern).parent_path().string());
    m_path = pattern;
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw.
    fs::remove_all(m_path, ignored);
}

}  // namespace pemra::cli
