#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace pemra::test {

struct AssembledProgram {
    int exitCode = -1;
    std::string messages;                        // what gpasm printed
    std::map<std::uint32_t, std::uint16_t> words;  // program word address -> 14-bit word
    std::map<std::string, std::uint32_t> symbols;  // from the listing's symbol table
};

// Assembles dir/main.asm for a PIC16F84A with gpasm and reads back the hex file and the listing.
AssembledProgram AssembleWithGpasm(const std::filesystem::path& dir);

// The source that includes an offset listing and a code listing as a computed-jump table:
// "addwf PCL" sits at address 1, so the byte at table offset n is the RETLW at address 2 + n.
std::string ComputedJumpProgram(const std::string& offsetFile, const std::string& codeFile);
inline constexpr std::uint32_t kTableStart = 2;

}  // namespace pemra::test
