/*
 * Starts a program with pipes on its three standard streams, feeds it the given input, and gathers
 * what it prints until both output pipes reach their end. The child's pipe ends are closed on this
 * side right after the spawn, because a reader sees the end of a pipe once no process holds its
 * write end. The exit status is collected last, after the output. A failure to make the pipes or
 * to start the program is thrown as std::runtime_error.
 */
#include "cli_runner.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pemra::test {

CommandResult RunCommand(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const CommandSetup& setup)
{
    int out[2], err[2], in[2];
    // O_CLOEXEC keeps the original pipe ends out of the child, while the dup2 copies on 0, 1 and 2
    // stay open there. If the child kept in[1], it would never see the end of its own input.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error(std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!setup.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());

    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // The name ends at the first "=": PATH=/usr/bin is left out when setup.env holds PATH, so
        // that the child gets one PATH and not two.
        if (!setup.env.count(entry.substr(0, entry.find('='))))
            environment.push_back(entry);
    }
    for (const auto& [name, value] : setup.env)
        environment.push_back(name + "=" + value);
    // These pointers lead into the strings of environment, which must not change before the spawn.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> strings{program.string()};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : strings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(spawned));

    // The input is small: written whole, then closed, so that the program sees its end.
    std::size_t written = 0;
    ::signal(SIGPIPE, SIG_IGN);
    while (written < setup.input.size()) {
        const ssize_t n = ::write(in[1], setup.input.data() + written, setup.input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::close(in[1]);

    CommandResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* targets[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll passes over a negative descriptor, so the other stream is read on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace pemra::test
