/*
 * Converts between listing lines and screen rows, storing an entry only for a line that takes more
 * than one row; a line without one counts as a single row. Entries stay sorted by line, so they
 * are found by binary search, and each carries the sum of extra rows before it. Learning or
 * shifting recounts those sums from the first entry affected, because the row lookups trust them
 * as they stand.
 */
#include "wrapped_rows.h"

#include <algorithm>
#include <iterator>

namespace pemra {

WrappedRows::Iterator WrappedRows::From(std::size_t line)
{
    return std::lower_bound(m_wrapped.begin(), m_wrapped.end(), line,
                            [](const WrappedLine& w, std::size_t l) { return w.line < l; });
}

std::vector<WrappedRows::WrappedLine>::const_iterator WrappedRows::From(std::size_t line) const
{
    return std::lower_bound(m_wrapped.begin(), m_wrapped.end(), line,
                            [](const WrappedLine& w, std::size_t l) { return w.line < l; });
}

// Entries before this one must already hold right sums: counting resumes from its predecessor.
void WrappedRows::Recount(Iterator from)
{
    std::size_t extra = from == m_wrapped.begin() ? 0 : std::prev(from)->ExtraRowsUpToHere();
    for (; from != m_wrapped.end(); ++from) {
        from->extraRowsBefore = extra;
        extra = from->ExtraRowsUpToHere();
    }
}

std::optional<int> WrappedRows::Learned(std::size_t line) const
{
    const auto at = From(line);
    if (at != m_wrapped.end() && at->line == line)
        return at->rows;
    // Also the answer for a line learned to take one row, since Learn keeps no entry for it.
    return std::nullopt;
}

bool WrappedRows::Learn(std::size_t line, int rows)
{
    auto at = From(line);
    const bool known = at != m_wrapped.end() && at->line == line;
    if (rows <= 1 && !known)
        return false;
    if (known && at->rows == rows)
        return false;
    // Each branch leaves the iterator at the first entry whose sum may be stale: the one after an
    // erased or changed entry, or the inserted one itself.
    if (rows <= 1)
        at = m_wrapped.erase(at);
    else if (known)
        (at++)->rows = rows;
    else
        at = m_wrapped.insert(at, WrappedLine{line, 0, rows});  // its rows before are counted next
    Recount(at);
    return true;
}

void WrappedRows::Shift(const LineShift& shift)
{
    // With nothing removed the range is empty, and this is the first entry to move.
    auto at = m_wrapped.erase(From(shift.first), From(shift.first + shift.removed));
    if (shift.MovesLaterLines()) {
        for (auto later = at; later != m_wrapped.end(); ++later)
            later->line = shift.Moved(later->line);
    }
    Recount(at);
}

std::size_t WrappedRows::TotalRows(std::size_t lines) const
{
    return m_wrapped.empty() ? lines : lines + m_wrapped.back().ExtraRowsUpToHere();
}

std::size_t WrappedRows::FirstRow(std::size_t line) const
{
    const auto at = From(line);
    return at == m_wrapped.begin() ? line : line + std::prev(at)->ExtraRowsUpToHere();
}

WrappedRows::Place WrappedRows::PlaceOfRow(std::size_t row) const
{
    // The last wrapped line that starts at or before the row.
    const auto after = std::upper_bound(m_wrapped.begin(), m_wrapped.end(), row, [](std::size_t r, const WrappedLine& w) {
        return r < w.line + w.extraRowsBefore;
    });
    if (after == m_wrapped.begin())
        return {row, 0};
    const WrappedLine& w = *std::prev(after);
    const std::size_t first = w.line + w.extraRowsBefore;
    if (row < first + static_cast<std::size_t>(w.rows))
        return {w.line, static_cast<int>(row - first)};
    return {w.line + 1 + (row - first - static_cast<std::size_t>(w.rows)), 0};
}

}  // namespace pemra
