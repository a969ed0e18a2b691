#pragma once

#include "line_batch.h"
#include "line_list.h"

#include <cstddef>
#include <vector>

namespace pemra {

// Lines first .. first + removed - 1 of a listing give way to the lines given.
struct LineSplice {
    std::size_t first = 0;
    std::size_t removed = 0;
    LineBatch lines;

    friend bool operator==(const LineSplice&, const LineSplice&) = default;
};

// Leaves out of the splice the lines at its start that the listing already holds, and, when it
// keeps the count of lines, those at its end.
void TrimSplice(const LineList& listing, LineSplice& splice);

// How much the splice changes the bytes of the listing's text form.
std::ptrdiff_t SpliceByteChange(const LineList& listing, const LineSplice& splice);

// Whether applying splices gives back the splices that undo them.
enum class UndoPlan { Keep, Drop };

// Makes the splices (ascending and apart, numbered as the listing stands before them), after
// which the listing has linesAfter lines and bytesAfter bytes of text form. A splice is one
// ReplaceLines of the lines it rewrites, followed by the lines it adds or takes away, which a
// splice puts at its end, where the listing's end is nearest: a change at the end of the
// listing appends or removes there. Many lines added or taken away before other lines are made
// by rewriting the lines after them in place; splices that rewrite most of a long listing
// replace it as a whole, as loading does. Gives back the splices that undo them, numbered as
// the listing stands afterwards (empty when told to drop them).
std::vector<LineSplice> ApplyLineSplices(LineList& listing, std::vector<LineSplice> splices, std::size_t linesAfter,
                                         std::size_t bytesAfter, UndoPlan undo);

}  // namespace pemra
