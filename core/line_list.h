#pragma once

#include "byte_buffer.h"
#include "text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace pemra {

// Where a line of a LineList ends, and the length of its break (see LineList::m_ends), in 32
// bits: four bytes a line instead of eight.
using LineEnd = std::uint32_t;
// The line ends of a list; grown without a fill, as the split writes each entry right after.
using LineEnds = std::vector<LineEnd, NoFillAllocator<LineEnd>>;

// The most bytes a LineList holds, its lines with their breaks: a line's end, shifted left by 2
// with room for the break's length, fits a LineEnd. A text or a change past it is refused with
// std::length_error, and the list stays as it was.
inline constexpr std::size_t kMaxLineListBytes = (std::size_t{1} << (32 - 2)) - 1;
static_assert((kMaxLineListBytes << 2 | 3) <= std::numeric_limits<LineEnd>::max());

// A text split into lines as LineList::SetText splits it, held apart from any list until a list
// takes it (LineList::SetText(SplitText&&)): a load splits both files, checks them, and only
// then changes either listing. Splitting counts the lines and their short breaks on the way, in
// the same one pass over the text.
class SplitText {
public:
    // Splits text, keeping its bytes as they are: they become the list's buffer; throws
    // std::length_error for a text of more than kMaxLineListBytes bytes. Past maxLines
    // lines the line ends are no longer kept (Complete() turns false), but the lines and short
    // breaks are still counted, so that a huge file costs no memory beyond its bytes before it
    // is refused.
    explicit SplitText(ByteBuffer&& text, std::size_t maxLines = static_cast<std::size_t>(-1));
    // As above, on a copy of the text.
    explicit SplitText(std::string_view text, std::size_t maxLines = static_cast<std::size_t>(-1))
        : SplitText(ByteBuffer(text), maxLines)
    {
    }

    std::size_t Lines() const { return m_lines; }
    // The lines ending in a break of one byte (a lone CR or LF), which CR LF replaces when the
    // list is written back.
    std::size_t ShortBreaks() const { return m_shortBreaks; }
    std::size_t Bytes() const { return m_bytes.Size(); }
    // False when there were more lines than maxLines; such a text cannot be taken into a list.
    bool Complete() const { return m_lines == m_ends.size(); }
    // The text back as it was given, the split dropped.
    ByteBuffer TakeText() &&
    {
        ByteBuffer text = std::move(m_bytes);
        *this = SplitText();
        return text;
    }

private:
    friend class LineList;
    SplitText() = default;  // no lines

    ByteBuffer m_bytes;
    LineEnds m_ends;
    std::size_t m_breakBytes = 0;
    std::size_t m_lines = 0;
    std::size_t m_shortBreaks = 0;
    bool m_lastLineBroken = true;
};

// Told of every change of a LineList, so that a view can follow it line by line
// instead of being rebuilt from the whole text.
class LineListObserver {
public:
    virtual ~LineListObserver() = default;
    // Lines first .. Count() - 1 were appended.
    virtual void LinesAppended(std::size_t first) = 0;
    virtual void LineRemoved(std::size_t index) = 0;
    virtual void LinesReplaced() = 0;
    // Lines first .. first + count - 1 were inserted before the lines that followed them.
    virtual void LinesInserted(std::size_t /*first*/, std::size_t /*count*/) { LinesReplaced(); }
    // Lines first .. first + count - 1 were rewritten in place; the count of lines is unchanged.
    // An observer that cannot do better treats it as a whole replacement.
    virtual void LinesChanged(std::size_t /*first*/, std::size_t /*count*/) { LinesReplaced(); }
    // Every line was rewritten by one edit and told as one whole replacement (a glyph deleted at
    // the top of a long listing renumbers every block after it): a line that stays is near
    // where it was, not in a new listing. An observer that keeps nothing of the old lines
    // treats it as a replacement.
    virtual void LinesRewritten() { LinesReplaced(); }

    // Told before a change, while the list still holds what the change takes away. A change
    // of lines in place (count unchanged) announces itself with LinesChanging.
    virtual void LineRemoving(std::size_t /*index*/) {}
    virtual void LinesReplacing() {}
    virtual void LinesChanging(std::size_t /*first*/, std::size_t /*count*/) {}
    virtual void LinesRewriting() { LinesReplacing(); }
};

// What a whole replacement of a list's lines is: new lines (a load, a reset), or the same
// lines rewritten by one edit.
enum class WholeChange { NewLines, Rewrite };

class LineBatch;

// An ordered list of 8-bit text lines; the code listing and the offset listing are two of them.
//
// Its text form ends every line with CR LF. Reading a text splits it at CR LF, a lone CR or a
// lone LF, and a break at the very end adds no empty line. A list read from a text whose last
// line had no break keeps that ending: its text form again leaves the last line unbroken, also
// after more lines were appended (they are joined to it with CR LF).
//
// The lines lie back to back in one buffer, each followed by the break it was read with (CR LF
// for appended lines), with one number per line for where it ends: a listing of hundreds of
// thousands of lines costs little more than its text, and a text read from a file becomes the
// buffer as it is.
class LineList {
public:
    void Clear();
    void Append(Text line);
    // Appends several lines as one change.
    template <typename Lines>
    void AppendAll(Lines&& lines);
    void RemoveAt(std::size_t index);  // an index past the end removes nothing
    // Rewrites lines first .. first + lines.size() - 1 in place, as one change; the lines keep
    // their breaks. Throws std::out_of_range when they are not all in the list.
    void ReplaceLines(std::size_t first, std::vector<Text> lines);
    // The same with count lines of the batch from its line `from` on, each read where it
    // stands in the batch.
    void ReplaceLines(std::size_t first, const LineBatch& lines, std::size_t from, std::size_t count);
    // Inserts a line before line index; at Count() it appends.
    void Insert(std::size_t index, Text line);
    // Replaces every line, with the ending of the last line given as it is.
    void Assign(std::vector<Text> lines, bool lastLineBroken);
    std::size_t Count() const { return m_ends.size(); }
    // The line's bytes without a copy, valid until the list next changes; throws
    // std::out_of_range for an index past the end. (A view, not a copy: a copy would make
    // views into it dangle the moment it is read.)
    std::string_view Get(std::size_t index) const { return Line(index); }
    // Inline: the readers of a listing ask for hundreds of thousands of lines.
    std::string_view Line(std::size_t index) const
    {
        if (index >= m_ends.size())
            FailPastTheEnd();
        const std::size_t start = Start(index);
        return std::string_view(m_bytes.Data() + start, End(m_ends[index]) - start);
    }
    bool Empty() const { return m_ends.empty(); }
    // Calls visit(line) for every line in order, as Line would give them, without looking up
    // each line on its own: for those who read a whole listing.
    template <typename Visit>
    void ForEachLine(Visit&& visit) const
    {
        const char* const bytes = m_bytes.Data();
        std::size_t start = 0;
        for (const LineEnd entry : m_ends) {
            visit(std::string_view(bytes + start, End(entry) - start));
            start = End(entry) + BreakLength(entry);
        }
    }
    // The bytes of all lines, breaks excluded.
    std::size_t TextBytes() const { return m_bytes.Size() - m_breakBytes; }

    void SetText(std::string_view text);
    void SetText(const char* text) { SetText(std::string_view(text)); }
    // Takes a text split beforehand as the list's lines and buffer, without splitting it again.
    // Throws std::length_error when the split stopped keeping line ends (not Complete()).
    void SetText(SplitText&& split, WholeChange change = WholeChange::NewLines);
    // A copy of the lines as they are, each with the break it was read with, for Exchange or
    // SetText to give back: one copy of the buffer and of the line ends, however many lines.
    SplitText Contents() const;
    // Takes the lines of contents (as SetText(SplitText&&), one whole replacement) and leaves
    // the list's own in their place, without copying either.
    void Exchange(SplitText& contents, WholeChange change = WholeChange::NewLines);
    Text GetText() const;
    bool LastLineBroken() const { return m_lastLineBroken; }
    // True for a line that was read from a text where a lone CR or a lone LF ended it, not the
    // CR LF the editor writes. The text form ends it with CR LF all the same.
    bool HasForeignBreak(std::size_t index) const
    {
        return index < m_ends.size() && BreakLength(m_ends[index]) == 1;
    }

    // Advances with every change, so that "changed since" is one comparison.
    std::uint64_t Revision() const { return m_revision; }

    // Every observer is told of every change, in the order they were added.
    void AddObserver(LineListObserver* observer) { m_observers.push_back(observer); }
    void RemoveObserver(LineListObserver* observer) { std::erase(m_observers, observer); }

private:
    // ReplaceLines of count lines, the line at i given by lineAt(i).
    template <typename LineAt>
    void ReplaceLinesWith(std::size_t first, std::size_t count, LineAt lineAt);
    // Each entry: the offset where the line's bytes end, shifted left by 2, with the length of
    // the break that follows it (0, 1 or 2 bytes) in the low bits. The buffer never holds more
    // than kMaxLineListBytes, so the offset always fits.
    static std::size_t End(LineEnd entry) { return entry >> 2; }
    static std::size_t BreakLength(LineEnd entry) { return entry & 3; }
    static LineEnd Entry(std::size_t end, std::size_t breakLength)
    {
        return static_cast<LineEnd>(end << 2 | breakLength);
    }
    // Throws std::length_error when the buffer would grow past kMaxLineListBytes by adding bytes.
    void CheckRoom(std::size_t adding) const;
    std::size_t Start(std::size_t index) const
    {
        return index == 0 ? 0 : End(m_ends[index - 1]) + BreakLength(m_ends[index - 1]);
    }
    [[noreturn]] static void FailPastTheEnd();
    void PushLine(std::string_view line);
    // Exchanges the lines with those of contents, as one whole replacement.
    void Swap(SplitText& contents, WholeChange change);
    std::size_t ShortBreaks() const;

    template <typename Notify>
    void Changing(Notify&& notify);
    template <typename Notify>
    void Changed(Notify&& notify);

    ByteBuffer m_bytes;
    LineEnds m_ends;
    std::size_t m_breakBytes = 0;
    bool m_lastLineBroken = true;
    std::uint64_t m_revision = 0;
    std::vector<LineListObserver*> m_observers;
};

template <typename Notify>
void LineList::Changing(Notify&& notify)
{
    for (LineListObserver* observer : m_observers)
        notify(*observer);
}

template <typename Notify>
void LineList::Changed(Notify&& notify)
{
    ++m_revision;
    for (LineListObserver* observer : m_observers)
        notify(*observer);
}

template <typename Lines>
void LineList::AppendAll(Lines&& lines)
{
    const std::size_t first = Count();
    try {
        for (auto& line : lines)
            PushLine(line);
    } catch (...) {
        // The lines appended before the one refused stay, and are told of.
        if (Count() > first)
            Changed([first](LineListObserver& observer) { observer.LinesAppended(first); });
        throw;
    }
    if (Count() > first)
        Changed([first](LineListObserver& observer) { observer.LinesAppended(first); });
}

// Splits a text at CR LF, lone CR and lone LF; a break at the very end adds no empty line.
std::vector<Text> SplitLines(std::string_view text);

// The number of lines SplitLines would give, without making them.
std::size_t CountLines(std::string_view text);

// The lines SplitLines would give, and how many of them end in a break of one byte (a lone
// CR or LF), which CR LF replaces when the list is written back: one pass over the text.
struct LineCounts {
    std::size_t lines = 0;
    std::size_t shortBreaks = 0;
};
LineCounts CountLinesAndBreaks(std::string_view text);

}  // namespace pemra
