#pragma once

#include "glyph_blocks.h"
#include "line_list.h"
#include "line_splices.h"
#include "text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pemra {

// Deleting, inserting, moving and pasting glyphs anywhere in the pair, with both listings
// renumbered as the generator would have written the new order.
//
// The glyphs of a code listing fall into runs: glyph blocks that follow each other with no
// other lines between them, each starting 5 bytes after the one before. Within a run the
// generator's numbering holds; a run ends where lines that are not a glyph (a gap) stand,
// or where the next block starts at another offset (one typed into the offset field). A
// change renumbers its run from the first glyph it touches: the first glyph of the run keeps
// the run's start offset, each next one gets 5 more, and every header, data line and EQU line
// of the run carries its new offset; names, bytes and every other line stay as they are.
// A run that ends with a typed offset leaves the glyphs after it where they are, as the
// generator does after an offset typed into the field. A run whose numbering goes on after a
// gap cannot grow or shrink: the glyphs after the gap would have to be renumbered across lines
// the editor did not write, so such a change is refused with an explanation.
//
// The n-th line of the offset listing is the EQU line of the n-th glyph, as the generator
// writes them; a change refuses to touch a glyph whose EQU line is not there.
//
// Every operation is planned first, as a value, without changing anything: the plan holds the
// lines each listing loses and gains, and what the caller checks before applying it (the
// listing limits, the running offset and its 255 warning, the last glyph's name). Applying
// goes through the line list's own edits, so its observers (views, glyph reader, journal,
// recovery copy) see only the lines that changed, and gives back the plan that undoes it.

// A glyph as it goes into the listing: its name and its five column bytes.
struct GlyphContent {
    Text name;
    GlyphBytes bytes{};

    friend bool operator==(const GlyphContent&, const GlyphContent&) = default;
};

// The change of one operation: the splices of each listing, ascending and apart, numbered as the
// listing stands before the change.
struct GlyphEdit {
    std::vector<LineSplice> code;
    std::vector<LineSplice> offsets;

    // The listings after the change: lines, and bytes of the text form (as TextSize counts).
    std::size_t codeLines = 0;
    std::size_t codeBytes = 0;
    std::size_t offsetLines = 0;
    std::size_t offsetBytes = 0;
    // Set when the change reaches the last glyph of the listing: the running offset after the
    // new last glyph (the start offset of the numbering when no glyph is left), and that glyph's
    // name (empty then). The caller shows the offset as after "Generuj", with its 255 warning.
    std::optional<std::int32_t> runningOffset;
    std::optional<Text> lastGlyphName;
    // The code listing's first line of each glyph inserted or moved, after the change.
    std::vector<std::size_t> placedLines;

    // True when the change changes nothing (a move to where the glyphs already are).
    bool Empty() const { return code.empty() && offsets.empty(); }
    // Within the limits loading accepts (listing_limits.h).
    bool FitsListingLimits() const;
};

// An operation's plan, or why it was refused (a notice in Windows-1250; nothing changes then).
struct GlyphEditPlan {
    std::optional<GlyphEdit> edit;
    Text refusal;

    bool Refused() const { return !edit.has_value(); }
};

// The notices of a refusal.
namespace glyph_edit_notices {
inline constexpr std::string_view kSelectionHasGap =
    "Vo v\xFD" "bere s\xFA riadky, ktor\xE9 nie s\xFA znakom (ru\xE8ne upraven\xE9 riadky v\xFDpisu). "
    "Vyber len znaky!!!";
inline constexpr std::string_view kBeforeLeadingGap =
    "Pred riadky na za\xE8iatku v\xFDpisu, ktor\xE9 nie s\xFA znakom, sa znaky vlo\x9Ei\x9D nedaj\xFA!!!";
// "… (od riadku <line> kódového výpisu) …", the line counted from 1.
Text AcrossGap(std::size_t codeLine);
// "… pri <n>. znaku (riadok <line> výpisu offsetov) …", both counted from 1.
Text OffsetLineMissing(std::size_t glyphNumber, std::size_t offsetLine);
}  // namespace glyph_edit_notices

// Where inserted or moved glyphs go: before a part of the reader (a glyph, or a gap, which puts
// them at the end of the run before it), or at PartCount(), the end.
//
// At the end, new glyphs (Insert, Paste) go where "Generuj" would put them: after every line,
// from the running offset. Moved glyphs go to the end of the last run.

// Takes the glyph parts given (any order) out of both listings.
GlyphEditPlan PlanDeleteGlyphs(const GlyphReader& reader, const LineList& offsetListing,
                               std::span<const std::size_t> parts);

// Puts a new glyph before the part given. Refused as "Generuj" refuses it: an empty name, or the
// name of the glyph it would follow or precede (notices::kEmptyName, notices::kRepeatedName).
GlyphEditPlan PlanInsertGlyph(const GlyphReader& reader, const LineList& offsetListing, std::size_t beforePart,
                              const GlyphContent& glyph, std::int32_t runningOffset);

// Puts glyphs before the part given, in order, each name that the listing or an earlier one of
// them already uses made unique (UniqueGlyphNames). nameUsed tells whether the listing uses a
// name (a name index that follows the listing answers at once); without it, the glyph blocks'
// names are gathered first, at the cost of the whole listing.
GlyphEditPlan PlanPasteGlyphs(const GlyphReader& reader, const LineList& offsetListing, std::size_t beforePart,
                              std::vector<GlyphContent> glyphs, std::int32_t runningOffset,
                              const std::function<bool(std::string_view)>& nameUsed);
GlyphEditPlan PlanPasteGlyphs(const GlyphReader& reader, const LineList& offsetListing, std::size_t beforePart,
                              std::vector<GlyphContent> glyphs, std::int32_t runningOffset);

// Moves the glyph parts given (any order) together, in their order, before the part given
// (numbered as now; it may be one of them).
GlyphEditPlan PlanMoveGlyphs(const GlyphReader& reader, const LineList& offsetListing,
                             std::span<const std::size_t> parts, std::size_t beforePart);
// Moves them one place up (before the part above the first of them) or down (after the part
// below the last of them), gathered together. Already at the top or bottom: an empty edit.
GlyphEditPlan PlanMoveGlyphsUp(const GlyphReader& reader, const LineList& offsetListing,
                               std::span<const std::size_t> parts);
GlyphEditPlan PlanMoveGlyphsDown(const GlyphReader& reader, const LineList& offsetListing,
                                 std::span<const std::size_t> parts);

// The glyphs of the parts given, in order; nothing when one is not a glyph.
std::optional<std::vector<GlyphContent>> GlyphContents(const GlyphReader& reader, std::span<const std::size_t> parts);

// The names for glyphs going into a listing, made unique the way "Generuj všetky" makes the
// names of a run: a name that taken(name) says is used, or that an earlier one of them got,
// gets the first free "_2", "_3", ... added.
std::vector<Text> UniqueGlyphNames(std::span<const Text> names, const std::function<bool(std::string_view)>& taken);

// Makes the change on the listings the plan was made for, as they were then (a plan holds only
// until they change), through ApplyLineSplices: only the lines that change are told of, and a
// change of most of a long listing replaces it whole, as loading does (see docs/decisions.md).
// Gives back the edit that takes the change back (its splices hold the lines this one
// replaced), unless told to drop it.
GlyphEdit ApplyGlyphEdit(LineList& codeListing, LineList& offsetListing, GlyphEdit edit,
                         UndoPlan undo = UndoPlan::Keep);

}  // namespace pemra
