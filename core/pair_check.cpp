#include "pair_check.h"

#include "whole_number.h"

#include <algorithm>
#include <string_view>

namespace pemra {

namespace {

constexpr std::string_view kHeaderStart = " ;znak ";
constexpr std::string_view kHeaderOffset = "   offset = ";
constexpr std::string_view kSymbolStart = "OFFSET_";
constexpr std::string_view kSymbolEqu = "   EQU   ";

// A name in a notice is cut after this many bytes, so that a line of megabytes stays readable.
constexpr std::size_t kShownNameBytes = 40;

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

Text Quoted(const Text& name)
{
    Text shown = name.size() > kShownNameBytes ? name.substr(0, kShownNameBytes) + "\x85" : name;
    return "\x84" + shown + "\x93";
}

// "1 znak", "3 znaky", "10 znakov".
Text GlyphCount(std::size_t count)
{
    const char* word = count == 1 ? "znak" : (count >= 2 && count <= 4 ? "znaky" : "znakov");
    return std::to_string(count) + " " + word;
}

Text Described(const NamedGlyph& glyph)
{
    return Quoted(glyph.name) + " s offsetom " + glyph.offset;
}

}  // namespace

bool NamedGlyph::operator==(const NamedGlyph& other) const
{
    if (name != other.name)
        return false;
    // "05" and "5" name the same offset; a text that is no number only equals itself.
    const auto mine = TryParseWholeNumber(offset);
    const auto theirs = TryParseWholeNumber(other.offset);
    return mine && theirs ? *mine == *theirs : offset == other.offset;
}

std::vector<NamedGlyph> CodeListingGlyphs(const LineList& codeListing)
{
    std::vector<NamedGlyph> glyphs;
    for (std::size_t i = 0; i < codeListing.Count(); ++i) {
        const std::string_view line = codeListing.Get(i);
        if (!StartsWith(line, kHeaderStart))
            continue;
        const std::size_t at = line.rfind(kHeaderOffset);
        if (at == std::string_view::npos || at < kHeaderStart.size())
            continue;
        glyphs.push_back({Text(line.substr(kHeaderStart.size(), at - kHeaderStart.size())),
                          Text(line.substr(at + kHeaderOffset.size()))});
    }
    return glyphs;
}

std::vector<NamedGlyph> OffsetListingGlyphs(const LineList& offsetListing)
{
    std::vector<NamedGlyph> glyphs;
    for (std::size_t i = 0; i < offsetListing.Count(); ++i) {
        const std::string_view line = offsetListing.Get(i);
        if (!StartsWith(line, kSymbolStart))
            continue;
        const std::size_t equ = line.rfind(kSymbolEqu);
        if (equ == std::string_view::npos || equ < kSymbolStart.size())
            continue;
        const std::size_t semicolon = line.rfind(';');
        if (semicolon == std::string_view::npos || semicolon < equ)
            continue;
        glyphs.push_back({Text(line.substr(kSymbolStart.size(), equ - kSymbolStart.size())),
                          Text(line.substr(semicolon + 1))});
    }
    return glyphs;
}

Text CheckListingPair(const LineList& codeListing, const LineList& offsetListing, OlderFile older)
{
    const std::vector<NamedGlyph> code = CodeListingGlyphs(codeListing);
    const std::vector<NamedGlyph> offsets = OffsetListingGlyphs(offsetListing);
    if (code == offsets)
        return {};

    const std::size_t common = std::min(code.size(), offsets.size());
    const std::size_t first =
        static_cast<std::size_t>(std::mismatch(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(common),
                                               offsets.begin()).first - code.begin());

    Text notice = "K\xF3" "dov\xFD s\xFA" "bor a s\xFA" "bor offsetov k sebe nepatria.\n";
    notice += "K\xF3" "dov\xFD s\xFA" "bor m\xE1 " + GlyphCount(code.size()) + ", s\xFA" "bor offsetov " +
              GlyphCount(offsets.size()) + ".\n";
    notice += "Prv\xFD rozdiel je pri " + std::to_string(first + 1) + ". znaku: ";
    notice += first < code.size() ? "v k\xF3" "dovom s\xFA" "bore je " + Described(code[first])
                                  : Text("v k\xF3" "dovom s\xFA" "bore ch\xFD" "ba");
    notice += ", ";
    notice += first < offsets.size() ? "v s\xFA" "bore offsetov je " + Described(offsets[first])
                                     : Text("v s\xFA" "bore offsetov ch\xFD" "ba");
    notice += ".\n";

    // The one that stops where the other goes on was saved before the last glyphs.
    if (first == code.size())
        notice += "Zastaran\xFD sa zd\xE1 k\xF3" "dov\xFD s\xFA" "bor: ch\xFD" "baj\xFA v \xF2om posledn\xE9 znaky.";
    else if (first == offsets.size())
        notice += "Zastaran\xFD sa zd\xE1 s\xFA" "bor offsetov: ch\xFD" "baj\xFA v \xF2om posledn\xE9 znaky.";
    else if (older == OlderFile::Code)
        notice += "Zastaran\xFD sa zd\xE1 k\xF3" "dov\xFD s\xFA" "bor: je star\x9A\xED.";
    else if (older == OlderFile::Offsets)
        notice += "Zastaran\xFD sa zd\xE1 s\xFA" "bor offsetov: je star\x9A\xED.";
    else
        notice += "Ned\xE1 sa ur\xE8i\x9D, ktor\xFD zo s\xFA" "borov je zastaran\xFD.";
    notice += "\n\xCF" "al\x9A\xED offset sa po\xE8\xEDta zo s\xFA" "boru offsetov!!!";
    return notice;
}

}  // namespace pemra
