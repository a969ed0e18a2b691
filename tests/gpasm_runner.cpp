/*
 * Runs gpasm through the shell and turns the files it leaves behind into data that tests can
 * query. AssembleWithGpasm waits for the command to finish, then parses main.hex into program
 * words and main.lst into symbols. A failed run is reported through the exit code and messages,
 * not by an exception of its own. ComputedJumpProgram supplies source text for such a run, but
 * writing it to main.asm is left to the caller.
 */
#include "gpasm_runner.h"

#include <cstdlib>
#include <sys/wait.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace pemra::test {

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that can't be opened reads as an empty string, which both parsers turn into an empty
    // map.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned HexByte(const std::string& record, std::size_t pos)
{
    return static_cast<unsigned>(std::stoul(record.substr(pos, 2), nullptr, 16));
}

// Intel HEX as gpasm writes it for 14-bit cores: little-endian words at byte address 2 * word.
std::map<std::uint32_t, std::uint16_t> ReadHexWords(const std::string& hex)
{
    std::map<std::uint32_t, std::uint16_t> words;
    std::istringstream lines(hex);
    std::string record;
    std::uint32_t upper = 0;
    while (std::getline(lines, record)) {
        if (!record.empty() && record.back() == '\r')
            record.pop_back();
        // Eleven characters is the shortest record: the colon, then two digits of count, four of
        // address, two of type and two of checksum.
        if (record.size() < 11 || record[0] != ':')
            continue;
        const unsigned count = HexByte(record, 1);
        const std::uint32_t address = (HexByte(record, 3) << 8) | HexByte(record, 5);
        const unsigned type = HexByte(record, 7);
        if (type == 4) {
            // This record supplies the high 16 address bits for the data records after it, until
            // another one replaces them.
            upper = ((HexByte(record, 9) << 8) | HexByte(record, 11)) << 16;
            continue;
        }
        if (type != 0)
            continue;
        // Data starts at character 9 with two digits per byte, so the word at byte i has its low
        // half at 9 + 2 * i. Byte address 0x0004 becomes word 2.
        for (unsigned i = 0; i + 1 < count; i += 2) {
            const unsigned low = HexByte(record, 9 + 2 * i);
            const unsigned high = HexByte(record, 11 + 2 * i);
            words[(upper + address + i) / 2] = static_cast<std::uint16_t>((high << 8) | low);
        }
    }
    return words;
}

std::map<std::string, std::uint32_t> ReadSymbolTable(const std::string& listing)
{
    std::map<std::string, std::uint32_t> symbols;
    const std::size_t table = listing.find("SYMBOL TABLE");
    if (table == std::string::npos)
        return symbols;
    std::istringstream lines(listing.substr(table));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("MEMORY USAGE MAP") != std::string::npos)
            break;
        std::istringstream fields(line);
        std::string name, value;
        // Headings drop out because their second field isn't hex: "SYMBOL TABLE" fails on the T.
        if (fields >> name >> value && value.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos)
            symbols[name] = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    }
    return symbols;
}

}  // namespace

AssembledProgram AssembleWithGpasm(const std::filesystem::path& dir)
{
    const std::string command = "cd '" + dir.string() + "' && '" GPASM_EXECUTABLE
                                "' -p p16f84a main.asm > gpasm.out 2>&1";
    AssembledProgram program;
    const int status = std::system(command.c_str());
    // -1 means the shell did not exit normally, so there is no exit status to extract.
    program.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    program.messages = ReadFile(dir / "gpasm.out");
    program.words = ReadHexWords(ReadFile(dir / "main.hex"));
    program.symbols = ReadSymbolTable(ReadFile(dir / "main.lst"));
    return program;
}

std::string ComputedJumpProgram(const std::string& offsetFile, const std::string& codeFile)
{
    // The goto fills address 0 and jumps over the table, which is entered only by the call. With W
    // at 0, the addwf adds nothing to PCL and execution goes on at address 2, the first included
    // instruction.
    return "        radix   hex\n"
           "PCL     equ     0x02\n"
           "        include \"" + offsetFile + "\"\n"
           "        org     0\n"
           "        goto    start\n"
           "table   addwf   PCL, 1\n"
           "        include \"" + codeFile + "\"\n"
           "start   movlw   0\n"
           "        call    table\n"
           "        end\n";
}

}  // namespace pemra::test
