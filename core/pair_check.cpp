#include "pair_check.h"

#include "listing_lines.h"
#include "slovak_counts.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace pemra {

namespace {

// A name in a notice is cut after this many bytes, so that a line of megabytes stays readable.
constexpr std::size_t kShownNameBytes = 40;

Text Quoted(const Text& name)
{
    Text shown = name.size() > kShownNameBytes ? name.substr(0, kShownNameBytes) + "\x85" : name;
    return "\x84" + shown + "\x93";
}

// "1 znak", "3 znaky", "10 znakov".
Text GlyphCount(std::size_t count)
{
    return SlovakCountText(static_cast<std::int64_t>(count), kGlyphNoun);
}


// A glyph as a line names it, pointing into the line, and its offset's value.
struct GlyphView {
    std::string_view name;
    std::string_view offset;
    std::int64_t value = 0;
};

std::optional<GlyphView> CodeGlyph(std::string_view line)
{
    const std::optional<HeaderLine> header = ReadHeaderLine(line);
    if (!header)
        return std::nullopt;
    return GlyphView{header->name, header->offsetText, header->offset};
}

std::optional<GlyphView> OffsetGlyph(std::string_view line)
{
    const std::optional<EquLine> equ = ReadEquLine(line);
    if (!equ)
        return std::nullopt;
    return GlyphView{equ->name, equ->offsetText, equ->offset};
}

bool Same(const GlyphView& one, const GlyphView& other)
{
    // "05" and "5" name the same offset.
    return one.name == other.name && one.value == other.value;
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

// The glyphs of a listing one at a time, as its lines name them, without a list of them all.
template <typename Read>
class GlyphWalk {
public:
    GlyphWalk(const LineList& listing, Read read) : m_listing(listing), m_read(read) {}
    // The next glyph, or nothing past the last.
    std::optional<GlyphView> Next()
    {
        while (m_line < m_listing.Count()) {
            if (std::optional<GlyphView> glyph = m_read(m_listing.Get(m_line++))) {
                ++m_count;
                return glyph;
            }
        }
        return std::nullopt;
    }
    // The line (from 1) of the glyph Next gave last.
    std::size_t Line() const { return m_line; }
    // Passes the rest; the count of all.
    std::size_t CountAll()
    {
        while (Next()) {
        }
        return m_count;
    }

private:
    const LineList& m_listing;
    Read m_read;
    std::size_t m_line = 0;
    std::size_t m_count = 0;
};

}  // namespace

bool GlyphStart::operator==(const GlyphStart& other) const
{
    const std::optional<LineNumber> mine = ReadLineNumber(offset);
    const std::optional<LineNumber> theirs = ReadLineNumber(other.offset);
    return name == other.name && (offset == other.offset || (mine && theirs && mine->value == theirs->value));
}

std::vector<GlyphStart> CodeListingGlyphs(const LineList& codeListing)
{
    return GlyphStarts(codeListing, CodeGlyph);
}

std::vector<GlyphStart> OffsetListingGlyphs(const LineList& offsetListing)
{
    return GlyphStarts(offsetListing, OffsetGlyph);
}

std::optional<PairDifference> FindFirstPairDifference(const LineList& codeListing, const LineList& offsetListing)
{
    const auto equal = [](const GlyphView& code, const GlyphView& offset) {
        if (code.name != offset.name)
            return false;
        if (code.offset == offset.offset)
            return true;
        const std::optional<LineNumber> mine = ReadLineNumber(code.offset);
        const std::optional<LineNumber> theirs = ReadLineNumber(offset.offset);
        return mine && theirs && mine->value == theirs->value;
    };
    GlyphWalk codeWalk(codeListing, CodeGlyph);
    GlyphWalk offsetWalk(offsetListing, OffsetGlyph);
    PairDifference difference;
    std::optional<GlyphView> codeGlyph = codeWalk.Next();
    std::optional<GlyphView> offsetGlyph = offsetWalk.Next();
    while (codeGlyph && offsetGlyph && equal(*codeGlyph, *offsetGlyph)) {
        ++difference.first;
        codeGlyph = codeWalk.Next();
        offsetGlyph = offsetWalk.Next();
    }
    if (!codeGlyph && !offsetGlyph)
        return std::nullopt;
    if (codeGlyph) {
        difference.code = GlyphStart{Text(codeGlyph->name), Text(codeGlyph->offset)};
        difference.codeLine = codeWalk.Line();
    }
    if (offsetGlyph) {
        difference.offset = GlyphStart{Text(offsetGlyph->name), Text(offsetGlyph->offset)};
        difference.offsetLine = offsetWalk.Line();
    }
    difference.codeGlyphs = codeWalk.CountAll();
    difference.offsetGlyphs = offsetWalk.CountAll();
    return difference;
}

Text CheckListingPair(const LineList& codeListing, const LineList& offsetListing, OlderFile older)
{
    // Both listings walked side by side: the glyphs are compared as their lines name them,
    // and only the first that differ are kept.
    GlyphWalk codeWalk(codeListing, CodeGlyph);
    GlyphWalk offsetWalk(offsetListing, OffsetGlyph);
    std::size_t first = 0;
    std::optional<GlyphView> codeGlyph = codeWalk.Next();
    std::optional<GlyphView> offsetGlyph = offsetWalk.Next();
    while (codeGlyph && offsetGlyph && Same(*codeGlyph, *offsetGlyph)) {
        ++first;
        codeGlyph = codeWalk.Next();
        offsetGlyph = offsetWalk.Next();
    }
    if (!codeGlyph && !offsetGlyph)
        return {};
    // The counts of all: each walk has passed the first glyph that differs, if any.
    const std::size_t codeCount = codeWalk.CountAll();
    const std::size_t offsetCount = offsetWalk.CountAll();
    Text notice = "K\xF3" "dov\xFD s\xFA" "bor a s\xFA" "bor offsetov k sebe nepatria.\n";
    notice += "K\xF3" "dov\xFD s\xFA" "bor m\xE1 " + GlyphCount(codeCount) + ", s\xFA" "bor offsetov " +
              GlyphCount(offsetCount) + ".\n";
    notice += "Prv\xFD rozdiel je pri " + std::to_string(first + 1) + ". znaku: ";
    notice += codeGlyph ? "v k\xF3" "dovom s\xFA" "bore je " + Described(*codeGlyph)
                                  : Text("v k\xF3" "dovom s\xFA" "bore ch\xFD" "ba");
    notice += ", ";
    notice += offsetGlyph ? "v s\xFA" "bore offsetov je " + Described(*offsetGlyph)
                                     : Text("v s\xFA" "bore offsetov ch\xFD" "ba");
    notice += ".\n";

    // The one that stops where the other goes on was saved before the last glyphs.
    if (!codeGlyph)
        notice += "Zastaran\xFD sa zd\xE1 k\xF3" "dov\xFD s\xFA" "bor: ch\xFD" "baj\xFA v \xF2om posledn\xE9 znaky.";
    else if (!offsetGlyph)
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
