#include "line_list.h"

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

// Finds the line breaks of a text in order. Sixteen bytes at a time are tested for a CR or an
// LF where the processor offers it (eight elsewhere), so that the bytes between breaks are
// passed over at close to the speed of memory.
class BreakFinder {
public:
    explicit BreakFinder(std::string_view text) : m_text(text) {}

    // Calls found(start, end, breakLength) for every line, as SplitLines would cut them.
    template <typename Found>
    void ForEachLine(Found&& found)
    {
        const char* const bytes = m_text.data();
        const std::size_t size = m_text.size();
        std::size_t start = 0;
        ForEachBreakByte([&](std::size_t at) {
            if (at < start)
                return;  // the LF of a CR LF already taken
            const std::size_t length = bytes[at] == '\r' && at + 1 < size && bytes[at + 1] == '\n' ? 2 : 1;
            found(start, at, length);
            start = at + length;
        });
        if (start < size)
            found(start, size, 0);
    }

private:
    // Calls found(index) for every CR and every LF, in order.
    template <typename Found>
    void ForEachBreakByte(Found&& found) const
    {
        const char* const bytes = m_text.data();
        const std::size_t size = m_text.size();
        std::size_t from = 0;
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (; from + 16 <= size; from += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
            auto mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
            while (mask != 0) {
                found(from + static_cast<std::size_t>(std::countr_zero(mask)));
                mask &= mask - 1;
            }
        }
#else
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHighs = 0x8080808080808080ull;
        for (; from + 8 <= size; from += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + from, sizeof word);
            const std::uint64_t isLf = word ^ (kOnes * '\n');
            const std::uint64_t isCr = word ^ (kOnes * '\r');
            // Some byte is a break where the word minus ones borrows at a zero byte.
            if ((((isLf - kOnes) & ~isLf) | ((isCr - kOnes) & ~isCr)) & kHighs) {
                for (std::size_t i = from; i < from + 8; ++i)
                    if (bytes[i] == '\n' || bytes[i] == '\r')
                        found(i);
            }
        }
#endif
        for (; from < size; ++from)
            if (bytes[from] == '\n' || bytes[from] == '\r')
                found(from);
    }

    std::string_view m_text;
};

bool EndsInBreak(std::string_view text)
{
    return text.empty() || text.back() == '\r' || text.back() == '\n';
}

}  // namespace

std::vector<Text> SplitLines(std::string_view text)
{
    std::vector<Text> lines;
    BreakFinder(text).ForEachLine(
        [&](std::size_t start, std::size_t end, std::size_t) { lines.emplace_back(text.substr(start, end - start)); });
    return lines;
}

std::size_t CountLines(std::string_view text)
{
    std::size_t lines = 0;
    BreakFinder(text).ForEachLine([&](std::size_t, std::size_t, std::size_t) { ++lines; });
    return lines;
}

LineCounts CountLinesAndBreaks(std::string_view text)
{
    LineCounts counts;
    BreakFinder(text).ForEachLine([&](std::size_t, std::size_t, std::size_t breakLength) {
        ++counts.lines;
        counts.shortBreaks += breakLength == 1 ? 1 : 0;
    });
    return counts;
}

std::string_view LineList::Line(std::size_t index) const
{
    if (index >= m_ends.size())
        throw std::out_of_range("LineList::Line");
    const std::size_t start = Start(index);
    return std::string_view(m_bytes).substr(start, End(m_ends[index]) - start);
}

void LineList::PushLine(std::string_view line)
{
    // Grown in steps of at least a mebibyte: buffers that large are mapped for themselves, so
    // the ones growth leaves behind go back to the system instead of staying in the heap, and
    // a listing generated line by line costs what the same listing loaded does.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    const std::size_t bytes = m_bytes.size() + line.size() + 2 * kLineBreak.size();
    if (bytes > m_bytes.capacity())
        m_bytes.reserve(std::max({bytes, 2 * m_bytes.capacity(), kStep}));
    if (m_ends.size() == m_ends.capacity())
        m_ends.reserve(std::max(2 * m_ends.capacity(), kStep / sizeof(std::size_t)));
    if (!m_ends.empty() && BreakLength(m_ends.back()) == 0) {
        // A last line read without a break gets one before the next line.
        m_bytes += kLineBreak;
        m_ends.back() |= kLineBreak.size();
        m_breakBytes += kLineBreak.size();
    }
    m_bytes += line;
    m_ends.push_back(m_bytes.size() << 2 | kLineBreak.size());
    m_bytes += kLineBreak;
    m_breakBytes += kLineBreak.size();
}

SplitText::SplitText(Text&& text, std::size_t maxLines) : m_bytes(std::move(text))
{
    m_lastLineBroken = EndsInBreak(m_bytes);
    // Room for lines of 16 bytes on average, more than listings have, so that it seldom grows;
    // the capacity it does not fill is never touched and costs no memory.
    m_ends.reserve(std::min(m_bytes.size() / 16 + 16, maxLines));
    BreakFinder(m_bytes).ForEachLine([this, maxLines](std::size_t, std::size_t end, std::size_t breakLength) {
        ++m_lines;
        m_shortBreaks += breakLength == 1 ? 1 : 0;
        if (m_lines <= maxLines) {
            m_ends.push_back(end << 2 | breakLength);
            m_breakBytes += breakLength;
        }
    });
}

void LineList::Clear()
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    Text().swap(m_bytes);
    std::vector<std::size_t>().swap(m_ends);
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
    m_bytes.erase(start, removed);
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] -= removed << 2;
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
    line += kLineBreak;
    m_bytes.insert(start, line);
    for (std::size_t i = index; i < m_ends.size(); ++i)
        m_ends[i] += added << 2;
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index),
                  (start + added - kLineBreak.size()) << 2 | kLineBreak.size());
    m_breakBytes += kLineBreak.size();
    Changed([index](LineListObserver& observer) { observer.LinesInserted(index, 1); });
}

void LineList::Assign(std::vector<Text> lines, bool lastLineBroken)
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    Text().swap(m_bytes);
    std::vector<std::size_t>().swap(m_ends);
    m_breakBytes = 0;
    std::size_t size = 0;
    for (const Text& line : lines)
        size += line.size() + kLineBreak.size();
    m_bytes.reserve(size);
    m_ends.reserve(lines.size());
    for (const Text& line : lines)
        PushLine(line);
    m_lastLineBroken = lastLineBroken;
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

void LineList::ReplaceLines(std::size_t first, std::vector<Text> lines)
{
    if (first > m_ends.size() || lines.size() > m_ends.size() - first)
        throw std::out_of_range("LineList::ReplaceLines: the lines are not all in the list");
    if (lines.empty())
        return;
    const std::size_t count = lines.size();
    Changing([first, count](LineListObserver& observer) { observer.LinesChanging(first, count); });
    // The replaced lines keep their breaks; the bytes after them move once.
    const std::size_t start = Start(first);
    const std::size_t end = End(m_ends[first + count - 1]) + BreakLength(m_ends[first + count - 1]);
    Text middle;
    std::vector<std::size_t> ends;
    ends.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        middle += lines[i];
        const std::size_t breakLength = BreakLength(m_ends[first + i]);
        ends.push_back((start + middle.size()) << 2 | breakLength);
        middle.append(m_bytes, End(m_ends[first + i]), breakLength);
    }
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(middle.size()) - static_cast<std::ptrdiff_t>(end - start);
    m_bytes.replace(start, end - start, middle);
    std::copy(ends.begin(), ends.end(), m_ends.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i = first + count; i < m_ends.size(); ++i)
        m_ends[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_ends[i]) + shift * 4);
    Changed([first, count](LineListObserver& observer) { observer.LinesChanged(first, count); });
}

void LineList::SetText(std::string_view text)
{
    SetText(Text(text));
}

void LineList::SetText(Text&& text)
{
    SetText(SplitText(std::move(text)));
}

void LineList::SetText(SplitText&& split)
{
    if (!split.Complete())
        throw std::length_error("LineList::SetText: the text was split only in part");
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_lastLineBroken = split.m_lastLineBroken;
    m_bytes = std::move(split.m_bytes);
    m_ends = std::move(split.m_ends);
    m_breakBytes = split.m_breakBytes;
    split = SplitText(Text());  // emptied, not left counting lines it no longer holds
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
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
