#include "line_list.h"

#include <utility>

namespace pemra {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::vector<Text> SplitLines(std::string_view text)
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
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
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
    Changed([index](LineListObserver& observer) { observer.LineRemoved(index); });
}

void LineList::Insert(std::size_t index, Text line)
{
    if (index >= m_lines.size()) {
        Append(std::move(line));
        return;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    Changed([index](LineListObserver& observer) { observer.LinesInserted(index, 1); });
}

void LineList::Assign(std::vector<Text> lines, bool lastLineBroken)
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_lines = std::move(lines);
    m_lastLineBroken = lastLineBroken;
    Changed([](LineListObserver& observer) { observer.LinesReplaced(); });
}

void LineList::SetText(std::string_view text)
{
    Changing([](LineListObserver& observer) { observer.LinesReplacing(); });
    m_lines = SplitLines(text);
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
