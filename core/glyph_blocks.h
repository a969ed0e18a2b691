#pragma once

#include "glyph_pattern.h"
#include "line_list.h"
#include "listing_generator.h"
#include "text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pemra {

// Glyphs read back from a code listing: the exact inverse of GenerateListingLines. The seven
// lines of the worked example (see listing_generator.h) read back as the glyph named "A" at
// offset 0 with the bytes 7E 11 11 11 7E. Seven lines count as a glyph block only when each is
// exactly what the generator writes for that name, offset and bytes, each data line's hex byte,
// decimal offset and bit text agreeing, and each line ended by the CR LF the editor writes.
using GlyphBytes = std::array<std::uint8_t, kBytesPerGlyph>;

struct GlyphBlock {
    Text name;
    std::int32_t offset = 0;
    GlyphBytes bytes{};

    friend bool operator==(const GlyphBlock&, const GlyphBlock&) = default;
};

GlyphBytes BytesOf(const GlyphPattern& pattern);
GlyphPattern PatternOf(const GlyphBytes& bytes);

// The block whose header is line first; nothing when lines first .. first + 6 are not one.
std::optional<GlyphBlock> ReadGlyphBlock(const LineList& listing, std::size_t first);

// The name and start offset of an offset listing's EQU line, when it is exactly one the
// generator writes: "OFFSET_A   EQU   0x00  ;0" gives "A" and 0.
struct OffsetLineGlyph {
    Text name;
    std::int32_t offset = 0;
};
std::optional<OffsetLineGlyph> ReadOffsetLine(std::string_view line);

// A run of the listing's lines: one glyph block, or lines that are not a glyph (hand-edited or
// foreign lines, as few as one).
struct ListingPart {
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
    std::optional<GlyphBlock> glyph;

    std::size_t EndLine() const { return firstLine + lineCount; }
    friend bool operator==(const ListingPart&, const ListingPart&) = default;
};

// Told of every change of a GlyphReader's parts.
class GlyphReaderObserver {
public:
    virtual ~GlyphReaderObserver() = default;
    // Parts first .. first + removed - 1 gave way to inserted new parts at first; the parts
    // after them are the old ones, moved.
    virtual void PartsChanged(std::size_t first, std::size_t removed, std::size_t inserted) = 0;
    // Every part was read anew.
    virtual void PartsReset() = 0;
};

// The code listing read as glyph blocks and the runs of lines between them, kept up to date
// while the listing changes: after an append, a removal or lines rewritten in place only the
// lines around the change are read again. A listing replaced as a whole while nobody observes
// the parts is read when they are first asked for, not at once. Scanning goes from the top: where seven lines form a
// glyph block they are one part, otherwise the line joins the run of lines that are not a glyph.
class GlyphReader : private LineListObserver {
public:
    explicit GlyphReader(LineList& listing);
    ~GlyphReader() override;
    GlyphReader(const GlyphReader&) = delete;
    GlyphReader& operator=(const GlyphReader&) = delete;

    const LineList& Listing() const { return m_listing; }
    std::size_t PartCount() const { return Read().size(); }
    const ListingPart& Part(std::size_t index) const { return Read()[index]; }
    const std::vector<ListingPart>& Parts() const { return Read(); }
    std::size_t GlyphCount() const
    {
        Read();
        return m_glyphCount;
    }
    // The part that holds the line; PartCount() for a line past the end.
    std::size_t PartAtLine(std::size_t line) const;

    // Advances with every change of the parts.
    std::uint64_t Revision() const { return m_revision; }
    // Advances whenever the listing was replaced as a whole (cleared, loaded).
    std::uint64_t Generation() const { return m_generation; }

    // Every observer is told of every change, in the order they were added.
    // An observer is told of changes part by part, so the parts are read before it is added.
    void AddObserver(GlyphReaderObserver* observer)
    {
        Read();
        m_observers.push_back(observer);
    }
    void RemoveObserver(GlyphReaderObserver* observer) { std::erase(m_observers, observer); }

private:
    void LinesAppended(std::size_t first) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;
    void LinesChanged(std::size_t first, std::size_t count) override;
    void LinesInserted(std::size_t first, std::size_t count) override;

    // Reads again after lines dirtyBegin .. dirtyEnd - 1 (numbered as now) changed; the lines
    // after them were shift lines further down before the change.
    enum class Tell { Observers, Nobody };
    void Reread(std::size_t dirtyBegin, std::size_t dirtyEnd, std::ptrdiff_t shift, Tell tell);

    // The parts, read first when the listing was replaced as a whole since.
    const std::vector<ListingPart>& Read() const;
    // While the listing was replaced and not yet read: changes need not be followed.
    bool Unread();

    LineList& m_listing;
    // False after a whole replacement until the parts are asked for; only while nobody observes
    // the parts (an observer is added read), and the parts are then empty.
    mutable bool m_read = false;
    mutable std::vector<ListingPart> m_parts;
    mutable std::size_t m_glyphCount = 0;
    std::uint64_t m_revision = 0;
    std::uint64_t m_generation = 0;
    std::vector<GlyphReaderObserver*> m_observers;
};

// The part of the glyph that an offset listing's line names: the glyph block with the line's
// name and offset, the one at the same place among the glyphs when several have them. Nothing
// when the line is not an EQU line or no glyph block matches it.
std::optional<std::size_t> FindGlyphOfOffsetLine(const GlyphReader& reader, const LineList& offsetListing,
                                                 std::size_t offsetLine);

// The glyph block being corrected: where it was picked up and what it was.
struct GlyphPick {
    std::size_t firstLine = 0;
    Text name;
    std::int32_t offset = 0;
    std::uint64_t generation = 0;  // the reader's, when it was picked up

    friend bool operator==(const GlyphPick&, const GlyphPick&) = default;
};

// The pick of the glyph part at index; nothing for a run of lines that are not a glyph.
std::optional<GlyphPick> PickGlyph(const GlyphReader& reader, std::size_t part);

// True while the listing still holds the picked block at its place, with its name and offset,
// and was not replaced as a whole since.
bool PickStillHolds(const GlyphReader& reader, const GlyphPick& pick);

enum class ReplaceResult {
    Replaced,       // the five data lines now hold the pattern
    AlreadyEqual,   // the block already holds the pattern; nothing changed
    NothingPicked,  // no block was picked up
    BlockChanged,   // the picked block is no longer there as it was
};

// Rewrites the five data lines of the picked block with the pattern's bytes, keeping its name,
// its offsets and every other line of the listing byte for byte. Only a result of Replaced
// changes the listing, in one ReplaceLines.
ReplaceResult ReplacePickedGlyph(LineList& listing, const GlyphReader& reader, const std::optional<GlyphPick>& pick,
                                 const GlyphPattern& pattern);

}  // namespace pemra
