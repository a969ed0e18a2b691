#include "line_list.h"

#include <stdexcept>
#include <utility>

namespace pemra {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Splits as SplitLines does; the numbers of the lines a lone CR or LF ended go to foreignBreaks.
std::vector<Text> Split(std::string_view text, std::vector<std::size_t>* foreignBreaks)
{
    std::vector<Text> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        else if (foreignBreaks)
            foreignBreaks->push_back(lines.size() - 1);
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace

std::vector<Text> SplitLines(std::string_view text)
{
    return Split(text, nullptr);
}

std::size_t CountLines(std::string_view text)
{
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    const char last = text.empty() ? '\n' : text.back();
    return lines + (last == '\r' || last == '\n' ? 0 : 1);
}

void LineList::Clear()
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_lines.clear();
    m_lastLineBroken = true;
    m_foreignBreaks.clear();
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

void LineList::Append(Text line)
{
    m_lines.push_back(std::move(line));
    Changed([first = m_lines.size() - 1](LineListObserver& observer) { observer.LinesAppended(first); });
}

void LineList::RemoveAt(std::size_t index)
{
    if (index >= m_lines.size())
        return;
    Changing([index](LineListObserver& observer) { observer.LineRemoving(index); });
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    // The lines after it move up by one.
    auto later = std::lower_bound(m_foreignBreaks.begin(), m_foreignBreaks.end(), index);
    if (later != m_foreignBreaks.end() && *later == index)
        later = m_foreignBreaks.erase(later);
    for (; later != m_foreignBreaks.end(); ++later)
        --*later;
    Changed([index](LineListObserver& observer) { observer.LineRemoved(index); });
}

void LineList::ReplaceLines(std::size_t first, std::vector<Text> lines)
{
    if (first > m_lines.size() || lines.size() > m_lines.size() - first)
        throw std::out_of_range("LineList::ReplaceLines: the lines are not all in the list");
    if (lines.empty())
        return;
    const std::size_t count = lines.size();
    Changing([first, count](LineListObserver& observer) { observer.LinesChanging(first, count); });
    for (std::size_t i = 0; i < count; ++i)
        m_lines[first + i] = std::move(lines[i]);
    Changed([first, count](LineListObserver& observer) { observer.LinesChanged(first, count); });
}

bool LineList::HasForeignBreak(std::size_t index) const
{
    return std::binary_search(m_foreignBreaks.begin(), m_foreignBreaks.end(), index);
}

void LineList::Insert(std::size_t index, Text line)
{
    if (index >= m_lines.size()) {
        Append(std::move(line));
        return;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    // The lines from index on move down by one.
    for (auto later = std::lower_bound(m_foreignBreaks.begin(), m_foreignBreaks.end(), index);
         later != m_foreignBreaks.end(); ++later)
        ++*later;
    Changed([index](LineListObserver& observer) { observer.LinesInserted(index, 1); });
}

void LineList::Assign(std::vector<Text> lines, bool lastLineBroken)
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_lines = std::move(lines);
    m_lastLineBroken = lastLineBroken;
    m_foreignBreaks.clear();
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

void LineList::SetText(std::string_view text)
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_foreignBreaks.clear();
    m_lines = Split(text, &m_foreignBreaks);
    const char last = text.empty() ? '\n' : text.back();
    m_lastLineBroken = last == '\r' || last == '\n';
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

Text LineList::GetText() const
{
    std::size_t size = 0;
    for (const Text& line : m_lines)
        size += line.size() + kLineBreak.size();
    Text text;
    text.reserve(size);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i];
        if (m_lastLineBroken || i + 1 < m_lines.size())
            text += kLineBreak;
    }
    return text;
}

}  // namespace pemra
