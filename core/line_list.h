#pragma once

#include "text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pemra {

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

    // Told before a change, while the list still holds what the change takes away. A change
    // of lines in place (count unchanged) announces itself with LinesChanging.
    virtual void LineRemoving(std::size_t /*index*/) {}
    virtual void LinesReplacing() {}
    virtual void LinesChanging(std::size_t /*first*/, std::size_t /*count*/) {}
};

// An ordered list of 8-bit text lines; the code listing and the offset listing are two of them.
//
// Its text form ends every line with CR LF. Reading a text splits it at CR LF, a lone CR or a
// lone LF, and a break at the very end adds no empty line. A list read from a text whose last
// line had no break keeps that ending: its text form again leaves the last line unbroken, also
// after more lines were appended (they are joined to it with CR LF).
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
    // Inserts a line before line index; at Count() it appends.
    void Insert(std::size_t index, Text line);
    // Replaces every line, with the ending of the last line given as it is.
    void Assign(std::vector<Text> lines, bool lastLineBroken);
    std::size_t Count() const { return m_lines.size(); }
    const Text& Get(std::size_t index) const { return m_lines.at(index); }
    bool Empty() const { return m_lines.empty(); }

    void SetText(std::string_view text);
    Text GetText() const;
    bool LastLineBroken() const { return m_lastLineBroken; }
    // True for a line that was read from a text where a lone CR or a lone LF ended it, not the
    // CR LF the editor writes. The text form ends it with CR LF all the same.
    bool HasForeignBreak(std::size_t index) const;

    // Advances with every change, so that "changed since" is one comparison.
    std::uint64_t Revision() const { return m_revision; }

    // Every observer is told of every change, in the order they were added.
    void AddObserver(LineListObserver* observer) { m_observers.push_back(observer); }
    void RemoveObserver(LineListObserver* observer) { std::erase(m_observers, observer); }

private:
    template <typename Notify>
    void Changing(Notify&& notify);
    template <typename Notify>
    void Changed(Notify&& notify);

    std::vector<Text> m_lines;
    bool m_lastLineBroken = true;
    // The lines read with a lone CR or LF, in order; empty for any text the editor wrote.
    std::vector<std::size_t> m_foreignBreaks;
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
    const std::size_t first = m_lines.size();
    for (auto& line : lines)
        m_lines.push_back(std::move(line));
    if (m_lines.size() > first)
        Changed([first](LineListObserver& observer) { observer.LinesAppended(first); });
}

// Splits a text at CR LF, lone CR and lone LF; a break at the very end adds no empty line.
std::vector<Text> SplitLines(std::string_view text);

// The number of lines SplitLines would give, without making them.
std::size_t CountLines(std::string_view text);

}  // namespace pemra
