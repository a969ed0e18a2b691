#include "listing_tally.h"

#include "listing_generator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pemra {

namespace {

using listing_text::kDataStart;
using listing_text::kHeaderOffset;
using listing_text::kHeaderStart;
using listing_text::kOffsetEqu;
using listing_text::kOffsetStart;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A decimal as the generator writes it: an optional "-" and digits, nothing else.
std::optional<std::int64_t> Decimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // 32-bit offsets have at most ten digits.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The "0x<hex>  ;<decimal>" that ends an offset line; the decimal.
std::optional<std::int64_t> EquTail(std::string_view tail)
{
    std::size_t digits = 0;
    while (digits < tail.size() && IsHexDigit(tail[digits]))
        ++digits;
    if (digits == 0 || tail.substr(digits, 3) != "  ;")
        return std::nullopt;
    return Decimal(tail.substr(digits + 3));
}

}  // namespace

std::optional<std::string_view> HeaderName(std::string_view line)
{
    if (!line.starts_with(kHeaderStart))
        return std::nullopt;
    // The name may hold anything, also the text "   offset = "; the generator's is the last,
    // and only a decimal follows it: read from the end, the decimal first.
    std::size_t digits = 0;
    while (digits < line.size() && digits <= 10 && IsDigit(line[line.size() - 1 - digits]))
        ++digits;
    if (digits == 0 || digits > 10)
        return std::nullopt;
    std::size_t at = line.size() - digits;
    if (at > 0 && line[at - 1] == '-')
        --at;
    if (at < kHeaderStart.size() + kHeaderOffset.size() ||
        line.substr(at - kHeaderOffset.size(), kHeaderOffset.size()) != kHeaderOffset)
        return std::nullopt;
    return line.substr(kHeaderStart.size(), at - kHeaderOffset.size() - kHeaderStart.size());
}

bool IsGlyphHeader(std::string_view line)
{
    return HeaderName(line).has_value();
}

std::optional<std::int64_t> DataLineOffset(std::string_view line)
{
    // "        RETLW 0x7E  ;0  0111 1110"
    if (!line.starts_with(kDataStart) || line.size() < kDataStart.size() + 2 + 3 + 1 + 2 + 9)
        return std::nullopt;
    std::string_view rest = line.substr(kDataStart.size());
    if (!IsHexDigit(rest[0]) || !IsHexDigit(rest[1]) || rest.substr(2, 3) != "  ;")
        return std::nullopt;
    rest.remove_prefix(5);
    const std::string_view bits = rest.substr(rest.size() - 9);
    if (rest.substr(rest.size() - 11, 2) != "  " || bits[4] != ' ')
        return std::nullopt;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (i != 4 && bits[i] != '0' && bits[i] != '1')
            return std::nullopt;
    }
    return Decimal(rest.substr(0, rest.size() - 11));
}

std::optional<std::string_view> OffsetLineName(std::string_view line)
{
    if (!line.starts_with(kOffsetStart))
        return std::nullopt;
    const std::size_t at = line.rfind(kOffsetEqu);
    if (at == std::string_view::npos || at < kOffsetStart.size() || !EquTail(line.substr(at + kOffsetEqu.size())))
        return std::nullopt;
    return line.substr(kOffsetStart.size(), at - kOffsetStart.size());
}

std::optional<std::int64_t> OffsetLineOffset(std::string_view line)
{
    if (!OffsetLineName(line))
        return std::nullopt;
    return EquTail(line.substr(line.rfind(kOffsetEqu) + kOffsetEqu.size()));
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
        return IsGlyphHeader(line) ? Kind::Header : Kind::Other;
    return DataLineKind(line);
}

ListingTally::Kind ListingTally::DataLineKind(std::string_view line)
{
    // What DataLineOffset reads, in one go over the fixed places and the decimal between them:
    // "        RETLW 0x" <hh> "  ;" <decimal> "  " <4 bits> " " <4 bits>. Every load reads each
    // line of the listing so.
    constexpr std::size_t kTailBytes = 11;
    constexpr std::size_t kHeadBytes = kDataStart.size() + 5;
    const std::size_t size = line.size();
    if (size < kHeadBytes + 1 + kTailBytes || !line.starts_with(kDataStart))
        return Kind::Other;
    const char* const head = line.data() + kDataStart.size();
    if (!IsHexDigit(head[0]) || !IsHexDigit(head[1]) || head[2] != ' ' || head[3] != ' ' || head[4] != ';')
        return Kind::Other;
    const char* const tail = line.data() + size - kTailBytes;
    if (tail[0] != ' ' || tail[1] != ' ' || tail[6] != ' ')
        return Kind::Other;
    // Each of the eight bit texts '0' or '1': four at a time, the lowest bit of each set.
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    std::memcpy(&high, tail + 2, sizeof high);
    std::memcpy(&low, tail + 7, sizeof low);
    if ((high | 0x01010101u) != 0x31313131u || (low | 0x01010101u) != 0x31313131u)
        return Kind::Other;
    const char* digit = head + 5;
    const bool negative = *digit == '-';
    digit += negative ? 1 : 0;
    const auto digits = static_cast<std::size_t>(tail - digit);
    // 32-bit offsets have at most ten digits.
    if (digits == 0 || digits > 10)
        return Kind::Other;
#if defined(__SSE2__)
    // The sixteen bytes before the tail lie in the line (the head alone is longer); bit i of
    // the masks tells of the byte at tail - 16 + i, the digits being the top ones.
    const __m128i ending = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail - 16));
    const __m128i ciphers = _mm_sub_epi8(ending, _mm_set1_epi8('0'));
    const auto isDigit = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(ciphers, _mm_set1_epi8(9)), ciphers)));
    const unsigned wanted = 0xFFFFu << (16 - digits) & 0xFFFFu;
    if ((isDigit & wanted) != wanted)
        return Kind::Other;
    if (negative)
        return Kind::Byte;
    // Past 255: more than three digits after the leading zeros, or three that read more.
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(ending, _mm_set1_epi8('0'))));
    const auto leading = static_cast<std::size_t>(std::countr_one(zeros >> (16 - digits)));
    const std::size_t significant = digits - std::min(leading, digits);
    if (significant != 3)
        return significant > 3 ? Kind::BytePastLimit : Kind::Byte;
    const int value = (tail[-3] - '0') * 100 + (tail[-2] - '0') * 10 + (tail[-1] - '0');
    return value > kLastByteOffset ? Kind::BytePastLimit : Kind::Byte;
#else
    std::int64_t value = 0;
    for (; digit < tail; ++digit) {
        const auto cipher = static_cast<unsigned>(*digit - '0');
        if (cipher > 9)
            return Kind::Other;
        value = value * 10 + cipher;
    }
    return !negative && value > kLastByteOffset ? Kind::BytePastLimit : Kind::Byte;
#endif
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

std::uint64_t NameIndex::HashOf(std::string_view name)
{
    // FNV-1a: any two names that collide are told apart by comparing the lines themselves.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void NameIndex::Add(std::size_t line) const
{
    const std::optional<std::string_view> name = OffsetLineName(m_listing.Get(line));
    m_named.push_back(name.has_value());
    m_hashes.push_back(name ? HashOf(*name) : 0);
    if (name)
        m_lines[m_hashes.back()].push_back(line);
}

void NameIndex::Build() const
{
    if (m_built)
        return;
    m_built = true;
    m_named.reserve(m_listing.Count());
    m_hashes.reserve(m_listing.Count());
    for (std::size_t i = 0; i < m_listing.Count(); ++i)
        Add(i);
}

std::optional<NameIndex::Use> NameIndex::Find(std::string_view name) const
{
    Build();
    const auto found = m_lines.find(HashOf(name));
    if (found == m_lines.end())
        return std::nullopt;
    for (auto line = found->second.rbegin(); line != found->second.rend(); ++line) {
        const std::string_view text = m_listing.Get(*line);
        if (OffsetLineName(text) == name)
            return Use{*line, *OffsetLineOffset(text)};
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
        const auto found = m_lines.find(m_hashes.back());
        found->second.pop_back();
        if (found->second.empty())
            m_lines.erase(found);
    }
    m_named.pop_back();
    m_hashes.pop_back();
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
    std::vector<std::uint64_t>().swap(m_hashes);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>>().swap(m_lines);
}

}  // namespace pemra
