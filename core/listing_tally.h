#pragma once

#include "line_list.h"
#include "text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace pemra {

// The generator's lines as listing_lines.h reads them: the glyph's header
// " ;znak <name>   offset = <n>", a data line "        RETLW 0x<hh>  ;<n>  ..." and the offset
// line "OFFSET_<name>   EQU   0x<hex>  ;<n>".
bool IsGlyphHeader(std::string_view line);
// The name of a glyph header, or of an offset line; nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line);
std::optional<std::string_view> OffsetLineName(std::string_view line);
// The table offset a data line or an offset line gives (its decimal after the ";").
std::optional<std::int64_t> DataLineOffset(std::string_view line);
std::optional<std::int64_t> OffsetLineOffset(std::string_view line);

// Counts of the code listing for the status line, kept up to date by following the listing's
// changes: an appended glyph or a removed line costs the size of the change, not of the listing.
class ListingTally : private LineListObserver {
public:
    // The highest offset a table read with ADDWF PCL,F can reach.
    static constexpr std::int64_t kLastByteOffset = 255;

    explicit ListingTally(LineList& codeListing);
    ~ListingTally() override;
    ListingTally(const ListingTally&) = delete;
    ListingTally& operator=(const ListingTally&) = delete;

    std::size_t Glyphs() const { return m_glyphs; }
    std::size_t TableBytes() const { return m_bytes; }
    // Data lines whose offset lies past 255.
    std::size_t BytesPastLimit() const { return m_pastLimit; }

    // Told after every change of the counts.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    enum class Kind : std::uint8_t { Other, Header, Byte, BytePastLimit };
    static Kind KindOf(std::string_view line);
    void Count(Kind kind, int sign);
    // Counts lines first .. first + count - 1 of the listing in (sign +1) or out (-1).
    void Count(std::size_t first, std::size_t count, int sign);
    void Told();

    void LinesAppended(std::size_t first) override;
    void LineRemoving(std::size_t index) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;
    void LinesInserted(std::size_t first, std::size_t count) override;
    void LinesChanging(std::size_t first, std::size_t count) override;
    void LinesChanged(std::size_t first, std::size_t count) override;

    LineList& m_listing;
    std::size_t m_glyphs = 0;
    std::size_t m_bytes = 0;
    std::size_t m_pastLimit = 0;
    std::function<void()> m_changed;
};

// The glyph names of the offset listing, to tell the name field that a name is already used
// further back. Follows the listing's changes at the cost of the change. A listing replaced as
// a whole (a load) is indexed only when a name is first looked up, not at the load itself.
class NameIndex : private LineListObserver {
public:
    explicit NameIndex(LineList& offsetListing);
    ~NameIndex() override;
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    struct Use {
        std::size_t line = 0;         // in the offset listing
        std::int64_t offset = 0;      // the offset the line gives its symbol
    };
    // The latest offset line that names the glyph so (byte for byte), or nothing.
    std::optional<Use> Find(std::string_view name) const;

private:
    // 32 bits of a name's hash: names that share them share a chain, told apart by their lines.
    static std::uint32_t HashOf(std::string_view name);
    void Add(std::size_t line) const;
    // Indexes the whole listing when it is not indexed yet.
    void Build() const;
    // The slot of the hash: the one that holds it, or the empty one where it would go.
    std::size_t SlotOf(std::uint32_t hash) const;
    std::size_t HomeOf(std::uint32_t hash) const;
    void GrowSlots() const;
    void EraseSlot(std::size_t slot) const;

    void LinesAppended(std::size_t first) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplaced() override;
    void LinesInserted(std::size_t first, std::size_t count) override;

    // Lines are numbered in 32 bits (a listing holds far fewer), the index's table in 4 bytes a slot.
    using LineIndex = std::uint32_t;
    static constexpr LineIndex kNoLine = static_cast<LineIndex>(-1);

    LineList& m_listing;
    // False until the first lookup after the listing was replaced as a whole; while false the
    // members below are empty and changes are not followed.
    mutable bool m_built = false;
    // Per line: whether it is an offset line, its name's hash, and the latest line before it
    // with the same hash (kNoLine when none).
    mutable std::vector<std::uint32_t> m_hashes;
    mutable std::vector<bool> m_named;
    mutable std::vector<LineIndex> m_previous;
    // A table of the hashes in use, open addressing, each slot the latest line with its hash
    // plus one (0: empty); never more than half full. A few numbers per name, no node each.
    mutable std::vector<LineIndex> m_slots;
    mutable std::size_t m_used = 0;
};

}  // namespace pemra
