#pragma once

// Standard C++ only: the listing view's bookkeeping is tested without a window.

#include "line_shift.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace pemra {

// Where each line of a wrapping view starts, in rows of one fixed height. A line takes one row
// until it is learned to take more; only those lines are kept, each with the rows the wrapped
// lines before it add, so a listing of hundreds of thousands of one-row lines costs nothing
// here and every look-up is a binary search.
//
// Lines 0 .. 5 with line 2 learned to take 3 rows and line 4 to take 2:
//
//     line  0  1  2        3  4     5
//     rows  0  1  2  3  4  5  6  7  8
//
// FirstRow(3) is 5, PlaceOfRow(7) is row 1 of line 4, TotalRows(6) is 9.
class WrappedRows {
public:
    // A row as a line and the row within that line.
    struct Place {
        std::size_t line = 0;
        int row = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };

    // The rows a line was learned to take, for a line learned to take more than one.
    std::optional<int> Learned(std::size_t line) const;
    // The rows a line takes as far as is known: one unless learned otherwise.
    int Rows(std::size_t line) const { return Learned(line).value_or(1); }
    // Records the rows a line takes (one or fewer: it no longer wraps). Returns whether that
    // changed what was known, and so the rows of every later line.
    bool Learn(std::size_t line, int rows);
    // Follows a change of the listing: removed lines are forgotten, later ones renumbered;
    // inserted lines take one row until learned.
    void Shift(const LineShift& shift);
    void Clear() { m_wrapped.clear(); }
    bool Empty() const { return m_wrapped.empty(); }

    // The rows of a listing of that many lines.
    std::size_t TotalRows(std::size_t lines) const;
    std::size_t FirstRow(std::size_t line) const;
    // The line a row belongs to. Past the last learned line, rows are lines of one row each,
    // whether the listing has them or not.
    Place PlaceOfRow(std::size_t row) const;

private:
    struct WrappedLine {
        std::size_t line;
        std::size_t extraRowsBefore;  // the rows beyond one of the wrapped lines before it
        int rows;
        std::size_t ExtraRowsUpToHere() const { return extraRowsBefore + static_cast<std::size_t>(rows - 1); }
    };
    using Iterator = std::vector<WrappedLine>::iterator;

    // The first wrapped line at or after line.
    Iterator From(std::size_t line);
    std::vector<WrappedLine>::const_iterator From(std::size_t line) const;
    // Counts again the rows before each wrapped line from there on, from the one before it.
    void Recount(Iterator from);

    std::vector<WrappedLine> m_wrapped;  // by line
};

}  // namespace pemra
