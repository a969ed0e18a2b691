#include "listing_tally.h"

#include "listing_lines.h"

#include <algorithm>
#include <stdexcept>

namespace pemra {

std::optional<std::string_view> HeaderName(std::string_view line)
{
    const std::optional<HeaderLine> header = ReadHeaderLine(line);
    if (!header)
        return std::nullopt;
    return header->name;
}

bool IsGlyphHeader(std::string_view line)
{
    return ReadHeaderLine(line).has_value();
}

std::optional<std::int64_t> DataLineOffset(std::string_view line)
{
    const std::optional<DataLine> data = ReadDataLine(line);
    if (!data)
        return std::nullopt;
    return data->offset;
}

std::optional<std::string_view> OffsetLineName(std::string_view line)
{
    const std::optional<EquLine> equ = ReadEquLine(line);
    if (!equ)
        return std::nullopt;
    return equ->name;
}

std::optional<std::int64_t> OffsetLineOffset(std::string_view line)
{
    const std::optional<EquLine> equ = ReadEquLine(line);
    if (!equ)
        return std::nullopt;
    return equ->offset;
}

// ListingTally

ListingTally::ListingTally(LineList& codeListing) : m_listing(codeListing)
{
    m_listing.AddObserver(this);
    LinesReplaced();
}

ListingTally::~ListingTally()
{
    m_listing.RemoveObserver(this);
}

ListingTally::Kind ListingTally::KindOf(std::string_view line)
{
    // A header starts " ;", a data line with spaces: one look at the second byte tells which
    // of the two the line can be, so each is read at most once.
    if (line.size() < 2 || line[0] != ' ')
        return Kind::Other;
    if (line[1] == ';')
        return ReadHeaderLine(line) ? Kind::Header : Kind::Other;
    const std::optional<DataLine> data = ReadDataLine(line);
    if (!data)
        return Kind::Other;
    return data->offset > kLastByteOffset ? Kind::BytePastLimit : Kind::Byte;
}

void ListingTally::Count(Kind kind, int sign)
{
    const auto step = [sign](std::size_t& counter) { counter = sign > 0 ? counter + 1 : counter - 1; };
    switch (kind) {
    case Kind::Header:
        step(m_glyphs);
        break;
    case Kind::BytePastLimit:
        step(m_pastLimit);
        step(m_bytes);
        break;
    case Kind::Byte:
        step(m_bytes);
        break;
    case Kind::Other:
        break;
    }
}

void ListingTally::Count(std::size_t first, std::size_t count, int sign)
{
    for (std::size_t i = first; i < first + count; ++i)
        Count(KindOf(m_listing.Get(i)), sign);
}

void ListingTally::Told()
{
    if (m_changed)
        m_changed();
}

void ListingTally::LinesAppended(std::size_t first)
{
    Count(first, m_listing.Count() - first, +1);
    Told();
}

void ListingTally::LineRemoving(std::size_t index)
{
    // A line is read again as it goes, instead of keeping what each line was.
    Count(index, 1, -1);
}

void ListingTally::LineRemoved(std::size_t)
{
    Told();
}

void ListingTally::LinesInserted(std::size_t first, std::size_t count)
{
    // Taking back a "Zmaž" puts its lines back at the end: the cost is theirs.
    Count(first, count, +1);
    Told();
}

void ListingTally::LinesChanging(std::size_t first, std::size_t count)
{
    Count(first, count, -1);
}

void ListingTally::LinesChanged(std::size_t first, std::size_t count)
{
    Count(first, count, +1);
    Told();
}

void ListingTally::LinesReplaced()
{
    // Every line of a loaded listing is read here: in one walk over the buffer, the counts
    // kept apart from the members until the end.
    std::size_t glyphs = 0;
    std::size_t bytes = 0;
    std::size_t pastLimit = 0;
    m_listing.ForEachLine([&](std::string_view line) {
        const Kind found = KindOf(line);
        glyphs += found == Kind::Header ? 1 : 0;
        bytes += found == Kind::Byte || found == Kind::BytePastLimit ? 1 : 0;
        pastLimit += found == Kind::BytePastLimit ? 1 : 0;
    });
    m_glyphs = glyphs;
    m_bytes = bytes;
    m_pastLimit = pastLimit;
    Told();
}

// NameIndex

NameIndex::NameIndex(LineList& offsetListing) : m_listing(offsetListing)
{
    m_listing.AddObserver(this);
    LinesReplaced();
}

NameIndex::~NameIndex()
{
    m_listing.RemoveObserver(this);
}

std::uint32_t NameIndex::HashOf(std::string_view name)
{
    // Any two names that collide are told apart by comparing the lines themselves.
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t NameIndex::HomeOf(std::uint32_t hash) const
{
    // Mixed, so that the low bits the mask keeps depend on every bit of the hash.
    std::uint64_t mixed = hash * 0x9E3779B97F4A7C15ULL;
    mixed ^= mixed >> 32;
    return static_cast<std::size_t>(mixed) & (m_slots.size() - 1);
}

std::size_t NameIndex::SlotOf(std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = HomeOf(hash);
    while (m_slots[slot] != 0 && m_hashes[m_slots[slot] - 1] != hash)
        slot = (slot + 1) & mask;
    return slot;
}

void NameIndex::GrowSlots() const
{
    std::vector<LineIndex> old(std::max<std::size_t>(16, 2 * m_slots.size()), 0);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const LineIndex entry : old) {
        if (entry == 0)
            continue;
        std::size_t slot = HomeOf(m_hashes[entry - 1]);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }
}

void NameIndex::EraseSlot(std::size_t slot) const
{
    // The entries after it that could not sit in their home slot move back into the gap.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t gap = slot;
    for (std::size_t next = (gap + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask) {
        const std::size_t home = HomeOf(m_hashes[m_slots[next] - 1]);
        // Whether home lies cyclically in (gap, next]: then the entry stays.
        const bool stays = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (!stays) {
            m_slots[gap] = m_slots[next];
            gap = next;
        }
    }
    m_slots[gap] = 0;
    --m_used;
}

void NameIndex::Add(std::size_t line) const
{
    if (line >= kNoLine - 1)
        throw std::length_error("NameIndex: too many lines");
    const std::optional<std::string_view> name = OffsetLineName(m_listing.Get(line));
    m_named.push_back(name.has_value());
    m_hashes.push_back(name ? HashOf(*name) : 0);
    m_previous.push_back(kNoLine);
    if (!name)
        return;
    if (2 * (m_used + 1) > m_slots.size())
        GrowSlots();
    const std::size_t slot = SlotOf(m_hashes.back());
    if (m_slots[slot] == 0)
        ++m_used;
    else
        m_previous.back() = m_slots[slot] - 1;
    m_slots[slot] = static_cast<LineIndex>(line + 1);
}

void NameIndex::Build() const
{
    if (m_built)
        return;
    m_built = true;
    m_named.reserve(m_listing.Count());
    m_hashes.reserve(m_listing.Count());
    m_previous.reserve(m_listing.Count());
    for (std::size_t i = 0; i < m_listing.Count(); ++i)
        Add(i);
}

std::optional<NameIndex::Use> NameIndex::Find(std::string_view name) const
{
    Build();
    if (m_used == 0)
        return std::nullopt;
    const std::size_t slot = SlotOf(HashOf(name));
    if (m_slots[slot] == 0)
        return std::nullopt;
    for (LineIndex line = m_slots[slot] - 1; line != kNoLine; line = m_previous[line]) {
        const std::string_view text = m_listing.Get(line);
        if (OffsetLineName(text) == name)
            return Use{line, *OffsetLineOffset(text)};
    }
    return std::nullopt;
}

void NameIndex::LinesAppended(std::size_t first)
{
    if (!m_built)
        return;
    for (std::size_t i = first; i < m_listing.Count(); ++i)
        Add(i);
}

void NameIndex::LineRemoved(std::size_t index)
{
    if (!m_built)
        return;
    // Zmaž takes lines from the end; any other removal renumbers the lines after it.
    if (index + 1 != m_named.size()) {
        LinesReplaced();
        return;
    }
    if (m_named.back()) {
        const std::size_t slot = SlotOf(m_hashes.back());
        if (m_previous.back() != kNoLine)
            m_slots[slot] = m_previous.back() + 1;
        else
            EraseSlot(slot);
    }
    m_named.pop_back();
    m_hashes.pop_back();
    m_previous.pop_back();
}

void NameIndex::LinesInserted(std::size_t first, std::size_t count)
{
    if (!m_built)
        return;
    // Lines put back at the end are appended lines; anywhere else they renumber those after.
    if (first != m_named.size()) {
        LinesReplaced();
        return;
    }
    for (std::size_t i = first; i < first + count; ++i)
        Add(i);
}

void NameIndex::LinesReplaced()
{
    // Indexed again at the next lookup; the memory goes now.
    m_built = false;
    std::vector<bool>().swap(m_named);
    std::vector<std::uint32_t>().swap(m_hashes);
    std::vector<LineIndex>().swap(m_previous);
    std::vector<LineIndex>().swap(m_slots);
    m_used = 0;
}

}  // namespace pemra
