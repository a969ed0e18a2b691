/*
 * Plans deleting, inserting, pasting and moving glyphs as line splices on two listings, the code
 * and the offsets, without changing either. Each request becomes a Change; PlanChange walks the
 * runs of consecutively numbered glyphs it touches, rebuilds their lines with new offsets, and
 * refuses when a gap or a wrong EQU line stands in the way. It relies on glyph number n owning
 * line n of the offset listing. ApplyGlyphEdit then carries a plan out on both listings and can
 * hand back the edit that undoes it. Splices hold line numbers as planned, so neither listing may
 * change in between.
 */
#include "glyph_edits.h"

#include "editor_state.h"
#include "glyph_renumbering.h"
#include "listing_generator.h"
#include "listing_limits.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>

namespace pemra {

namespace glyph_edit_notices {

Text AcrossGap(std::size_t codeLine)
{
    return "Znaky za riadkami, ktor\xE9 nie s\xFA znakom (od riadku " + std::to_string(codeLine) +
           " k\xF3" "dov\xE9ho v\xFDpisu), by sa museli pre\xE8\xEDslova\x9D. To editor nerob\xED, ni\xE8 sa "
           "nezmenilo!!!";
}

Text OffsetLineMissing(std::size_t glyphNumber, std::size_t offsetLine)
{
    return "V\xFDpis offsetov nezodpoved\xE1 k\xF3" "dov\xE9mu v\xFDpisu pri " + std::to_string(glyphNumber) +
           ". znaku (riadok " + std::to_string(offsetLine) + " v\xFDpisu offsetov). Ni\xE8 sa nezmenilo!!!";
}

}  // namespace glyph_edit_notices

namespace {

namespace said = glyph_edit_notices;

constexpr std::size_t kBlockLines = GeneratedGlyph::kCodeLineCount;
// Stands for no part; as the largest value it loses to a real index in std::min.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Room a glyph's lines take, about, with short names and offsets.
constexpr std::size_t kGlyphBytes = 256;
constexpr std::size_t kOffsetLineBytes = 40;

// Two glyphs belong to one run when the second starts kBytesPerGlyph after the first, such as
// offsets 10 and 15. Names play no part.
bool Follows(const GlyphBlock& before, const GlyphBlock& after)
{
    return after.offset == AdvanceOffset(before.offset, kBytesPerGlyph);
}

GlyphContent ContentOf(const GlyphBlock& block)
{
    return {block.name, block.bytes};
}

// A refused plan has a reason and no edit; Planned gives the reverse, an edit and an empty reason.
GlyphEditPlan Refuse(Text why)
{
    return {std::nullopt, std::move(why)};
}


// Where inserted glyphs go: before the glyph part, in its run, or after it, at its place in its run.
struct Slot {
    std::size_t part = 0;
    bool after = false;
};

// What an operation asks for: glyphs taken out, and glyphs put in at one place.
struct Change {
    std::vector<std::size_t> removed;  // glyph parts, ascending, distinct
    std::vector<GlyphContent> inserted;
    std::optional<Slot> slot;  // or, when not given, where beforePart puts them
    std::size_t beforePart = 0;
    // What a place past the last part means: NewRun, with nothing removed, appends after all lines
    // from runningOffset, while LastRun joins the last run of glyphs.
    enum class AtEnd { NewRun, LastRun } atEnd = AtEnd::NewRun;
    // Read only by PlanAppend; otherwise the offsets come from the run's own glyphs.
    std::int32_t runningOffset = 0;
};

std::vector<std::size_t> SortedParts(std::span<const std::size_t> parts)
{
    // PlanChange passes over the removed parts with a single cursor, so a duplicate or a part out
    // of order would stall it.
    std::vector<std::size_t> sorted(parts.begin(), parts.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

// The number of the glyph at a glyph part, counted from 0 among the glyphs.
std::size_t GlyphNumberOf(const GlyphReader& reader, std::size_t part)
{
    if (reader.GlyphCount() == reader.PartCount())
        return part;
    const std::vector<ListingPart>& parts = reader.Parts();
    return static_cast<std::size_t>(
        std::count_if(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(part),
                      [](const ListingPart& each) { return each.glyph.has_value(); }));
}


// Fills in the sizes after the change.
void Measure(const LineList& code, const LineList& offsets, GlyphEdit& edit)
{
    const auto size = [](const LineList& listing, const std::vector<LineSplice>& splices, std::size_t& lines,
                         std::size_t& bytes) {
        // The changes are summed signed because a splice may shrink the listing: 14 lines giving
        // way to 7 count as -7.
        std::ptrdiff_t lineChange = 0;
        std::ptrdiff_t byteChange = 0;
        for (const LineSplice& splice : splices) {
            lineChange += static_cast<std::ptrdiff_t>(splice.lines.size()) - static_cast<std::ptrdiff_t>(splice.removed);
            byteChange += SpliceByteChange(listing, splice);
        }
        lines = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(listing.Count()) + lineChange);
        // An emptied listing has no text at all; one whose last line lost its break keeps it lost.
        bytes = lines == 0 ? 0 : static_cast<std::size_t>(static_cast<std::ptrdiff_t>(TextSize(listing)) + byteChange);
    };
    size(code, edit.code, edit.codeLines, edit.codeBytes);
    size(offsets, edit.offsets, edit.offsetLines, edit.offsetBytes);
}

GlyphEditPlan Planned(const GlyphReader& reader, const LineList& offsets, GlyphEdit edit)
{
    Measure(reader.Listing(), offsets, edit);
    return {std::move(edit), {}};
}

// New glyphs after every line, from the running offset: what "Generuj" does.
GlyphEditPlan PlanAppend(const GlyphReader& reader, const LineList& offsets, const Change& change)
{
    // change.inserted must not be empty, since its last name is read below; PlanChange comes here
    // only with glyphs to insert.
    const LineList& code = reader.Listing();
    GlyphEdit edit;
    LineSplice codeSplice{code.Count(), 0, {}};
    LineSplice offsetSplice{offsets.Count(), 0, {}};
    codeSplice.lines.reserve(change.inserted.size() * kBlockLines, change.inserted.size() * kGlyphBytes);
    offsetSplice.lines.reserve(change.inserted.size(), change.inserted.size() * kOffsetLineBytes);
    std::int32_t offset = change.runningOffset;
    for (const GlyphContent& glyph : change.inserted) {
        const GeneratedGlyph lines = GenerateListingLines(PatternOf(glyph.bytes), glyph.name, offset);
        edit.placedLines.push_back(code.Count() + codeSplice.lines.size());
        for (const Text& line : lines.codeLines)
            codeSplice.lines.push_back(line);
        offsetSplice.lines.push_back(lines.offsetLine);
        offset = lines.nextOffset;
    }
    edit.code.push_back(std::move(codeSplice));
    edit.offsets.push_back(std::move(offsetSplice));
    edit.runningOffset = offset;
    edit.lastGlyphName = change.inserted.back().name;
    return Planned(reader, offsets, std::move(edit));
}

// One run of glyphs as the walk over the parts found it.
struct WalkedRun {
    // Where the walk entered the run, which may be in its middle; the glyphs before it keep their
    // offsets.
    std::size_t firstPart = 0;
    std::size_t endPart = 0;  // one past its last part walked
    std::size_t firstGlyph = 0;
    std::size_t removedFirst = 0;  // its removed parts: removed[removedFirst .. removedEnd - 1]
    std::size_t removedEnd = 0;
    bool holdsSlot = false;
    bool last = false;  // no glyph of the listing follows it
};

// The glyph that ends the listing once the runs walked are rebuilt, when the last of them
// reached the listing's end and was emptied: the last glyph left before it.
struct LastGlyph {
    std::int32_t nextOffset = 0;
    Text name;
};

// Settles the place, walks the touched runs, rebuilds those that change, then works out the
// running offset. It changes neither the listings nor the parts, so it can refuse at any step.
GlyphEditPlan PlanChange(const GlyphReader& reader, const LineList& offsets, Change change)
{
    const std::vector<ListingPart>& parts = reader.Parts();
    const LineList& code = reader.Listing();
    const std::size_t count = parts.size();
    for (const std::size_t part : change.removed) {
        if (part >= count || !parts[part].glyph)
            return Refuse(Text(said::kSelectionHasGap));
    }

    std::optional<Slot> slot = change.slot;
    if (!change.inserted.empty() && !slot) {
        std::size_t before = std::min(change.beforePart, count);
        if (before == count && change.atEnd == Change::AtEnd::NewRun && change.removed.empty())
            return PlanAppend(reader, offsets, change);
        if (before == count && count > 0 && parts[count - 1].glyph)
            slot = Slot{count - 1, true};
        else if (before == count && count > 0)
            before = count - 1;  // a move to the end goes before the gap that ends the listing
        if (!slot) {
            // before can still equal count only when the listing has no parts at all.
            if (before >= count)
                return PlanAppend(reader, offsets, change);
            // A place before a gap means the end of the run above it. Two gaps never stand side by
            // side, so before - 1 is a glyph. A gap at the very top has no run above it to join,
            // so that place is refused.
            if (parts[before].glyph)
                slot = Slot{before, false};
            else if (before == 0)
                return Refuse(Text(said::kBeforeLeadingGap));
            else
                slot = Slot{before - 1, true};
        }
    }
    // A slot with no glyphs to insert would make its run count as touched.
    if (change.inserted.empty())
        slot.reset();
    if (change.removed.empty() && !slot)
        return Planned(reader, offsets, GlyphEdit{});

    const std::vector<std::size_t>& removed = change.removed;
    const std::size_t inserted = slot ? change.inserted.size() : 0;
    // lo and hi are the first and last part the change names; kNone and 0 let an absent slot or an
    // empty removal drop out of min and max.
    const std::size_t lo = std::min(removed.empty() ? kNone : removed.front(), slot ? slot->part : kNone);
    const std::size_t hi = std::max(removed.empty() ? 0 : removed.back(), slot ? slot->part : 0);

    // The runs from the first part changed to the last, each to its end when its length changes.
    std::vector<WalkedRun> runs;
    // The number grows once per glyph walked; gaps are stepped over without counting, as they have
    // no EQU line.
    std::size_t glyphNumber = GlyphNumberOf(reader, lo);
    std::size_t nextRemoved = 0;
    // Each turn takes one run. Untouched runs between two changes are walked as well, since the
    // running offset may have to follow their last glyph.
    for (std::size_t part = lo;;) {
        WalkedRun run{part, part, glyphNumber, nextRemoved, nextRemoved, false, false};
        bool resized = false;
        std::size_t at = part;
        while (true) {
            if (nextRemoved < removed.size() && removed[nextRemoved] == at)
                ++nextRemoved;
            if (slot && slot->part == at)
                run.holdsSlot = true;
            ++at;
            ++glyphNumber;
            // True while removals and insertions do not balance, which means the next glyph would
            // need another offset. Moving glyph 3 behind glyph 4: after part 3 one is gone and
            // none is in, so it is true; after part 4 it is 1 against 1, and the walk stops with
            // glyph 5 untouched.
            resized = nextRemoved - run.removedFirst != (run.holdsSlot ? inserted : 0);
            if (at >= count || !parts[at].glyph || !Follows(*parts[at - 1].glyph, *parts[at].glyph))
                break;
            if (at > hi && !resized)
                break;  // the rest of the run keeps its numbering
        }
        run.endPart = at;
        run.removedEnd = nextRemoved;
        // False when the walk stopped inside a run whose remaining glyphs keep their offsets; last
        // then stays false too.
        const bool ended = at >= count || !parts[at].glyph || !Follows(*parts[at - 1].glyph, *parts[at].glyph);
        if (ended)
            run.last = at >= count || (!parts[at].glyph && at + 1 >= count);
        // A run numbered on across the lines after it cannot change its length.
        if (resized && at < count && !parts[at].glyph && at + 1 < count &&
            Follows(*parts[at - 1].glyph, *parts[at + 1].glyph))
            return Refuse(said::AcrossGap(parts[at].firstLine + 1));
        runs.push_back(run);
        if (at > hi)
            break;
        part = parts[at].glyph ? at : at + 1;
    }

    GlyphEdit edit;
    std::ptrdiff_t lineShift = 0;  // lines the code splices before the current one add
    // The glyph that ends each run walked once it is rebuilt, for the running offset.
    std::vector<std::optional<LastGlyph>> runEnds;
    for (const WalkedRun& run : runs) {
        const std::size_t oldCount = run.endPart - run.firstPart;
        if (run.removedEnd == run.removedFirst && !run.holdsSlot) {
            const GlyphBlock& last = *parts[run.endPart - 1].glyph;
            runEnds.push_back(LastGlyph{AdvanceOffset(last.offset, kBytesPerGlyph), last.name});
            continue;
        }
        // Each old glyph of the run has its EQU line at its number.
        for (std::size_t i = 0; i < oldCount; ++i) {
            // The old EQU lines of the run are all checked before its splice is made, so an offset
            // listing that has drifted from the code is refused instead of being spliced at the
            // wrong lines.
            const std::size_t line = run.firstGlyph + i;
            if (line >= offsets.Count())
                return Refuse(said::OffsetLineMissing(line + 1, line + 1));
            const GlyphBlock& glyph = *parts[run.firstPart + i].glyph;
            if (!IsOffsetLineOf(offsets.Get(line), glyph.name, glyph.offset))
                return Refuse(said::OffsetLineMissing(line + 1, line + 1));
        }

        const std::size_t firstLine = parts[run.firstPart].firstLine;
        // The parts of a run lie back to back, so one splice covers all its lines. Its place is in
        // the numbering before the edit; lineShift goes into placedLines only.
        LineSplice codeSplice{firstLine, oldCount * kBlockLines, {}};
        LineSplice offsetSplice{run.firstGlyph, oldCount, {}};
        codeSplice.lines.reserve((oldCount + inserted) * kBlockLines, (oldCount + inserted) * kGlyphBytes);
        offsetSplice.lines.reserve(oldCount + inserted, (oldCount + inserted) * kOffsetLineBytes);
        // The rebuilt run starts where the walked one did, even when its first glyph goes. With
        // glyphs at 0, 5 and 10 and the middle one removed, the walk starts at 5 and the last
        // glyph moves there from 10.
        std::int32_t offset = parts[run.firstPart].glyph->offset;
        // Points into change.inserted or parts, which both stay put while planning; null at the
        // end means that no glyph is left of the walked run.
        const Text* lastName = nullptr;
        const auto emit = [&](const Text& name, const GlyphBytes& bytes) {
            const GeneratedGlyph lines = GenerateListingLines(PatternOf(bytes), name, offset);
            for (const Text& line : lines.codeLines)
                codeSplice.lines.push_back(line);
            offsetSplice.lines.push_back(lines.offsetLine);
            offset = lines.nextOffset;
            lastName = &name;
        };
        const auto emitInserted = [&] {
            for (const GlyphContent& glyph : change.inserted) {
                // Taken before emit adds the glyph's lines, so it names the header line as it will
                // stand after the whole edit.
                edit.placedLines.push_back(static_cast<std::size_t>(
                    static_cast<std::ptrdiff_t>(firstLine + codeSplice.lines.size()) + lineShift));
                emit(glyph.name, glyph.bytes);
            }
        };
        // A glyph that stays is renumbered from its own lines, which the generator wrote.
        const auto renumber = [&](const ListingPart& block) {
            AddRenumberedBlock(code, block, offset, codeSplice.lines);
            AddOffsetLine(offsetSplice.lines, block.glyph->name, offset);
            offset = AdvanceOffset(offset, kBytesPerGlyph);
            lastName = &block.glyph->name;
        };
        std::size_t nextGone = run.removedFirst;
        for (std::size_t part = run.firstPart; part < run.endPart; ++part) {
            // The slot is looked at apart from the removal, so its own glyph may be one of those
            // removed; the inserted glyphs then take its place.
            const bool here = run.holdsSlot && slot->part == part;
            if (here && !slot->after)
                emitInserted();
            if (nextGone < run.removedEnd && removed[nextGone] == part)
                ++nextGone;
            else
                renumber(parts[part]);
            if (here && slot->after)
                emitInserted();
        }
        if (lastName)
            runEnds.push_back(LastGlyph{offset, *lastName});
        else
            runEnds.push_back(std::nullopt);
        lineShift += static_cast<std::ptrdiff_t>(codeSplice.lines.size()) - static_cast<std::ptrdiff_t>(codeSplice.removed);
        TrimSplice(code, codeSplice);
        TrimSplice(offsets, offsetSplice);
        if (codeSplice.removed > 0 || !codeSplice.lines.empty())
            edit.code.push_back(std::move(codeSplice));
        if (offsetSplice.removed > 0 || !offsetSplice.lines.empty())
            edit.offsets.push_back(std::move(offsetSplice));
    }

    // The running offset follows the last glyph when the change reached it.
    if (runs.back().last && !edit.Empty()) {
        // The search goes backwards, through the walked runs and then the parts before them.
        // Deleting the glyph at 10 after one at 5 empties the last run, so the glyph at 5 decides
        // and the running offset becomes 10.
        std::optional<LastGlyph> last;
        for (std::size_t i = runEnds.size(); i-- > 0 && !last;)
            last = runEnds[i];
        for (std::size_t part = runs.front().firstPart; part-- > 0 && !last;) {
            if (parts[part].glyph)
                last = LastGlyph{AdvanceOffset(parts[part].glyph->offset, kBytesPerGlyph), parts[part].glyph->name};
        }
        // No glyph is left at all, so the next one starts where the listing's first glyph had
        // stood, with an empty name for the last one.
        if (!last)
            last = LastGlyph{parts[runs.front().firstPart].glyph->offset, {}};
        edit.runningOffset = last->nextOffset;
        edit.lastGlyphName = std::move(last->name);
    }
    return Planned(reader, offsets, std::move(edit));
}

// The glyph parts before and after a place, for the rule of no name twice in a row.
std::optional<std::size_t> GlyphBefore(const std::vector<ListingPart>& parts, std::size_t place)
{
    // Gaps are skipped, so the nearest glyph counts even across other lines. The place itself is
    // not included, and a place past the end is brought back to the end.
    for (std::size_t part = std::min(place, parts.size()); part-- > 0;) {
        if (parts[part].glyph)
            return part;
    }
    return std::nullopt;
}

std::optional<std::size_t> GlyphAtOrAfter(const std::vector<ListingPart>& parts, std::size_t place)
{
    for (std::size_t part = place; part < parts.size(); ++part) {
        if (parts[part].glyph)
            return part;
    }
    return std::nullopt;
}


}  // namespace

bool GlyphEdit::FitsListingLimits() const
{
    // Compares the sizes Measure worked out for after the edit. Planning does not refuse on them,
    // so the caller has to ask before applying.
    return codeLines <= kMaxListingLines && offsetLines <= kMaxListingLines && codeBytes <= kMaxListingFileSize &&
           offsetBytes <= kMaxListingFileSize;
}

std::optional<std::vector<GlyphContent>> GlyphContents(const GlyphReader& reader, std::span<const std::size_t> parts)
{
    std::vector<GlyphContent> glyphs;
    glyphs.reserve(parts.size());
    for (const std::size_t part : parts) {
        if (part >= reader.PartCount() || !reader.Part(part).glyph)
            return std::nullopt;
        glyphs.push_back(ContentOf(*reader.Part(part).glyph));
    }
    return glyphs;
}

std::vector<Text> UniqueGlyphNames(std::span<const Text> names, const std::function<bool(std::string_view)>& taken)
{
    std::vector<Text> unique;
    unique.reserve(names.size());
    std::unordered_set<Text> given;
    for (const Text& name : names) {
        Text candidate = name;
        // The suffix goes on the name as given, not on the last try. With A in use, the names A
        // and A become A_2 and A_3, the second because A_2 was given out in this call. The loop
        // ends at the first free candidate, so taken must not answer true for all of them.
        for (int suffix = 2; taken(candidate) || given.count(candidate) != 0; ++suffix)
            candidate = name + "_" + std::to_string(suffix);
        given.insert(candidate);
        unique.push_back(std::move(candidate));
    }
    return unique;
}

GlyphEditPlan PlanDeleteGlyphs(const GlyphReader& reader, const LineList& offsetListing,
                               std::span<const std::size_t> parts)
{
    Change change;
    change.removed = SortedParts(parts);
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEditPlan PlanInsertGlyph(const GlyphReader& reader, const LineList& offsetListing, std::size_t beforePart,
                              const GlyphContent& glyph, std::int32_t runningOffset)
{
    if (glyph.name.empty())
        return Refuse(Text(notices::kEmptyName));
    const std::vector<ListingPart>& parts = reader.Parts();
    // The neighbours are the nearest glyphs on both sides of the place asked for. A name that
    // repeats one of them is refused here, whereas pasting renames instead.
    for (const std::optional<std::size_t> neighbour :
         {GlyphBefore(parts, beforePart), GlyphAtOrAfter(parts, std::min(beforePart, parts.size()))}) {
        if (neighbour && parts[*neighbour].glyph->name == glyph.name)
            return Refuse(Text(notices::kRepeatedName));
    }
    Change change;
    change.inserted.push_back(glyph);
    change.beforePart = beforePart;
    change.runningOffset = runningOffset;
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEditPlan PlanPasteGlyphs(const GlyphReader& reader, const LineList& offsetListing, std::size_t beforePart,
                              std::vector<GlyphContent> glyphs, std::int32_t runningOffset,
                              const std::function<bool(std::string_view)>& nameUsed)
{
    if (glyphs.empty())
        return Planned(reader, offsetListing, GlyphEdit{});
    std::vector<Text> names;
    names.reserve(glyphs.size());
    for (const GlyphContent& glyph : glyphs) {
        if (glyph.name.empty())
            return Refuse(Text(notices::kEmptyName));
        names.push_back(glyph.name);
    }
    // From here on no name repeats within the paste or is one that nameUsed knows, which stands in
    // for the check of neighbours that PlanInsertGlyph makes.
    names = UniqueGlyphNames(names, nameUsed);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i].name = std::move(names[i]);
    Change change;
    change.inserted = std::move(glyphs);
    change.beforePart = beforePart;
    change.runningOffset = runningOffset;
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEditPlan PlanPasteGlyphs(const GlyphReader& reader, const LineList& offsetListing, std::size_t beforePart,
                              std::vector<GlyphContent> glyphs, std::int32_t runningOffset)
{
    // Holds views into the names of the reader's parts; they stay valid because planning does not
    // change the parts.
    std::unordered_set<std::string_view> used;
    if (!glyphs.empty()) {
        used.reserve(reader.GlyphCount());
        for (const ListingPart& part : reader.Parts()) {
            if (part.glyph)
                used.insert(part.glyph->name);
        }
    }
    return PlanPasteGlyphs(reader, offsetListing, beforePart, std::move(glyphs), runningOffset,
                           [&](std::string_view name) { return used.count(name) != 0; });
}

GlyphEditPlan PlanMoveGlyphs(const GlyphReader& reader, const LineList& offsetListing,
                             std::span<const std::size_t> parts, std::size_t beforePart)
{
    Change change;
    change.removed = SortedParts(parts);
    // A move is the same glyphs taken out and put in again, so their contents are copied first.
    // The total stays the same, but a single run may still grow or shrink, and the move can then
    // be refused at a gap.
    std::optional<std::vector<GlyphContent>> moved = GlyphContents(reader, change.removed);
    if (!moved)
        return Refuse(Text(said::kSelectionHasGap));
    change.inserted = std::move(*moved);
    change.beforePart = beforePart;
    change.atEnd = Change::AtEnd::LastRun;
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEditPlan PlanMoveGlyphsUp(const GlyphReader& reader, const LineList& offsetListing,
                               std::span<const std::size_t> parts)
{
    const std::vector<std::size_t> sorted = SortedParts(parts);
    std::optional<std::vector<GlyphContent>> moved = GlyphContents(reader, sorted);
    if (!moved)
        return Refuse(Text(said::kSelectionHasGap));
    const std::vector<ListingPart>& all = reader.Parts();
    const std::size_t above = sorted.empty() ? 0 : sorted.front();
    if (above == 0 || (above == 1 && !all[0].glyph))
        return Planned(reader, offsetListing, GlyphEdit{});
    // Selected glyphs that stand apart come together: with 3 and 6 of eight glyphs selected, the
    // order becomes 0 1 3 6 2 4 5 7.
    Change change;
    change.removed = sorted;
    change.inserted = std::move(*moved);
    // Above a glyph: before it, in its run; above a gap: at the end of the run before the gap.
    change.slot = all[above - 1].glyph ? Slot{above - 1, false} : Slot{above - 2, true};
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEditPlan PlanMoveGlyphsDown(const GlyphReader& reader, const LineList& offsetListing,
                                 std::span<const std::size_t> parts)
{
    const std::vector<std::size_t> sorted = SortedParts(parts);
    std::optional<std::vector<GlyphContent>> moved = GlyphContents(reader, sorted);
    if (!moved)
        return Refuse(Text(said::kSelectionHasGap));
    const std::vector<ListingPart>& all = reader.Parts();
    // An empty selection gives the part count and so counts as having nothing below it, which
    // plans no change.
    const std::size_t below = sorted.empty() ? all.size() : sorted.back() + 1;
    if (below >= all.size() || (below + 1 == all.size() && !all[below].glyph))
        return Planned(reader, offsetListing, GlyphEdit{});
    // With 3 and 6 of eight glyphs selected, the order becomes 0 1 2 4 5 7 3 6.
    Change change;
    change.removed = sorted;
    change.inserted = std::move(*moved);
    // Below a glyph: after it, in its run; below a gap: at the start of the run after the gap.
    change.slot = all[below].glyph ? Slot{below, true} : Slot{below + 1, false};
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEdit ApplyGlyphEdit(LineList& codeListing, LineList& offsetListing, GlyphEdit edit, UndoPlan undo)
{
    // Becomes the way back, so the sizes are taken before the splices change them. Running offset,
    // last glyph name and placed lines are not filled in here; a caller that undoes must restore
    // those itself.
    GlyphEdit undoing;
    undoing.codeLines = codeListing.Count();
    undoing.codeBytes = TextSize(codeListing);
    undoing.offsetLines = offsetListing.Count();
    undoing.offsetBytes = TextSize(offsetListing);
    undoing.code = ApplyLineSplices(codeListing, std::move(edit.code), edit.codeLines, edit.codeBytes, undo);
    undoing.offsets = ApplyLineSplices(offsetListing, std::move(edit.offsets), edit.offsetLines, edit.offsetBytes, undo);
    // With Drop the result is an empty edit, which must not be kept as an undo step.
    if (undo == UndoPlan::Drop)
        return GlyphEdit{};
    return undoing;
}

}  // namespace pemra
