#include "line_splices.h"

#include "byte_buffer.h"
#include "listing_generator.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace pemra {

namespace {

constexpr std::size_t kBlockLines = GeneratedGlyph::kCodeLineCount;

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
        listing.ReplaceLines(splice.first, splice.lines, 0, common);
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
    // Split once: the split is the check and, when it holds, the listing's new lines.
    SplitText split(std::move(text));
    if (split.Lines() != linesAfter || split.ShortBreaks() != 0) {
        if (taken) {
            text = std::move(split).TakeText();
            if (unbroken)
                text.Append(kBreak);
            splices[0].lines.PutBackTextForm(std::move(text));
        }
        return false;
    }
    listing.SetText(std::move(split), WholeChange::Rewrite);
    return true;
}

}  // namespace

void TrimSplice(const LineList& listing, LineSplice& splice)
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

std::ptrdiff_t SpliceByteChange(const LineList& listing, const LineSplice& splice)
{
    auto change = static_cast<std::ptrdiff_t>(splice.lines.Bytes() + 2 * splice.lines.size());
    // The bytes of the lines taken away, counted over the fewer lines: those or all the others.
    const std::size_t end = splice.first + splice.removed;
    std::size_t removed = 0;
    if (2 * splice.removed <= listing.Count()) {
        for (std::size_t i = splice.first; i < end; ++i)
            removed += listing.Get(i).size();
    } else {
        removed = listing.TextBytes();
        for (std::size_t i = 0; i < splice.first; ++i)
            removed -= listing.Get(i).size();
        for (std::size_t i = end; i < listing.Count(); ++i)
            removed -= listing.Get(i).size();
    }
    return change - static_cast<std::ptrdiff_t>(removed + 2 * splice.removed);
}

std::vector<LineSplice> ApplyLineSplices(LineList& listing, std::vector<LineSplice> splices, std::size_t linesAfter,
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

}  // namespace pemra
