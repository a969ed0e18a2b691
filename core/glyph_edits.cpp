#include "glyph_edits.h"

#include "editor_state.h"
#include "listing_generator.h"
#include "listing_limits.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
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
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Room a glyph's lines take, about, with short names and offsets.
constexpr std::size_t kGlyphBytes = 256;
constexpr std::size_t kOffsetLineBytes = 40;

bool Follows(const GlyphBlock& before, const GlyphBlock& after)
{
    return after.offset == AdvanceOffset(before.offset, kBytesPerGlyph);
}

GlyphContent ContentOf(const GlyphBlock& block)
{
    return {block.name, block.bytes};
}

GlyphEditPlan Refuse(Text why)
{
    return {std::nullopt, std::move(why)};
}

// The numbers of the generated lines, as the generator writes them: the decimal, and the
// offset's hexadecimal (at least two uppercase digits of its 32 bits).
struct Number {
    char digits[16];
    std::size_t size = 0;

    std::string_view View() const { return {digits, size}; }
};

Number Decimal(std::int32_t value)
{
    Number number;
    number.size = static_cast<std::size_t>(std::to_chars(number.digits, number.digits + sizeof number.digits, value).ptr -
                                           number.digits);
    return number;
}

Number OffsetHex(std::int32_t value)
{
    Number number;
    const auto bits = static_cast<std::uint32_t>(value);
    number.size = static_cast<std::size_t>(
        std::to_chars(number.digits, number.digits + sizeof number.digits, bits, 16).ptr - number.digits);
    for (std::size_t i = 0; i < number.size; ++i) {
        if (number.digits[i] >= 'a')
            number.digits[i] = static_cast<char>(number.digits[i] - 'a' + 'A');
    }
    if (number.size < 2) {
        number.digits[1] = number.digits[0];
        number.digits[0] = '0';
        number.size = 2;
    }
    return number;
}

// The EQU line the generator writes for the glyph.
void AddOffsetLine(LineBatch& lines, std::string_view name, std::int32_t offset)
{
    lines.AddJoined({listing_text::kOffsetStart, name, listing_text::kOffsetEqu, OffsetHex(offset).View(), "  ;",
                     Decimal(offset).View()});
}

bool IsOffsetLineOf(std::string_view line, std::string_view name, std::int32_t offset)
{
    const std::string_view start = listing_text::kOffsetStart;
    const std::string_view equ = listing_text::kOffsetEqu;
    if (line.size() < start.size() + name.size() + equ.size() || !line.starts_with(start) ||
        line.substr(start.size(), name.size()) != name || line.substr(start.size() + name.size(), equ.size()) != equ)
        return false;
    std::string_view numbers = line.substr(start.size() + name.size() + equ.size());
    const Number hex = OffsetHex(offset);
    const Number decimal = Decimal(offset);
    return numbers.size() == hex.size + 3 + decimal.size && numbers.starts_with(hex.View()) &&
           numbers.substr(hex.size, 3) == "  ;" && numbers.substr(hex.size + 3) == decimal.View();
}

// The seven lines of a glyph block of the listing (as the reader accepts it) numbered from
// another offset: the header's and each data line's number written anew, the rest kept.
void AddRenumbered(const LineList& code, const ListingPart& block, std::int32_t offset, LineBatch& lines)
{
    const std::string_view header = code.Get(block.firstLine);
    const std::size_t numberAt = header.rfind(listing_text::kHeaderOffset) + listing_text::kHeaderOffset.size();
    lines.AddJoined({header.substr(0, numberAt), Decimal(offset).View()});
    // "        RETLW 0x<HH>  ;<decimal>  <bits>"
    constexpr std::size_t kDecimalAt = listing_text::kDataStart.size() + 2 + 3;
    for (std::size_t column = 0; column < static_cast<std::size_t>(kBytesPerGlyph); ++column) {
        const std::string_view data = code.Get(block.firstLine + 1 + column);
        // The decimal ends at the two spaces before the bit text.
        lines.AddJoined({data.substr(0, kDecimalAt), Decimal(offset).View(), data.substr(data.find(' ', kDecimalAt))});
        offset = AdvanceOffset(offset, 1);
    }
    lines.push_back(code.Get(block.firstLine + kBlockLines - 1));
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
    enum class AtEnd { NewRun, LastRun } atEnd = AtEnd::NewRun;
    std::int32_t runningOffset = 0;
};

std::vector<std::size_t> SortedParts(std::span<const std::size_t> parts)
{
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

// Lines the listing holds and the splice would bring back unchanged are left out of it.
void Trim(const LineList& listing, LineSplice& splice)
{
    std::size_t front = 0;
    const std::size_t common = std::min(splice.removed, splice.lines.size());
    while (front < common && listing.Get(splice.first + front) == splice.lines[front])
        ++front;
    // Lines taken away or added at the end of the splice, where the listing's end is nearest.
    std::size_t back = 0;
    while (splice.removed == splice.lines.size() && back < common - front &&
           listing.Get(splice.first + splice.removed - 1 - back) == splice.lines[splice.lines.size() - 1 - back])
        ++back;
    splice.lines.DropBack(back);
    splice.lines.DropFront(front);
    splice.first += front;
    splice.removed -= front + back;
}

// The change in the bytes of a listing's text form.
std::ptrdiff_t ByteChange(const LineList& listing, const LineSplice& splice)
{
    auto change = static_cast<std::ptrdiff_t>(splice.lines.Bytes() + 2 * splice.lines.size());
    for (std::size_t i = splice.first; i < splice.first + splice.removed; ++i)
        change -= static_cast<std::ptrdiff_t>(listing.Get(i).size() + 2);
    return change;
}

// Fills in the sizes after the change.
void Measure(const LineList& code, const LineList& offsets, GlyphEdit& edit)
{
    const auto size = [](const LineList& listing, const std::vector<LineSplice>& splices, std::size_t& lines,
                         std::size_t& bytes) {
        std::ptrdiff_t lineChange = 0;
        std::ptrdiff_t byteChange = 0;
        for (const LineSplice& splice : splices) {
            lineChange += static_cast<std::ptrdiff_t>(splice.lines.size()) - static_cast<std::ptrdiff_t>(splice.removed);
            byteChange += ByteChange(listing, splice);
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
            if (before >= count)
                return PlanAppend(reader, offsets, change);
            if (parts[before].glyph)
                slot = Slot{before, false};
            else if (before == 0)
                return Refuse(Text(said::kBeforeLeadingGap));
            else
                slot = Slot{before - 1, true};
        }
    }
    if (change.inserted.empty())
        slot.reset();
    if (change.removed.empty() && !slot)
        return Planned(reader, offsets, GlyphEdit{});

    const std::vector<std::size_t>& removed = change.removed;
    const std::size_t inserted = slot ? change.inserted.size() : 0;
    const std::size_t lo = std::min(removed.empty() ? kNone : removed.front(), slot ? slot->part : kNone);
    const std::size_t hi = std::max(removed.empty() ? 0 : removed.back(), slot ? slot->part : 0);

    // The runs from the first part changed to the last, each to its end when its length changes.
    std::vector<WalkedRun> runs;
    std::size_t glyphNumber = GlyphNumberOf(reader, lo);
    std::size_t nextRemoved = 0;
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
            resized = nextRemoved - run.removedFirst != (run.holdsSlot ? inserted : 0);
            if (at >= count || !parts[at].glyph || !Follows(*parts[at - 1].glyph, *parts[at].glyph))
                break;
            if (at > hi && !resized)
                break;  // the rest of the run keeps its numbering
        }
        run.endPart = at;
        run.removedEnd = nextRemoved;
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
            const std::size_t line = run.firstGlyph + i;
            if (line >= offsets.Count())
                return Refuse(said::OffsetLineMissing(line + 1, line + 1));
            const GlyphBlock& glyph = *parts[run.firstPart + i].glyph;
            if (!IsOffsetLineOf(offsets.Get(line), glyph.name, glyph.offset))
                return Refuse(said::OffsetLineMissing(line + 1, line + 1));
        }

        const std::size_t firstLine = parts[run.firstPart].firstLine;
        LineSplice codeSplice{firstLine, oldCount * kBlockLines, {}};
        LineSplice offsetSplice{run.firstGlyph, oldCount, {}};
        codeSplice.lines.reserve((oldCount + inserted) * kBlockLines, (oldCount + inserted) * kGlyphBytes);
        offsetSplice.lines.reserve(oldCount + inserted, (oldCount + inserted) * kOffsetLineBytes);
        std::int32_t offset = parts[run.firstPart].glyph->offset;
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
                edit.placedLines.push_back(static_cast<std::size_t>(
                    static_cast<std::ptrdiff_t>(firstLine + codeSplice.lines.size()) + lineShift));
                emit(glyph.name, glyph.bytes);
            }
        };
        // A glyph that stays is renumbered from its own lines, which the generator wrote.
        const auto renumber = [&](const ListingPart& block) {
            AddRenumbered(code, block, offset, codeSplice.lines);
            AddOffsetLine(offsetSplice.lines, block.glyph->name, offset);
            offset = AdvanceOffset(offset, kBytesPerGlyph);
            lastName = &block.glyph->name;
        };
        std::size_t nextGone = run.removedFirst;
        for (std::size_t part = run.firstPart; part < run.endPart; ++part) {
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
        Trim(code, codeSplice);
        Trim(offsets, offsetSplice);
        if (codeSplice.removed > 0 || !codeSplice.lines.empty())
            edit.code.push_back(std::move(codeSplice));
        if (offsetSplice.removed > 0 || !offsetSplice.lines.empty())
            edit.offsets.push_back(std::move(offsetSplice));
    }

    // The running offset follows the last glyph when the change reached it.
    if (runs.back().last && !edit.Empty()) {
        std::optional<LastGlyph> last;
        for (std::size_t i = runEnds.size(); i-- > 0 && !last;)
            last = runEnds[i];
        for (std::size_t part = runs.front().firstPart; part-- > 0 && !last;) {
            if (parts[part].glyph)
                last = LastGlyph{AdvanceOffset(parts[part].glyph->offset, kBytesPerGlyph), parts[part].glyph->name};
        }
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

// Lines that a splice adds or takes away in the middle of a listing: one by one when few,
// else by rewriting the lines after them in place and growing or shrinking the listing at its
// end, which costs one pass however many there are. A line read with a break of its own (a
// lone CR or LF) after them would lose it in that rewrite: then one by one, too.
constexpr std::size_t kFewLines = 4 * kBlockLines;

bool NoForeignBreaks(const LineList& listing, std::size_t from)
{
    for (std::size_t i = from; i < listing.Count(); ++i) {
        if (listing.HasForeignBreak(i))
            return false;
    }
    return true;
}

std::vector<Text> TextsOf(const LineList& listing, std::size_t first, std::size_t end)
{
    std::vector<Text> lines;
    lines.reserve(end - first);
    for (std::size_t i = first; i < end; ++i)
        lines.emplace_back(listing.Get(i));
    return lines;
}

LineBatch BatchOf(const LineList& listing, std::size_t first, std::size_t end)
{
    LineBatch lines;
    std::size_t bytes = 0;
    for (std::size_t i = first; i < end; ++i)
        bytes += listing.Get(i).size();
    lines.reserve(end - first, bytes);
    for (std::size_t i = first; i < end; ++i)
        lines.push_back(listing.Get(i));
    return lines;
}

void InsertLines(LineList& listing, std::size_t at, std::vector<Text> lines)
{
    const std::size_t count = listing.Count();
    if (at >= count) {
        listing.AppendAll(std::move(lines));
    } else if (lines.size() <= kFewLines || !NoForeignBreaks(listing, at)) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            listing.Insert(at + i, std::move(lines[i]));
    } else {
        // Wanted from at on: the new lines, then the old ones.
        std::vector<Text> wanted = std::move(lines);
        wanted.reserve(wanted.size() + count - at);
        for (std::size_t i = at; i < count; ++i)
            wanted.emplace_back(listing.Get(i));
        std::vector<Text> grown(std::make_move_iterator(wanted.begin() + static_cast<std::ptrdiff_t>(count - at)),
                                std::make_move_iterator(wanted.end()));
        wanted.resize(count - at);
        listing.AppendAll(std::move(grown));
        listing.ReplaceLines(at, std::move(wanted));
    }
}

void RemoveLines(LineList& listing, std::size_t at, std::size_t removed)
{
    const std::size_t count = listing.Count();
    if (at + removed < count && removed > kFewLines && NoForeignBreaks(listing, at)) {
        listing.ReplaceLines(at, TextsOf(listing, at + removed, count));
        at = count - removed;
    }
    if (at + removed >= count) {
        for (std::size_t i = 0; i < removed; ++i)
            listing.RemoveAt(listing.Count() - 1);
    } else {
        for (std::size_t i = 0; i < removed; ++i)
            listing.RemoveAt(at);
    }
}

// Makes one splice in place.
void ApplySplice(LineList& listing, const LineSplice& splice)
{
    const std::size_t common = std::min(splice.removed, splice.lines.size());
    if (common > 0)
        listing.ReplaceLines(splice.first, splice.lines.Texts(0, common));
    if (splice.lines.size() > common)
        InsertLines(listing, splice.first + common, splice.lines.Texts(common, splice.lines.size()));
    else if (splice.removed > common)
        RemoveLines(listing, splice.first + common, splice.removed - common);
}

// A change that rewrites most of a long listing costs what loading it does when the listing is
// replaced as a whole, its new text split as a loaded file is, instead of line by line.
constexpr std::size_t kWholeFrom = 4096;

bool RewritesMost(const LineList& listing, const std::vector<LineSplice>& splices)
{
    std::size_t rewritten = 0;
    for (const LineSplice& splice : splices)
        rewritten += splice.removed;
    return rewritten >= kWholeFrom && 2 * rewritten >= listing.Count();
}

// Replaces the listing as a whole with the splices made; false, changing nothing, when its
// text would not split back into the same lines: a line with a break of its own (a lone CR
// or LF, which the text form writes as CR LF), a name holding a break, an empty last line
// without a break.
bool ReplaceWhole(LineList& listing, std::vector<LineSplice>& splices, std::size_t linesAfter,
                  std::size_t bytesAfter)
{
    if (!NoForeignBreaks(listing, 0))
        return false;
    constexpr std::string_view kBreak = LineBatch::kBreak;
    ByteBuffer text;
    // A change of every line (the first glyph deleted, or one inserted before it): the new
    // lines are the text already.
    bool taken = false;
    if (splices.size() == 1 && splices[0].first == 0 && splices[0].removed == listing.Count()) {
        if (std::optional<ByteBuffer> whole = splices[0].lines.TakeTextForm()) {
            text = std::move(*whole);
            taken = true;
        }
    }
    std::size_t next = text.Empty() ? 0 : listing.Count();  // the first old line not yet copied
    if (text.Empty())
        text.Reserve(bytesAfter + kBreak.size());
    const auto copyOld = [&](std::size_t end) {
        for (; next < end; ++next) {
            text.Append(listing.Get(next));
            text.Append(kBreak);
        }
    };
    for (const LineSplice& splice : splices) {
        if (next > splice.first)
            break;  // taken whole above
        copyOld(splice.first);
        text.Append(splice.lines.TextForm());
        next = splice.first + splice.removed;
    }
    copyOld(listing.Count());
    const bool unbroken = !listing.LastLineBroken() && text.Size() >= kBreak.size();
    if (unbroken)
        text.Truncate(text.Size() - kBreak.size());
    const LineCounts counts = CountLinesAndBreaks(text.View());
    if (counts.lines != linesAfter || counts.shortBreaks != 0) {
        if (taken) {
            if (unbroken)
                text.Append(kBreak);
            splices[0].lines.PutBackTextForm(std::move(text));
        }
        return false;
    }
    listing.SetText(SplitText(std::move(text)));
    return true;
}

// Makes the splices; the undoing splices are numbered as the listing stands afterwards.
std::vector<LineSplice> ApplySplices(LineList& listing, std::vector<LineSplice> splices, std::size_t linesAfter,
                                     std::size_t bytesAfter, UndoPlan undo)
{
    std::vector<LineSplice> undoing(splices.size());
    std::ptrdiff_t shift = 0;
    for (std::size_t i = 0; i < splices.size(); ++i) {
        const LineSplice& splice = splices[i];
        undoing[i].first = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(splice.first) + shift);
        undoing[i].removed = splice.lines.size();
        if (undo == UndoPlan::Keep)
            undoing[i].lines = BatchOf(listing, splice.first, splice.first + splice.removed);
        shift += static_cast<std::ptrdiff_t>(splice.lines.size()) - static_cast<std::ptrdiff_t>(splice.removed);
    }
    if (RewritesMost(listing, splices) && ReplaceWhole(listing, splices, linesAfter, bytesAfter))
        return undoing;
    // From the last to the first, so that each finds its lines where they were.
    for (std::size_t i = splices.size(); i-- > 0;)
        ApplySplice(listing, splices[i]);
    return undoing;
}

}  // namespace

bool GlyphEdit::FitsListingLimits() const
{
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
    const std::size_t below = sorted.empty() ? all.size() : sorted.back() + 1;
    if (below >= all.size() || (below + 1 == all.size() && !all[below].glyph))
        return Planned(reader, offsetListing, GlyphEdit{});
    Change change;
    change.removed = sorted;
    change.inserted = std::move(*moved);
    // Below a glyph: after it, in its run; below a gap: at the start of the run after the gap.
    change.slot = all[below].glyph ? Slot{below, true} : Slot{below + 1, false};
    return PlanChange(reader, offsetListing, std::move(change));
}

GlyphEdit ApplyGlyphEdit(LineList& codeListing, LineList& offsetListing, GlyphEdit edit, UndoPlan undo)
{
    GlyphEdit undoing;
    undoing.codeLines = codeListing.Count();
    undoing.codeBytes = TextSize(codeListing);
    undoing.offsetLines = offsetListing.Count();
    undoing.offsetBytes = TextSize(offsetListing);
    undoing.code = ApplySplices(codeListing, std::move(edit.code), edit.codeLines, edit.codeBytes, undo);
    undoing.offsets = ApplySplices(offsetListing, std::move(edit.offsets), edit.offsetLines, edit.offsetBytes, undo);
    if (undo == UndoPlan::Drop)
        return GlyphEdit{};
    return undoing;
}

}  // namespace pemra
