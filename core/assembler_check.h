#pragma once

#include "line_list.h"
#include "text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pemra {

// What the check with gpasm needs of the core: the small program that includes both listings
// as a RETLW table, the reading of gpasm's messages and listing file, and the mapping of each
// message to the glyph whose lines it is about.

// A mid-range PIC reads the table with ADDWF PCL,F: PCL's 8 bits plus W reach 256 words of one
// page, PCLATH selecting the page. The table goes right after the interrupt vector when it fits
// the rest of page 0, else at the start of page 1.
struct TableLayout {
    std::size_t words = 0;          // one RETLW per table byte
    std::uint32_t firstWord = 0;    // address of the first RETLW
    bool largerThanPage = false;    // more than 256 words: no one page holds them all
};
inline constexpr std::size_t kPageWords = 256;
TableLayout PlaceTable(std::size_t tableWords);

// The program gpasm assembles (ASCII, lines ending in LF): the offset listing, the reset vector,
// the table and a call of it.
Text WrapperProgram(const TableLayout& layout, std::string_view offsetFile, std::string_view codeFile);

// One line of gpasm's output.
struct AssemblerMessage {
    enum class Kind { Error, Warning, Message, Other };
    Kind kind = Kind::Other;
    Text file;             // as gpasm names it; empty when the line names none
    std::size_t line = 0;  // 1-based; 0 when the line names none
    Text code;             // "1102"
    Text text;             // what gpasm says, or the whole line for Other
};

struct AssemblerOutput {
    std::vector<AssemblerMessage> messages;  // at most the given number
    std::size_t dropped = 0;                 // lines past that number
};

// Reads "file:line:Kind[code] text" lines, and "Kind[code] text" lines that name no place (of the
// program as a whole: file empty, line 0); any other non-empty line is kept as Other, cut to
// kMaxOtherLength bytes, so that whatever a broken assembler prints is shown, and bounded.
inline constexpr std::size_t kMaxOtherLength = 300;
AssemblerOutput ParseAssemblerOutput(std::string_view output, std::size_t maxMessages);

// "Program Memory Words Used:" and "... Free:" of gpasm's listing file.
struct ProgramWords {
    std::size_t used = 0;
    std::size_t total = 0;
};
std::optional<ProgramWords> ReadProgramWords(std::string_view listingFile);

// The processor names of "gpasm -l": words such as "p16f628a", in the order given.
std::vector<Text> ParseProcessorList(std::string_view output);

// Where each glyph's lines lie in the code listing: from its header to the line before the next
// glyph's header (or the end). One pass over the listing.
class GlyphBlocks {
public:
    struct Block {
        std::size_t firstLine = 0;
        std::size_t lineCount = 0;
        Text name;
    };

    static GlyphBlocks Read(const LineList& codeListing);

    std::size_t Count() const { return m_blocks.size(); }
    const Block& At(std::size_t glyph) const { return m_blocks.at(glyph); }
    // The glyph a line of the code listing (0-based) belongs to; nothing before the first header.
    std::optional<std::size_t> GlyphOfCodeLine(std::size_t line) const;

private:
    std::vector<Block> m_blocks;
};

// A message and the glyph it is about, if any.
struct MappedMessage {
    AssemblerMessage message;
    std::optional<std::size_t> glyph;
};

// Messages on the code file map through the glyph headers; messages on the offset file map
// line for line, the n-th offset line being the n-th glyph's (the generator writes one each).
std::vector<MappedMessage> MapMessagesToGlyphs(const std::vector<AssemblerMessage>& messages,
                                               const GlyphBlocks& glyphs, std::string_view codeFile,
                                               std::string_view offsetFile);

}  // namespace pemra
