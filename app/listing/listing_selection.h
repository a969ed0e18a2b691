#pragma once

// Standard C++ only: the listing view's bookkeeping is tested without a window.

#include "line_shift.h"

#include <compare>
#include <cstddef>

namespace pemra {

// A place between two characters of a shown line: column 0 is before its first character.
struct ListingPosition {
    std::size_t line = 0;
    int column = 0;
    friend bool operator==(const ListingPosition&, const ListingPosition&) = default;
    friend auto operator<=>(const ListingPosition&, const ListingPosition&) = default;
};

// What is selected in a listing view: from the anchor, where the selecting started, to the
// cursor, where it went on to, in either order. Nothing is selected while both are one place.
struct ListingSelection {
    // The two ends in reading order.
    struct Span {
        ListingPosition start;
        ListingPosition end;
    };
    // The columns of one line that are selected: start .. end - 1, none when end <= start.
    struct Columns {
        int start = 0;
        int end = 0;
    };

    ListingPosition anchor;
    ListingPosition cursor;

    // The cursor there, nothing selected.
    static ListingSelection At(ListingPosition position) { return {position, position}; }

    bool Empty() const { return anchor == cursor; }
    Span Normalized() const { return cursor < anchor ? Span{cursor, anchor} : Span{anchor, cursor}; }
    // Whether the character after the position is selected.
    bool Contains(ListingPosition position) const
    {
        const Span span = Normalized();
        return span.start <= position && position < span.end;
    }
    // The anchor kept, the cursor moved there.
    ListingSelection ExtendedTo(ListingPosition position) const { return {anchor, position}; }

    // The selected columns of a line of that length. A selection that goes on past the line's
    // end includes its break, as one column after the last character.
    Columns ColumnsOf(std::size_t line, int length) const
    {
        const Span span = Normalized();
        if (Empty() || line < span.start.line || line > span.end.line)
            return {};
        return {line == span.start.line ? span.start.column : 0, line == span.end.line ? span.end.column : length + 1};
    }

    // Follows a change of the listing: both ends stay on the lines they were on; an end on a
    // removed line goes to the start of the line that took its place.
    ListingSelection Shifted(const LineShift& shift) const { return {Shifted(anchor, shift), Shifted(cursor, shift)}; }

    friend bool operator==(const ListingSelection&, const ListingSelection&) = default;

private:
    static ListingPosition Shifted(ListingPosition position, const LineShift& shift)
    {
        if (shift.Removes(position.line))
            return {shift.first, 0};
        return {shift.Moved(position.line), position.column};
    }
};

}  // namespace pemra
