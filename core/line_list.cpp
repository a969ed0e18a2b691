#include "line_list.h"

#include "line_batch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pemra {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Finds the line breaks of a text 64 bytes at a time: for each block, one bit per byte that
// ends a line (a CR, or an LF that no CR precedes) and one per CR that an LF follows, so that
// a line costs a few instructions and the bytes between breaks are passed over at close to the
// speed of memory. Sixteen bytes are compared at once where the processor offers it.
class BreakBlocks {
public:
    explicit BreakBlocks(std::string_view text) : m_bytes(text.data()), m_size(text.size()) {}

    // Moves to the next block (the first at the first call); false past the end.
    bool Next()
    {
        m_base = m_started ? m_base + 64 : 0;
        m_started = true;
        if (m_base >= m_size)
            return false;
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        if (m_base + 64 <= m_size) {
            Masks(m_bytes + m_base, cr, lf);
        } else {
            char last[64] = {};
            std::memcpy(last, m_bytes + m_base, m_size - m_base);
            Masks(last, cr, lf);
        }
        const std::uint64_t lfNext = m_base + 64 < m_size && m_bytes[m_base + 64] == '\n' ? 1 : 0;
        m_wide = cr & (lf >> 1 | lfNext << 63);
        m_ends = cr | (lf & ~(cr << 1 | m_crBefore));
        m_crBefore = cr >> 63;
        return true;
    }

    // Where the block starts.
    std::size_t Base() const { return m_base; }
    // Bit i set where a line ends at Base() + i.
    std::uint64_t Ends() const { return m_ends; }
    // Bit i set where the line ending at Base() + i ends in CR LF, two bytes, not one.
    std::uint64_t Wide() const { return m_wide; }

    // Calls found(start, end, breakLength) for every line of text, as SplitLines cuts them.
    template <typename Found>
    static void ForEachLine(std::string_view text, Found&& found)
    {
        BreakBlocks blocks(text);
        std::size_t start = 0;
        while (blocks.Next()) {
            for (std::uint64_t ends = blocks.Ends(); ends != 0; ends &= ends - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(ends));
                const std::size_t length = 1 + ((blocks.Wide() >> bit) & 1);
                found(start, blocks.Base() + bit, length);
                start = blocks.Base() + bit + length;
            }
        }
        if (start < text.size())
            found(start, text.size(), 0);
    }

private:
    // Bit i of cr and of lf for a CR or an LF at bytes[i], i < 64.
    static void Masks(const char* bytes, std::uint64_t& cr, std::uint64_t& lf)
    {
#if defined(__SSE2__)
        const __m128i crs = _mm_set1_epi8('\r');
        const __m128i lfs = _mm_set1_epi8('\n');
        const __m128i parts[4] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 48))};
        const auto bits = [](__m128i part, __m128i wanted) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(part, wanted))));
        };
        cr = bits(parts[0], crs) | bits(parts[1], crs) << 16 | bits(parts[2], crs) << 32 | bits(parts[3], crs) << 48;
        lf = bits(parts[0], lfs) | bits(parts[1], lfs) << 16 | bits(parts[2], lfs) << 32 | bits(parts[3], lfs) << 48;
#else
        for (unsigned i = 0; i < 64; ++i) {
            cr |= static_cast<std::uint64_t>(bytes[i] == '\r') << i;
            lf |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
        }
#endif
    }

    const char* m_bytes;
    std::size_t m_size;
    std::size_t m_base = 0;
    bool m_started = false;
    std::uint64_t m_crBefore = 0;  // whether the byte before the block is a CR
    std::uint64_t m_ends = 0;
    std::uint64_t m_wide = 0;
};

bool EndsInBreak(std::string_view text)
{
    return text.empty() || text.back() == '\r' || text.back() == '\n';
}

}  // namespace

std::vector<Text> SplitLines(std::string_view text)
{
    std::vector<Text> lines;
    BreakBlocks::ForEachLine(
        text, [&](std::size_t start, std::size_t end, std::size_t) { lines.emplace_back(text.substr(start, end - start)); });
    return lines;
}

std::size_t CountLines(std::string_view text)
{
    std::size_t lines = 0;
    BreakBlocks::ForEachLine(text, [&](std::size_t, std::size_t, std::size_t) { ++lines; });
    return lines;
}

LineCounts CountLinesAndBreaks(std::string_view text)
{
    LineCounts counts;
    BreakBlocks::ForEachLine(text, [&](std::size_t, std::size_t, std::size_t breakLength) {
        ++counts.lines;
        counts.shortBreaks += breakLength == 1 ? 1 : 0;
    });
    return counts;
}

void LineList::FailPastTheEnd()
{
    throw std::out_of_range("LineList::Line");
}

void LineList::CheckRoom(std::size_t adding) const
{
    if (adding > kMaxLineListBytes - m_bytes.Size())
        throw std::length_error("LineList: past the most bytes a list holds");
}

void LineList::PushLine(std::string_view line)
{
    // Grown in steps of at least a mebibyte: buffers that large are mapped for themselves, so
    // the ones growth leaves behind go back to the system instead of staying in the heap, and
    // a listing generated line by line costs what the same listing loaded does.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    CheckRoom(line.size() + 2 * kLineBreak.size());
    const std::size_t bytes = m_bytes.Size() + line.size() + 2 * kLineBreak.size();
    if (bytes > m_bytes.Capacity())
        m_bytes.Reserve(std::max({bytes, 2 * m_bytes.Capacity(), kStep}));
    if (m_ends.size() == m_ends.capacity())
        m_ends.reserve(std::max(2 * m_ends.capacity(), kStep / sizeof(LineEnd)));
    if (!m_ends.empty() && BreakLength(m_ends.back()) == 0) {
        // A last line read without a break gets one before the next line.
        m_bytes.Append(kLineBreak);
        m_ends.back() |= static_cast<LineEnd>(kLineBreak.size());
        m_breakBytes += kLineBreak.size();
    }
    m_bytes.Append(line);
    m_ends.push_back(Entry(m_bytes.Size(), kLineBreak.size()));
    m_bytes.Append(kLineBreak);
    m_breakBytes += kLineBreak.size();
}

SplitText::SplitText(ByteBuffer&& text, std::size_t maxLines) : m_bytes(std::move(text))
{
    if (m_bytes.Size() > kMaxLineListBytes)
        throw std::length_error("SplitText: past the most bytes a list holds");
    const std::string_view bytes = m_bytes.View();
    m_lastLineBroken = EndsInBreak(bytes);
    // Room for lines of 16 bytes on average, more than listings have, so that it seldom grows;
    // the room it does not fill is never written and costs no memory. The ends are written
    // through a pointer, room for a block's lines made once per block.
    constexpr std::size_t kBlockLines = 64;
    m_ends.resize(std::min(bytes.size() / 16 + kBlockLines, maxLines));
    LineEnd* end = m_ends.data();
    LineEnd* room = m_ends.data() + m_ends.size();
    std::size_t breakBytes = 0;
    std::size_t dropped = 0;  // lines past maxLines, counted only
    std::size_t droppedShort = 0;
    BreakBlocks blocks(bytes);
    while (blocks.Next()) {
        const std::size_t base = blocks.Base();
        const std::uint64_t wide = blocks.Wide();
        std::uint64_t ends = blocks.Ends();
        if (static_cast<std::size_t>(room - end) < kBlockLines) {
            const auto kept = static_cast<std::size_t>(end - m_ends.data());
            if (m_ends.size() < maxLines)
                m_ends.resize(std::min(std::max(2 * m_ends.size(), kept + kBlockLines), maxLines));
            end = m_ends.data() + kept;
            room = m_ends.data() + m_ends.size();
            // Near maxLines: the lines past it are counted, not kept.
            for (; ends != 0 && static_cast<std::size_t>(room - end) < kBlockLines; ends &= ends - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(ends));
                const std::size_t length = 1 + ((wide >> bit) & 1);
                if (end < room) {
                    *end++ = static_cast<LineEnd>((base + bit) << 2 | length);
                    breakBytes += length;
                } else {
                    ++dropped;
                    droppedShort += 2 - length;
                }
            }
        }
        for (; ends != 0; ends &= ends - 1) {
            const auto bit = static_cast<unsigned>(std::countr_zero(ends));
            const std::size_t length = 1 + ((wide >> bit) & 1);
            *end++ = static_cast<LineEnd>((base + bit) << 2 | length);
            breakBytes += length;
        }
    }
    const auto kept = static_cast<std::size_t>(end - m_ends.data());
    m_ends.resize(kept);
    m_lines = kept + dropped;
    // Each line kept ended in a break of one byte or of two.
    m_shortBreaks = 2 * kept - breakBytes + droppedShort;
    m_breakBytes = breakBytes;
    if (!m_lastLineBroken) {
        if (m_lines < maxLines)
            m_ends.push_back(static_cast<LineEnd>(bytes.size() << 2));
        ++m_lines;
    }
}

void LineList::Clear()
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_bytes.Clear();
    LineEnds().swap(m_ends);
    m_breakBytes = 0;
    m_lastLineBroken = true;
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

void LineList::Append(Text line)
{
    PushLine(line);
    Changed([first = m_ends.size() - 1](LineListObserver& observer) { observer.LinesAppended(first); });
}

void LineList::RemoveAt(std::size_t index)
{
    if (index >= m_ends.size())
        return;
    Changing([index](LineListObserver& observer) { observer.LineRemoving(index); });
    const std::size_t start = Start(index);
    const std::size_t next = End(m_ends[index]) + BreakLength(m_ends[index]);
    const std::size_t removed = next - start;
    m_breakBytes -= BreakLength(m_ends[index]);
    m_bytes.Erase(start, removed);
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] -= static_cast<LineEnd>(removed << 2);
    Changed([index](LineListObserver& observer) { observer.LineRemoved(index); });
}

void LineList::Insert(std::size_t index, Text line)
{
    if (index >= m_ends.size()) {
        Append(std::move(line));
        return;
    }
    const std::size_t start = Start(index);
    const std::size_t added = line.size() + kLineBreak.size();
    CheckRoom(added);
    line += kLineBreak;
    m_bytes.Insert(start, line);
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] += static_cast<LineEnd>(added << 2);
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index),
                  Entry(start + added - kLineBreak.size(), kLineBreak.size()));
    m_breakBytes += kLineBreak.size();
    Changed([index](LineListObserver& observer) { observer.LinesInserted(index, 1); });
}

void LineList::Assign(std::vector<Text> lines, bool lastLineBroken)
{
    std::size_t size = 0;
    for (const Text& line : lines)
        size += line.size() + kLineBreak.size();
    // Refused before anything changes.
    if (size > kMaxLineListBytes)
        throw std::length_error("LineList::Assign: past the most bytes a list holds");
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_bytes.Clear();
    LineEnds().swap(m_ends);
    m_breakBytes = 0;
    m_bytes.Reserve(size);
    m_ends.reserve(lines.size());
    for (const Text& line : lines)
        PushLine(line);
    m_lastLineBroken = lastLineBroken;
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

void LineList::ReplaceLines(std::size_t first, std::vector<Text> lines)
{
    ReplaceLinesWith(first, lines.size(), [&lines](std::size_t i) { return std::string_view(lines[i]); });
}

void LineList::ReplaceLines(std::size_t first, const LineBatch& lines, std::size_t from, std::size_t count)
{
    if (from > lines.size() || count > lines.size() - from)
        throw std::out_of_range("LineList::ReplaceLines: the batch holds fewer lines");
    ReplaceLinesWith(first, count, [&lines, from](std::size_t i) { return lines[from + i]; });
}

template <typename LineAt>
void LineList::ReplaceLinesWith(std::size_t first, std::size_t count, LineAt lineAt)
{
    if (first > m_ends.size() || count > m_ends.size() - first)
        throw std::out_of_range("LineList::ReplaceLines: the lines are not all in the list");
    if (count == 0)
        return;
    // The replaced lines keep their breaks; the bytes after them move once.
    const std::size_t start = Start(first);
    const std::size_t end = End(m_ends[first + count - 1]) + BreakLength(m_ends[first + count - 1]);
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        size += lineAt(i).size() + BreakLength(m_ends[first + i]);
    Text middle;
    middle.reserve(size);
    std::vector<LineEnd> ends;
    ends.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        middle += lineAt(i);
        const std::size_t breakLength = BreakLength(m_ends[first + i]);
        ends.push_back(Entry(start + middle.size(), breakLength));
        middle.append(m_bytes.Data() + End(m_ends[first + i]), breakLength);
    }
    // Past the list's room: refused before anything changes.
    if (middle.size() > end - start)
        CheckRoom(middle.size() - (end - start));
    Changing([first, count](LineListObserver& observer) { observer.LinesChanging(first, count); });
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(middle.size()) - static_cast<std::ptrdiff_t>(end - start);
    m_bytes.Replace(start, end - start, middle);
    std::copy(ends.begin(), ends.end(), m_ends.begin() + static_cast<std::ptrdiff_t>(first));
    // Lines of the same lengths (a glyph replaced by one of the same name) move nothing after them.
    if (shift != 0) {
        for (std::size_t i = first + count; i < m_ends.size(); ++i)
            m_ends[i] = static_cast<LineEnd>(static_cast<std::ptrdiff_t>(m_ends[i]) + shift * 4);
    }
    Changed([first, count](LineListObserver& observer) { observer.LinesChanged(first, count); });
}

void LineList::SetText(std::string_view text)
{
    SetText(SplitText(text));
}

void LineList::SetText(SplitText&& split, WholeChange change)
{
    Swap(split, change);
    split = SplitText();  // emptied, not left holding the lines it took back
}

SplitText LineList::Contents() const
{
    SplitText contents;
    contents.m_bytes = m_bytes;
    contents.m_ends = m_ends;
    contents.m_breakBytes = m_breakBytes;
    contents.m_lastLineBroken = m_lastLineBroken;
    contents.m_lines = m_ends.size();
    contents.m_shortBreaks = ShortBreaks();
    return contents;
}

void LineList::Exchange(SplitText& contents, WholeChange change)
{
    const std::size_t shortBreaks = ShortBreaks();
    Swap(contents, change);
    contents.m_lines = contents.m_ends.size();
    contents.m_shortBreaks = shortBreaks;
}

void LineList::Swap(SplitText& contents, WholeChange change)
{
    if (!contents.Complete())
        throw std::length_error("LineList::SetText: the text was split only in part");
    const bool rewrite = change == WholeChange::Rewrite;
    Changing([rewrite](LineListObserver& observer) { rewrite ? observer.LinesRewriting() : observer.LinesReplacing(); });
    std::swap(m_bytes, contents.m_bytes);
    std::swap(m_ends, contents.m_ends);
    std::swap(m_breakBytes, contents.m_breakBytes);
    std::swap(m_lastLineBroken, contents.m_lastLineBroken);
    Changed([rewrite](LineListObserver& observer) { rewrite ? observer.LinesRewritten() : observer.LinesReplaced(); });
}

std::size_t LineList::ShortBreaks() const
{
    return static_cast<std::size_t>(
        std::count_if(m_ends.begin(), m_ends.end(), [](LineEnd entry) { return BreakLength(entry) == 1; }));
}

Text LineList::GetText() const
{
    Text text;
    text.reserve(TextBytes() + kLineBreak.size() * m_ends.size());
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        text += Line(i);
        if (m_lastLineBroken || i + 1 < m_ends.size())
            text += kLineBreak;
    }
    return text;
}

}  // namespace pemra
