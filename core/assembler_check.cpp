/*
 * Produces the small program with which gpasm checks a pair of listings, and interprets what gpasm
 * prints. PlaceTable chooses the table's address and WrapperProgram writes the source around it;
 * ParseAssemblerOutput then turns the output into messages, which MapMessagesToGlyphs ties to
 * glyphs by way of GlyphBlocks. Two further readers take the memory use from a listing file and
 * the names from a processor list. The code works on text in memory; running gpasm is left to the
 * caller.
 */
#include "assembler_check.h"

#include "listing_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pemra {

namespace {

// Reset vector at 0, interrupt vector at 4, ADDWF PCL,F at 5: the first RETLW at 6.
constexpr std::uint32_t kFirstWordInPage0 = 6;

// The result is a view into the caller's text, which must outlive it. A carriage return is dropped
// only at the end, where a CRLF line leaves one.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<std::size_t> Number(std::string_view text)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12a" stops early, "-1" has a sign an unsigned type does not
    // take, and a value too large sets the error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "Error[1102]   Parser error: syntax error": the kind, the code and the text.
std::optional<AssemblerMessage> KindedMessage(std::string_view rest)
{
    const std::size_t open = rest.find('[');
    const std::size_t close = rest.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    AssemblerMessage message;
    const std::string_view kind = rest.substr(0, open);
    if (kind == "Error")
        message.kind = AssemblerMessage::Kind::Error;
    else if (kind == "Warning")
        message.kind = AssemblerMessage::Kind::Warning;
    else if (kind == "Message")
        message.kind = AssemblerMessage::Kind::Message;
    else
        return std::nullopt;
    // For "Error[1102]" the brackets are at 5 and 10, so the code is the 4 characters from
    // position 6.
    message.code = Text(rest.substr(open + 1, close - open - 1));
    message.text = Text(Trimmed(rest.substr(close + 1)));
    return message;
}

std::optional<AssemblerMessage> PlacedMessage(std::string_view line)
{
    // "listing.kod.off:2:Error[1102]   Parser error: syntax error"
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        const std::size_t lineEnd = line.find(':', colon + 1);
        if (lineEnd == std::string_view::npos)
            break;
        const std::optional<std::size_t> number = Number(line.substr(colon + 1, lineEnd - colon - 1));
        if (!number)
            continue;
        std::optional<AssemblerMessage> message = KindedMessage(line.substr(lineEnd + 1));
        // A number without a known kind after it ends the search; the line is then tried as a
        // message without a place.
        if (!message)
            break;
        message->file = Text(line.substr(0, colon));
        message->line = *number;
        return message;
    }
    // What gpasm says of no line of any file, at the end of the program it was given
    // ("Error[125]   Illegal condition: EOF encountered before END.").
    return KindedMessage(line);
}

// gpasm names an included file as the include directive does; a path ending in it counts too.
bool NamesFile(std::string_view named, std::string_view file)
{
    if (named == file)
        return true;
    // The slash before the match is required, so "out/a.kod" names "a.kod" but "xa.kod" does not.
    return named.size() > file.size() && named.ends_with(file) && named[named.size() - file.size() - 1] == '/';
}

Text Hex(std::uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(value));
    return buffer;
}

}  // namespace

TableLayout PlaceTable(std::size_t tableWords)
{
    TableLayout layout;
    layout.words = tableWords;
    layout.largerThanPage = tableWords > kPageWords;
    // 250 words fill page 0 exactly (6 + 250 = 256) and stay there; 251 move the table to address
    // 256. A table larger than a page is also put at 256.
    layout.firstWord = kFirstWordInPage0 + tableWords <= kPageWords ? kFirstWordInPage0 : kPageWords;
    return layout;
}

Text WrapperProgram(const TableLayout& layout, std::string_view offsetFile, std::string_view codeFile)
{
    Text program;
    program += "; Checks the glyph table: the offset listing, then the code listing as a table of\n"
               "; RETLW read with ADDWF PCL,F, which must not cross a 256-word page.\n";
    program += "PCL     equ     0x02\n";
    program += "PCLATH  equ     0x0A\n";
    program += "        include \"" + Text(offsetFile) + "\"\n";
    program += "        org     0x0000\n";
    program += "        goto    start\n";
    program += "        org     0x0004\n";
    program += "        retfie\n";
    // The ADDWF takes the word just before the first RETLW. PCL already points to the next
    // instruction when it is read, so W = 0 lands on the first table byte. The origin is 0x0005 in
    // page 0 and 0x00FF for a table in page 1.
    program += "        org     " + Hex(layout.firstWord - 1) + "\n";
    program += "table   addwf   PCL, 1\n";
    program += "        include \"" + Text(codeFile) + "\"\n";
    // PCLATH must hold the page of the first RETLW, not that of the ADDWF: with the table label at
    // 0x00FF, high (table) would be 0 but high (table + 1) is 1. It is loaded before the call
    // because a write to PCL takes the upper address bits from it.
    program += "start   movlw   high (table + 1)\n";
    program += "        movwf   PCLATH\n";
    program += "        movlw   0\n";
    program += "        call    table\n";
    program += "done    goto    done\n";
    program += "        end\n";
    return program;
}

AssemblerOutput ParseAssemblerOutput(std::string_view output, std::size_t maxMessages)
{
    AssemblerOutput parsed;
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        const std::string_view line = Trimmed(output.substr(0, end));
        // A last line without a line feed is still handled: the remainder becomes empty and the
        // loop ends after it.
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (line.empty())
            continue;
        // Past the limit lines are counted but not parsed. With a limit of 2, five non-empty lines
        // give 2 messages and 3 dropped; empty lines were skipped above and do not count.
        if (parsed.messages.size() == maxMessages) {
            ++parsed.dropped;
            continue;
        }
        if (std::optional<AssemblerMessage> message = PlacedMessage(line)) {
            parsed.messages.push_back(std::move(*message));
        } else {
            AssemblerMessage other;
            other.text = Text(line.substr(0, kMaxOtherLength));
            parsed.messages.push_back(std::move(other));
        }
    }
    return parsed;
}

std::optional<ProgramWords> ReadProgramWords(std::string_view listingFile)
{
    const auto field = [listingFile](std::string_view name) -> std::optional<std::size_t> {
        // The last occurrence is taken, so the same words earlier in the listing, for instance in
        // a source comment, are passed over.
        const std::size_t at = listingFile.rfind(name);
        if (at == std::string_view::npos)
            return std::nullopt;
        std::string_view rest = listingFile.substr(at + name.size());
        rest = rest.substr(0, rest.find('\n'));
        return Number(Trimmed(rest));
    };
    const std::optional<std::size_t> used = field("Program Memory Words Used:");
    const std::optional<std::size_t> free = field("Program Memory Words Free:");
    if (!used || !free)
        return std::nullopt;
    // The total is a sum: 100 words used and 1948 free give 2048. Both numbers are needed, so one
    // missing or unreadable line gives no result.
    return ProgramWords{*used, *used + *free};
}

std::vector<Text> ParseProcessorList(std::string_view output)
{
    std::vector<Text> names;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t start = output.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = output.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos)
            end = output.size();
        const std::string_view word = output.substr(start, end - start);
        at = end;
        // A name gpasm takes after -p: "p", then lower-case letters and digits.
        const bool plain = word.size() >= 2 && word.size() <= 32 && word.front() == 'p' &&
                           std::all_of(word.begin(), word.end(), [](char c) {
                               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                           });
        // A repeated name is kept once, at its first place.
        if (plain && std::find(names.begin(), names.end(), word) == names.end())
            names.emplace_back(word);
    }
    return names;
}

GlyphBlocks GlyphBlocks::Read(const LineList& codeListing)
{
    GlyphBlocks blocks;
    for (std::size_t i = 0; i < codeListing.Count(); ++i) {
        // A hand-edited glyph keeps its lines as long as its header reads as one.
        if (const std::optional<HeaderLine> header = ReadHeaderLine(codeListing.Get(i))) {
            if (!blocks.m_blocks.empty())
                blocks.m_blocks.back().lineCount = i - blocks.m_blocks.back().firstLine;
            blocks.m_blocks.push_back({i, 0, Text(header->name)});
        }
    }
    if (!blocks.m_blocks.empty())
        blocks.m_blocks.back().lineCount = codeListing.Count() - blocks.m_blocks.back().firstLine;
    return blocks;
}

std::optional<std::size_t> GlyphBlocks::GlyphOfCodeLine(std::size_t line) const
{
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), line,
                                        [](std::size_t value, const Block& block) { return value < block.firstLine; });
    if (after == m_blocks.begin())
        return std::nullopt;
    return static_cast<std::size_t>(after - m_blocks.begin() - 1);
}

std::vector<MappedMessage> MapMessagesToGlyphs(const std::vector<AssemblerMessage>& messages,
                                               const GlyphBlocks& glyphs, std::string_view codeFile,
                                               std::string_view offsetFile)
{
    std::vector<MappedMessage> mapped;
    mapped.reserve(messages.size());
    for (const AssemblerMessage& message : messages) {
        MappedMessage entry{message, std::nullopt};
        if (message.line > 0) {
            const std::size_t line = message.line - 1;
            if (NamesFile(message.file, codeFile))
                entry.glyph = glyphs.GlyphOfCodeLine(line);
            else if (NamesFile(message.file, offsetFile) && line < glyphs.Count())
                entry.glyph = line;
        }
        // Unmapped messages are added too, so the result has the same length and order as the
        // input.
        mapped.push_back(std::move(entry));
    }
    return mapped;
}

}  // namespace pemra
