#include "pair_check.h"

#include "listing_generator.h"
#include "whole_number.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace pemra {

namespace {

using listing_text::kHeaderOffset;
using listing_text::kHeaderStart;
using listing_text::kOffsetStart;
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


// A glyph as a line names it, pointing into the line.
struct GlyphView {
    std::string_view name;
    std::string_view offset;
};

std::optional<GlyphView> CodeGlyph(std::string_view line)
{
    if (!StartsWith(line, kHeaderStart))
        return std::nullopt;
    const std::size_t at = line.rfind(kHeaderOffset);
    if (at == std::string_view::npos || at < kHeaderStart.size())
        return std::nullopt;
    return GlyphView{line.substr(kHeaderStart.size(), at - kHeaderStart.size()), line.substr(at + kHeaderOffset.size())};
}

std::optional<GlyphView> OffsetGlyph(std::string_view line)
{
    if (!StartsWith(line, kOffsetStart))
        return std::nullopt;
    const std::size_t equ = line.rfind(kSymbolEqu);
    if (equ == std::string_view::npos || equ < kOffsetStart.size())
        return std::nullopt;
    const std::size_t semicolon = line.rfind(';');
    if (semicolon == std::string_view::npos || semicolon < equ)
        return std::nullopt;
    return GlyphView{line.substr(kOffsetStart.size(), equ - kOffsetStart.size()), line.substr(semicolon + 1)};
}

bool Same(const GlyphView& one, const GlyphView& other)
{
    if (one.name != other.name)
        return false;
    if (one.offset == other.offset)
        return true;
    // "05" and "5" name the same offset; a text that is no number only equals itself.
    const auto mine = TryParseWholeNumber(one.offset);
    const auto theirs = TryParseWholeNumber(other.offset);
    return mine && theirs && *mine == *theirs;
}

template <typename Read>
std::vector<GlyphView> GlyphViews(const LineList& listing, Read read)
{
    std::vector<GlyphView> glyphs;
    for (std::size_t i = 0; i < listing.Count(); ++i)
        if (const std::optional<GlyphView> glyph = read(listing.Get(i)))
            glyphs.push_back(*glyph);
    return glyphs;
}

template <typename Read>
std::vector<GlyphStart> GlyphStarts(const LineList& listing, Read read)
{
    std::vector<GlyphStart> glyphs;
    for (const GlyphView& glyph : GlyphViews(listing, read))
        glyphs.push_back({Text(glyph.name), Text(glyph.offset)});
    return glyphs;
}

Text Described(const GlyphView& glyph)
{
    return Quoted(Text(glyph.name)) + " s offsetom " + Text(glyph.offset);
}

}  // namespace

bool GlyphStart::operator==(const GlyphStart& other) const
{
    return Same({name, offset}, {other.name, other.offset});
}

std::vector<GlyphStart> CodeListingGlyphs(const LineList& codeListing)
{
    return GlyphStarts(codeListing, CodeGlyph);
}

std::vector<GlyphStart> OffsetListingGlyphs(const LineList& offsetListing)
{
    return GlyphStarts(offsetListing, OffsetGlyph);
}

Text CheckListingPair(const LineList& codeListing, const LineList& offsetListing, OlderFile older)
{
    const std::vector<GlyphView> code = GlyphViews(codeListing, CodeGlyph);
    const std::vector<GlyphView> offsets = GlyphViews(offsetListing, OffsetGlyph);
    const std::size_t common = std::min(code.size(), offsets.size());
    std::size_t first = 0;
    while (first < common && Same(code[first], offsets[first]))
        ++first;
    if (first == common && code.size() == offsets.size())
        return {};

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
