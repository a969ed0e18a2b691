/*
 * Stores laid-out lines in a map ordered by line number, so that a range of lines can be dropped
 * or renumbered without a search through all of them. Pointers and references handed out last only
 * until their layout is dropped or replaced.
 */
#include "line_layouts.h"

#include <vector>

namespace pemra {

const QTextLayout* LineLayouts::Find(std::size_t line) const
{
    const auto found = m_layouts.find(line);
    return found == m_layouts.end() ? nullptr : found->second.get();
}

const QTextLayout& LineLayouts::Keep(std::size_t line, std::unique_ptr<QTextLayout> layout)
{
    // With 257 layouts held, the next call empties the map first, which also ends references
    // returned earlier.
    if (m_layouts.size() > 256)
        m_layouts.clear();
    return *m_layouts.insert_or_assign(line, std::move(layout)).first->second;
}

void LineLayouts::Forget(std::size_t first, std::size_t end)
{
    m_layouts.erase(m_layouts.lower_bound(first), m_layouts.lower_bound(end));
}

void LineLayouts::KeepOnly(std::size_t first, std::size_t end)
{
    m_layouts.erase(m_layouts.begin(), m_layouts.lower_bound(first));
    m_layouts.erase(m_layouts.lower_bound(end), m_layouts.end());
}

void LineLayouts::Shift(const LineShift& shift)
{
    auto at = m_layouts.erase(m_layouts.lower_bound(shift.first), m_layouts.lower_bound(shift.first + shift.removed));
    if (!shift.MovesLaterLines() || at == m_layouts.end())
        return;
    // The later layouts are taken out and put back under their new lines, in order; nothing
    // is laid out again.
    std::vector<decltype(m_layouts)::node_type> later;
    // at++ steps on before the node is extracted, as extracting it would invalidate the iterator.
    while (at != m_layouts.end())
        later.push_back(m_layouts.extract(at++));
    for (auto& node : later) {
        node.key() = shift.Moved(node.key());
        // Keys arrive in rising order and above all those left in the map, so the end is the right
        // hint.
        m_layouts.insert(m_layouts.end(), std::move(node));
    }
}

}  // namespace pemra
