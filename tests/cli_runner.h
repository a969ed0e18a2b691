#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pemra::test {

// pemra-znak (or any program) run as a shell would, without one: its standard output and error
// apart, and its exit status.
struct CommandResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct CommandSetup {
    std::filesystem::path folder;             // the working folder
    std::map<std::string, std::string> env;   // variables set (replacing those inherited)
    std::string input;                        // standard input
};

CommandResult RunCommand(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const CommandSetup& setup);

}  // namespace pemra::test
