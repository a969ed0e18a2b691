#pragma once

// Standard C++ only: the listing view's bookkeeping is tested without a window.

#include <cstddef>

namespace pemra {

// How a change of a listing moved its lines: removed lines were taken out at first and
// inserted lines put in there. Every record the listing view keeps per line follows a change
// through one of these, so that they all move alike.
struct LineShift {
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;

    static LineShift Removed(std::size_t line) { return {line, 1, 0}; }
    static LineShift Inserted(std::size_t first, std::size_t count) { return {first, 0, count}; }

    bool Removes(std::size_t line) const { return line >= first && line - first < removed; }
    // Where a line the change kept is now.
    std::size_t Moved(std::size_t line) const { return line < first ? line : line - removed + inserted; }
    // Whether the lines after those removed have new numbers.
    bool MovesLaterLines() const { return removed != inserted; }
};

}  // namespace pemra
