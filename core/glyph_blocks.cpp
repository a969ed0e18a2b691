/*
 * Turns the lines of a code listing into glyph blocks and gaps, keeps that division current while
 * the listing changes, and rewrites one picked block in place. ReadGlyphBlock judges seven lines
 * at a time, and GlyphReader, told by the LineList of a change, hands the changed range to Reread,
 * which scans from a little before it until the old parts fit again. After a whole replacement the
 * parts stay empty until someone asks for them. Picks remember a first line and the reader's
 * generation, and are checked against the current parts before ReplacePickedGlyph touches the
 * listing.
 */
#include "glyph_blocks.h"

#include "listing_generator.h"
#include "listing_lines.h"

#include <algorithm>
#include <limits>

namespace pemra {

namespace {

constexpr int kDataLines = GlyphPattern::kColumns;

// A data line of the block: exactly as the generator writes the byte at that offset.
std::optional<std::uint8_t> ReadBlockDataLine(std::string_view line, std::int32_t offset)
{
    const std::optional<DataLine> data = ReadDataLine(line);
    // A line that merely parses is not enough: its offset must also be the one expected at this
    // place, so a data line copied from another block ends the match.
    if (!data || !data->exact || data->offset != offset)
        return std::nullopt;
    return data->byte;
}

}  // namespace

GlyphBytes BytesOf(const GlyphPattern& pattern)
{
    GlyphBytes bytes{};
    for (int column = 0; column < GlyphPattern::kColumns; ++column)
        bytes[static_cast<std::size_t>(column)] = pattern.ColumnByte(column);
    return bytes;
}

GlyphPattern PatternOf(const GlyphBytes& bytes)
{
    GlyphPattern pattern;
    // Cells run down one column before the next begins, so cell kRows + 2 is bit 2 of byte 1.
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        pattern.SetCell(cell, (static_cast<unsigned>(bytes[static_cast<std::size_t>(cell / GlyphPattern::kRows)]) >> (cell % GlyphPattern::kRows)) & 1u);
    return pattern;
}

std::optional<GlyphBlock> ReadGlyphBlock(const LineList& listing, std::size_t first)
{
    constexpr std::size_t kLines = GeneratedGlyph::kCodeLineCount;
    // The first test keeps the subtraction from wrapping below zero. With 10 lines, first 3 leaves
    // exactly 7 and passes, first 4 leaves 6 and fails.
    if (first >= listing.Count() || listing.Count() - first < kLines)
        return std::nullopt;
    const std::optional<HeaderLine> header = ReadHeaderLine(listing.Get(first));
    if (!header || !IsSeparatorLine(listing.Get(first + kLines - 1)))
        return std::nullopt;
    GlyphBytes bytes{};
    // A header at offset 10 asks for data lines at 10, 11, 12, 13 and 14.
    std::int32_t offset = header->offset;
    for (std::size_t column = 0; column < bytes.size(); ++column) {
        const std::optional<std::uint8_t> byte = ReadBlockDataLine(listing.Get(first + 1 + column), offset);
        if (!byte)
            return std::nullopt;
        bytes[column] = *byte;
        offset = AdvanceOffset(offset, 1);
    }
    for (std::size_t line = first; line < first + kLines; ++line) {
        if (listing.HasForeignBreak(line))
            return std::nullopt;
    }
    return GlyphBlock{Text(header->name), header->offset, bytes};
}

std::optional<OffsetLineGlyph> ReadOffsetLine(std::string_view line)
{
    const std::optional<EquLine> equ = ReadEquLine(line);
    if (!equ || !equ->exact)
        return std::nullopt;
    return OffsetLineGlyph{Text(equ->name), static_cast<std::int32_t>(equ->offset)};
}

// Nothing is read here; the first Read does that. The listing holds a pointer to this reader until
// the destructor takes it back, so the listing must outlive the reader.
GlyphReader::GlyphReader(LineList& listing) : m_listing(listing)
{
    m_listing.AddObserver(this);
}

const std::vector<ListingPart>& GlyphReader::Read() const
{
    if (!m_read) {
        m_read = true;
        // Reading the whole listing into empty parts tells nobody and changes nothing else.
        const_cast<GlyphReader*>(this)->Reread(0, m_listing.Count(), 0, Tell::Nobody);
    }
    return m_parts;
}

bool GlyphReader::Unread()
{
    if (m_read)
        return false;
    // What the parts will be read as has changed.
    ++m_revision;
    return true;
}

GlyphReader::~GlyphReader()
{
    m_listing.RemoveObserver(this);
}

std::size_t GlyphReader::PartAtLine(std::size_t line) const
{
    Read();
    const auto after = std::upper_bound(m_parts.begin(), m_parts.end(), line,
                                        [](std::size_t value, const ListingPart& part) { return value < part.firstLine; });
    if (after == m_parts.begin())
        return m_parts.size();
    const auto part = after - 1;
    return line < part->EndLine() ? static_cast<std::size_t>(part - m_parts.begin()) : m_parts.size();
}

void GlyphReader::LinesAppended(std::size_t first)
{
    if (Unread())
        return;
    // Old lines at the end may now complete a block: six lines of one and an appended separator
    // become a glyph. Reread steps back far enough to see that.
    Reread(first, m_listing.Count(), 0, Tell::Observers);
}

void GlyphReader::LineRemoved(std::size_t index)
{
    if (Unread())
        return;
    // The removed line leaves an empty dirty range, and the line now at index was at index + 1,
    // hence the shift of -1.
    Reread(index, index, -1, Tell::Observers);
}

void GlyphReader::LinesChanged(std::size_t first, std::size_t count)
{
    if (Unread())
        return;
    Reread(first, first + count, 0, Tell::Observers);
}

void GlyphReader::LinesInserted(std::size_t first, std::size_t count)
{
    if (Unread())
        return;
    Reread(first, first + count, static_cast<std::ptrdiff_t>(count), Tell::Observers);
}

void GlyphReader::LinesReplaced()
{
    std::vector<ListingPart>().swap(m_parts);
    m_glyphCount = 0;
    ++m_generation;
    m_read = false;
    // Observers ask for the parts at once; without them they are read when first asked for.
    if (!m_observers.empty())
        Read();
    // The revision moves on before the observers are told, so one that compares revisions inside
    // PartsReset sees the new value.
    ++m_revision;
    for (GlyphReaderObserver* observer : m_observers)
        observer->PartsReset();
}

void GlyphReader::Reread(std::size_t dirtyBegin, std::size_t dirtyEnd, std::ptrdiff_t shift, Tell tell)
{
    constexpr std::size_t kBlockLines = GeneratedGlyph::kCodeLineCount;
    const std::size_t lineCount = m_listing.Count();

    // Whether lines p .. p + 6 form a block depends on those lines only, so the scan's
    // decisions at every p + 6 < dirtyBegin stand.
    const std::size_t safe = dirtyBegin >= kBlockLines - 1 ? dirtyBegin - (kBlockLines - 1) : 0;
    std::size_t keep = static_cast<std::size_t>(
        std::lower_bound(m_parts.begin(), m_parts.end(), safe,
                         [](const ListingPart& part, std::size_t value) { return part.firstLine < value; }) -
        m_parts.begin());
    constexpr std::size_t kNoGap = std::numeric_limits<std::size_t>::max();
    std::size_t pos = 0;
    std::size_t gapStart = kNoGap;  // where the run of other lines being read began
    if (keep > 0) {
        const ListingPart& previous = m_parts[keep - 1];
        if (previous.glyph) {
            pos = previous.EndLine();
        } else {
            // A run of other lines before the change may grow or shrink: it is made anew.
            --keep;
            gapStart = previous.firstLine;
            // Lines of the run before safe were already judged not to start a block, so they are
            // not read again.
            pos = std::min(previous.EndLine(), safe);
        }
    }

    std::vector<ListingPart> fresh;
    // Read whole (after a load): mostly blocks of seven lines, made in room made once, which
    // then become the parts as they are.
    if (m_parts.empty())
        fresh.reserve(lineCount / kBlockLines + 1);
    const auto closeGap = [&](std::size_t end) {
        if (gapStart != kNoGap && end > gapStart)
            fresh.push_back({gapStart, end - gapStart, std::nullopt});
        gapStart = kNoGap;
    };
    std::size_t old = keep;  // the first old part not yet passed, in the old numbering
    std::size_t resume = m_parts.size();
    while (pos < lineCount) {
        if (pos >= dirtyEnd) {
            // Past the change the old decisions stand again: the scan rejoins the old parts at
            // the first line where the old scan also decided.
            const auto oldPos = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pos) - shift);
            while (old < m_parts.size() && m_parts[old].EndLine() <= oldPos)
                ++old;
            if (old < m_parts.size() && m_parts[old].firstLine <= oldPos) {
                const ListingPart& part = m_parts[old];
                // Inside an old gap each line was judged on its own, so the scan may join at any
                // of them and take over the gap's remaining lines. The next old part is a glyph,
                // so two gaps never end up side by side; glyph_edits.cpp counts on that.
                if (!part.glyph) {
                    const std::size_t start = gapStart != kNoGap ? gapStart : pos;
                    const auto end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(part.EndLine()) + shift);
                    gapStart = kNoGap;
                    fresh.push_back({start, end - start, std::nullopt});
                    resume = old + 1;
                    break;
                }
                // Inside an old block nothing was decided at its later lines, so only its first
                // line is a place to join; otherwise the scan goes on.
                if (part.firstLine == oldPos) {
                    closeGap(pos);
                    resume = old;
                    break;
                }
            }
        }
        if (std::optional<GlyphBlock> block = ReadGlyphBlock(m_listing, pos)) {
            closeGap(pos);
            fresh.push_back({pos, kBlockLines, std::move(block)});
            pos += kBlockLines;
        } else {
            if (gapStart == kNoGap)
                gapStart = pos;
            ++pos;
        }
    }
    if (resume == m_parts.size())
        closeGap(lineCount);

    // Parts that came out as they were need not be told of.
    std::size_t removedEnd = resume;
    std::size_t freshBegin = 0;
    std::size_t freshEnd = fresh.size();
    while (keep < removedEnd && freshBegin < freshEnd && m_parts[keep] == fresh[freshBegin]) {
        ++keep;
        ++freshBegin;
    }
    // The old parts still have their numbers from before the change, so they can be matched from
    // the back only when nothing shifted. The renumbering below depends on this too: from keep +
    // inserted on it must find old parts only.
    while (keep < removedEnd && freshBegin < freshEnd && shift == 0 && m_parts[removedEnd - 1] == fresh[freshEnd - 1]) {
        --removedEnd;
        --freshEnd;
    }
    const std::size_t removed = removedEnd - keep;
    const std::size_t inserted = freshEnd - freshBegin;

    for (std::size_t i = keep; i < removedEnd; ++i)
        m_glyphCount -= m_parts[i].glyph ? 1u : 0u;
    for (std::size_t i = freshBegin; i < freshEnd; ++i)
        m_glyphCount += fresh[i].glyph ? 1u : 0u;
    if (m_parts.empty()) {
        m_parts = std::move(fresh);
    } else {
        const auto at = m_parts.begin() + static_cast<std::ptrdiff_t>(keep);
        // Places that both sides have are overwritten and just the difference is erased or
        // inserted, so the parts behind move at most once.
        const std::size_t common = std::min(removed, inserted);
        std::move(fresh.begin() + static_cast<std::ptrdiff_t>(freshBegin),
                  fresh.begin() + static_cast<std::ptrdiff_t>(freshBegin + common), at);
        if (removed > inserted) {
            m_parts.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
        } else if (inserted > removed) {
            m_parts.insert(at + static_cast<std::ptrdiff_t>(common),
                           std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(freshBegin + common)),
                           std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(freshEnd)));
        }
    }
    if (shift != 0) {
        for (std::size_t i = keep + inserted; i < m_parts.size(); ++i)
            m_parts[i].firstLine = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_parts[i].firstLine) + shift);
    }

    // A shift alone still counts as a change, because the later parts have new first lines.
    if ((removed == 0 && inserted == 0 && shift == 0) || tell == Tell::Nobody)
        return;
    ++m_revision;
    // The parts are already in their new state here. The loop walks m_observers itself, so an
    // observer must not add or remove observers during the call.
    for (GlyphReaderObserver* observer : m_observers)
        observer->PartsChanged(keep, removed, inserted);
}

std::optional<std::size_t> FindGlyphOfOffsetLine(const GlyphReader& reader, const LineList& offsetListing,
                                                 std::size_t offsetLine)
{
    if (offsetLine >= offsetListing.Count())
        return std::nullopt;
    const std::optional<OffsetLineGlyph> wanted = ReadOffsetLine(offsetListing.Get(offsetLine));
    if (!wanted)
        return std::nullopt;
    const auto matches = [&](const ListingPart& part) {
        return part.glyph && part.glyph->offset == wanted->offset && part.glyph->name == wanted->name;
    };
    // In a listing the editor wrote, the n-th EQU line belongs to the n-th glyph block.
    if (reader.GlyphCount() == reader.PartCount() && offsetLine < reader.PartCount() &&
        matches(reader.Part(offsetLine)))
        return offsetLine;
    std::optional<std::size_t> best;
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    std::size_t glyphNumber = 0;
    for (std::size_t part = 0; part < reader.PartCount(); ++part) {
        if (!reader.Part(part).glyph)
            continue;
        if (matches(reader.Part(part))) {
            const std::size_t distance = glyphNumber > offsetLine ? glyphNumber - offsetLine : offsetLine - glyphNumber;
            if (distance < bestDistance) {
                best = part;
                bestDistance = distance;
            }
        }
        ++glyphNumber;
    }
    return best;
}

std::optional<GlyphPick> PickGlyph(const GlyphReader& reader, std::size_t part)
{
    if (part >= reader.PartCount() || !reader.Part(part).glyph)
        return std::nullopt;
    const ListingPart& found = reader.Part(part);
    // The bytes are left out of the pick, so it still holds after its own data lines were
    // replaced.
    return GlyphPick{found.firstLine, found.glyph->name, found.glyph->offset, reader.Generation()};
}

bool PickStillHolds(const GlyphReader& reader, const GlyphPick& pick)
{
    if (pick.generation != reader.Generation())
        return false;
    const std::size_t part = reader.PartAtLine(pick.firstLine);
    if (part >= reader.PartCount())
        return false;
    const ListingPart& found = reader.Part(part);
    // The line may now lie inside a part that starts earlier, so the first line is compared as
    // well.
    return found.firstLine == pick.firstLine && found.glyph && found.glyph->name == pick.name &&
           found.glyph->offset == pick.offset;
}

ReplaceResult ReplacePickedGlyph(LineList& listing, const GlyphReader& reader, const std::optional<GlyphPick>& pick,
                                 const GlyphPattern& pattern)
{
    if (!pick)
        return ReplaceResult::NothingPicked;
    if (&reader.Listing() != &listing || !PickStillHolds(reader, *pick))
        return ReplaceResult::BlockChanged;
    // PickStillHolds has just confirmed that this part exists and is a glyph. The reference must
    // not be used after ReplaceLines, as the reader may rework its parts when the listing changes.
    const ListingPart& part = reader.Part(reader.PartAtLine(pick->firstLine));
    if (part.glyph->bytes == BytesOf(pattern))
        return ReplaceResult::AlreadyEqual;
    GeneratedGlyph lines = GenerateListingLines(pattern, pick->name, pick->offset);
    // Elements 1 to 5 are the data lines; the header at 0 and the separator at 6 already stand in
    // the listing for this name and offset.
    std::vector<Text> data(std::make_move_iterator(lines.codeLines.begin() + 1),
                           std::make_move_iterator(lines.codeLines.begin() + 1 + kDataLines));
    listing.ReplaceLines(pick->firstLine + 1, std::move(data));
    return ReplaceResult::Replaced;
}

}  // namespace pemra
