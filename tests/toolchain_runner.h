/*
 * Runs command-line tools in a folder for the tests and collects what they leave behind: exit
 * code, both output streams, and files. A HEX file's text can then be turned into a map from
 * address to byte, so that images compare by content and not by how their records are split.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace pemra::test {

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Runs a shell command in the folder, stopped after 120 seconds.
inline CommandResult RunIn(const std::filesystem::path& dir, const std::string& command)
{
    // The outputs go through files in the folder itself, so a later run there replaces those of
    // the earlier one.
    const std::string line = "cd '" + dir.string() + "' && timeout 120 " + command + " > run.out 2> run.err";
    const int status = std::system(line.c_str());
    CommandResult result;
    // When the shell was ended by a signal there is no exit code, and -1 stands for that.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = FileText(dir / "run.out");
    result.errors = FileText(dir / "run.err");
    return result;
}

// The bytes of an Intel HEX file, by address.
inline std::map<std::uint32_t, std::uint8_t> HexImage(const std::string& hex)
{
    std::map<std::uint32_t, std::uint8_t> image;
    std::istringstream lines(hex);
    std::string record;
    std::uint32_t upper = 0;
    auto byteAt = [&record](std::size_t pos) { return static_cast<unsigned>(std::stoul(record.substr(pos, 2), nullptr, 16)); };
    while (std::getline(lines, record)) {
        if (!record.empty() && record.back() == '\r')
            record.pop_back();
        // The shortest record has 11 characters: the colon and two digits each for count, address
        // high, address low, type and checksum.
        if (record.size() < 11 || record[0] != ':')
            continue;
        const unsigned count = byteAt(1);
        const std::uint32_t address = (byteAt(3) << 8) | byteAt(5);
        const unsigned type = byteAt(7);
        // Type 4 sets the upper 16 address bits for the data records after it: with
        // ":020000040001F9" upper becomes 0x10000, and data at 0x0010 lands at 0x10010.
        if (type == 4)
            upper = ((byteAt(9) << 8) | byteAt(11)) << 16;
        if (type != 0)
            continue;
        // The data digits start at position 9, two for each byte. An address written twice keeps
        // the later byte.
        for (unsigned i = 0; i < count; ++i)
            image[upper + address + i] = static_cast<std::uint8_t>(byteAt(9 + 2 * i));
    }
    return image;
}

}  // namespace pemra::test
