// The listing views' bookkeeping, without a window: the index of wrapped rows, and the
// selection, as they follow the changes of a listing.
#include "line_shift.h"
#include "listing_selection.h"
#include "wrapped_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace pemra {
namespace {

// ---- The wrapped-row index --------------------------------------------------------------------

struct Step {
    // Learn and Insert use both fields, Remove only the line, and Replace neither.
    enum Kind { Learn, Remove, Insert, Replace } kind;
    std::size_t line = 0;
    int value = 0;  // the rows learned, or the lines inserted
};

struct RowsCase {
    const char* title;
    std::size_t lines;  // in the listing before the steps
    std::vector<Step> steps;
    // Its length is also the number of lines the test takes the listing to have after the steps,
    // so a case that inserts or removes lines must list that many entries.
    std::vector<int> rows;  // of each line afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowsCase. Without it a failing case would be shown as raw bytes instead of its title.
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.title;
}

// Plays one change of a listing as the index gets to hear of it. Removed and inserted lines arrive
// as shifts, which move what was learned; a replaced listing forgets everything, because none of
// the old row counts apply to the new lines.
void Apply(WrappedRows& index, const Step& step)
{
    switch (step.kind) {
    case Step::Learn:
        index.Learn(step.line, step.value);
        break;
    case Step::Remove:
        index.Shift(LineShift::Removed(step.line));
        break;
    case Step::Insert:
        index.Shift(LineShift::Inserted(step.line, static_cast<std::size_t>(step.value)));
        break;
    case Step::Replace:
        index.Clear();
        break;
    }
}

class WrappedRowsTest : public testing::TestWithParam<RowsCase> {};

// Every line's first row, every row's line, and the total, against the rows the lines take.
TEST_P(WrappedRowsTest, FindsEveryLinesRowsAndEveryRowsLine)
{
    const RowsCase& c = GetParam();
    WrappedRows index;
    for (const Step& step : c.steps)
        Apply(index, step);
    const std::size_t lines = c.rows.size();
    const auto total = static_cast<std::size_t>(std::accumulate(c.rows.begin(), c.rows.end(), 0));
    EXPECT_EQ(index.TotalRows(lines), total);
    // A line takes at least one row, so the total equals the number of lines only when no line
    // wraps.
    EXPECT_EQ(index.Empty(), total == lines);
    // Runs on across all the lines. At the top of each turn of the loop it is the first row of
    // that line, and the inner loop moves it past the line's last row.
    std::size_t row = 0;
    for (std::size_t line = 0; line < lines; ++line) {
        EXPECT_EQ(index.FirstRow(line), row) << "line " << line;
        EXPECT_EQ(index.Rows(line), c.rows[line]) << "line " << line;
        // Only wrapped lines are kept. A line learned with one row can't be told from a line never
        // learned.
        EXPECT_EQ(index.Learned(line).has_value(), c.rows[line] > 1) << "line " << line;
        for (int within = 0; within < c.rows[line]; ++within, ++row)
            EXPECT_EQ(index.PlaceOfRow(row), (WrappedRows::Place{line, within})) << "row " << row;
    }
    // Past the listing's end rows go on as lines of one row each.
    EXPECT_EQ(index.FirstRow(lines), total);
    EXPECT_EQ(index.PlaceOfRow(total + 3), (WrappedRows::Place{lines + 3, 0}));
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Changes, WrappedRowsTest,
    testing::Values(
        RowsCase{"nothing learned", 4, {}, {1, 1, 1, 1}},
        RowsCase{"two lines learned", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}}, {1, 1, 3, 1, 2, 1}},
        // A line learned before another counts the rows of that one too.
        RowsCase{"learned from the bottom up", 6, {{S::Learn, 4, 2}, {S::Learn, 2, 3}}, {1, 1, 3, 1, 2, 1}},
        RowsCase{"the first and the last line", 3, {{S::Learn, 0, 2}, {S::Learn, 2, 4}}, {2, 1, 4}},
        RowsCase{"learned again, wider", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Learn, 2, 5}}, {1, 1, 5, 1, 2, 1}},
        RowsCase{"learned again, narrower", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Learn, 2, 2}}, {1, 1, 2, 1, 2, 1}},
        RowsCase{"no longer wrapping", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Learn, 2, 1}}, {1, 1, 1, 1, 2, 1}},
        RowsCase{"no rows at all counts as one", 3, {{S::Learn, 1, 3}, {S::Learn, 1, 0}}, {1, 1, 1}},
        RowsCase{"a wrapped line removed", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Remove, 2}}, {1, 1, 1, 2, 1}},
        RowsCase{"a line before the wrapped ones removed", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Remove, 0}},
                 {1, 3, 1, 2, 1}},
        RowsCase{"a line between them removed", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Remove, 3}},
                 {1, 1, 3, 2, 1}},
        RowsCase{"the last line removed", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Remove, 5}}, {1, 1, 3, 1, 2}},
        RowsCase{"every wrapped line removed", 4, {{S::Learn, 1, 2}, {S::Learn, 2, 3}, {S::Remove, 1}, {S::Remove, 1}},
                 {1, 1}},
        RowsCase{"lines inserted before the wrapped ones", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Insert, 1, 2}},
                 {1, 1, 1, 1, 3, 1, 2, 1}},
        RowsCase{"a line inserted where a wrapped one was", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Insert, 2, 1}},
                 {1, 1, 1, 3, 1, 2, 1}},
        RowsCase{"lines inserted between them", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Insert, 3, 3}},
                 {1, 1, 3, 1, 1, 1, 1, 2, 1}},
        RowsCase{"lines appended", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Insert, 6, 2}}, {1, 1, 3, 1, 2, 1, 1, 1}},
        RowsCase{"an inserted line learned", 3, {{S::Learn, 1, 2}, {S::Insert, 0, 1}, {S::Learn, 0, 3}}, {3, 1, 2, 1}},
        RowsCase{"the listing replaced", 6, {{S::Learn, 2, 3}, {S::Learn, 4, 2}, {S::Replace}}, {1, 1, 1, 1, 1, 1}},
        RowsCase{"learned after a replace", 4, {{S::Learn, 0, 2}, {S::Replace}, {S::Learn, 3, 2}}, {1, 1, 1, 2}}),
    [](const testing::TestParamInfo<RowsCase>& info) {
        // GoogleTest wants names of letters, digits and underscores, and no two alike. "learned
        // again, wider" becomes learned_again__wider, so titles must differ in more than their
        // punctuation.
        std::string name;
        for (const char* c = info.param.title; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The view repaints and moves its scroll bars only when what it learned changes anything.
TEST(WrappedRowsLearnTest, SaysWhetherItChangedWhatWasKnown)
{
    struct Case {
        int before;  // the rows learned first, 0 for nothing
        int learned;
        bool changed;
    };
    const Case cases[] = {
        {0, 1, false}, {0, 0, false}, {0, 2, true}, {2, 2, false}, {2, 3, true}, {3, 2, true}, {2, 1, true}, {2, 0, true},
    };
    for (const Case& c : cases) {
        WrappedRows index;
        index.Learn(7, 4);  // another wrapped line after it
        if (c.before > 0)
            index.Learn(3, c.before);
        const std::size_t totalBefore = index.TotalRows(10);
        EXPECT_EQ(index.Learn(3, c.learned), c.changed) << c.before << " then " << c.learned;
        EXPECT_EQ(index.TotalRows(10) != totalBefore, c.changed) << c.before << " then " << c.learned;
        EXPECT_EQ(index.FirstRow(7), 7 + static_cast<std::size_t>(std::max(c.learned, 1) - 1));
    }
}

// ---- Line shifts ------------------------------------------------------------------------------

TEST(LineShiftTest, MovesTheLinesAfterTheChange)
{
    // The braces of a LineShift give the first changed line, then how many lines go, then how many
    // come in their place.
    struct Case {
        LineShift shift;
        std::size_t line;
        bool removed;
        std::size_t moved;  // where it is afterwards, when kept
    };
    const Case cases[] = {
        {LineShift::Removed(3), 2, false, 2},     {LineShift::Removed(3), 3, true, 0},
        {LineShift::Removed(3), 4, false, 3},     {LineShift::Removed(0), 9, false, 8},
        {LineShift::Inserted(3, 2), 2, false, 2}, {LineShift::Inserted(3, 2), 3, false, 5},
        {LineShift::Inserted(3, 2), 9, false, 11}, {LineShift{3, 2, 5}, 4, true, 0},
        {LineShift{3, 2, 5}, 5, false, 8},        {LineShift{3, 2, 2}, 6, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.shift.first << " -" << c.shift.removed << " +" << c.shift.inserted
                                        << ", line " << c.line);
        EXPECT_EQ(c.shift.Removes(c.line), c.removed);
        // A removed line has no place afterwards, so the 0 in those rows is only a filler and is
        // not compared.
        if (!c.removed) {
            EXPECT_EQ(c.shift.Moved(c.line), c.moved);
        }
    }
}

// ---- The selection ----------------------------------------------------------------------------

using P = ListingPosition;

TEST(ListingSelectionTest, IsTheSameSpanWhicheverWayItWasMade)
{
    struct Case {
        ListingSelection selection;
        P start;
        P end;
    };
    // Ends are ordered by line first and by column only within one line, so {1, 4} comes before
    // {3, 2} despite its larger column.
    const Case cases[] = {
        {{P{1, 4}, P{3, 2}}, P{1, 4}, P{3, 2}},
        {{P{3, 2}, P{1, 4}}, P{1, 4}, P{3, 2}},
        {{P{2, 9}, P{2, 3}}, P{2, 3}, P{2, 9}},
        {{P{2, 3}, P{2, 3}}, P{2, 3}, P{2, 3}},
    };
    for (const Case& c : cases) {
        const ListingSelection::Span span = c.selection.Normalized();
        EXPECT_EQ(span.start, c.start);
        EXPECT_EQ(span.end, c.end);
        EXPECT_EQ(c.selection.Empty(), c.start == c.end);
    }
}

// The start belongs to the selection and the end does not. On the lines before the last any column
// counts, even 99, because Contains is not told how long a line is.
TEST(ListingSelectionTest, ContainsTheCharactersBetweenItsEnds)
{
    const ListingSelection backwards{P{3, 2}, P{1, 4}};
    struct Case {
        P position;
        bool contained;
    };
    const Case cases[] = {
        {P{1, 3}, false}, {P{1, 4}, true}, {P{1, 99}, true}, {P{2, 0}, true},
        {P{3, 1}, true},  {P{3, 2}, false}, {P{4, 0}, false}, {P{0, 7}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backwards.Contains(c.position), c.contained) << c.position.line << ":" << c.position.column;
    EXPECT_FALSE(ListingSelection::At(P{2, 2}).Contains(P{2, 2})) << "an empty selection holds nothing";
}

TEST(ListingSelectionTest, ExtendingKeepsTheAnchor)
{
    const ListingSelection clicked = ListingSelection::At(P{5, 3});
    const ListingSelection down = clicked.ExtendedTo(P{7, 1});
    EXPECT_EQ(down, (ListingSelection{P{5, 3}, P{7, 1}}));
    // Extended back past the anchor, it selects what lies before it.
    const ListingSelection up = down.ExtendedTo(P{4, 0});
    EXPECT_EQ(up.anchor, (P{5, 3}));
    EXPECT_EQ(up.Normalized().start, (P{4, 0}));
    EXPECT_EQ(up.Normalized().end, (P{5, 3}));
    // Back at the anchor nothing is left selected.
    EXPECT_TRUE(up.ExtendedTo(P{5, 3}).Empty());
}

TEST(ListingSelectionTest, SelectsEachLinesColumnsAndTheBreaksItGoesPast)
{
    const ListingSelection selection{P{4, 2}, P{2, 5}};  // made backwards
    struct Case {
        std::size_t line;
        int length;
        int start;
        int end;  // start .. end - 1 selected; none when end <= start
    };
    const Case cases[] = {
        {1, 10, 0, 0},
        {2, 10, 5, 11},  // from the start column, the break included
        {3, 7, 0, 8},    // the whole line and its break
        {3, 0, 0, 1},    // an empty line: its break
        {4, 10, 0, 2},
        {5, 10, 0, 0},
    };
    for (const Case& c : cases) {
        const ListingSelection::Columns columns = selection.ColumnsOf(c.line, c.length);
        // For a line outside the selection only an empty range is asked for, not particular
        // columns, so callers must compare the two and not rely on zeros.
        if (c.end <= c.start) {
            EXPECT_LE(columns.end, columns.start) << "line " << c.line;
        } else {
            EXPECT_EQ(columns.start, c.start) << "line " << c.line;
            EXPECT_EQ(columns.end, c.end) << "line " << c.line;
        }
    }
    // Both ends on one line, made backwards: the columns come out in order and the break stays
    // out.
    const ListingSelection::Columns inside = ListingSelection{P{3, 6}, P{3, 2}}.ColumnsOf(3, 10);
    EXPECT_EQ(inside.start, 2);
    EXPECT_EQ(inside.end, 6);
    const ListingSelection::Columns none = ListingSelection::At(P{3, 2}).ColumnsOf(3, 10);
    EXPECT_LE(none.end, none.start);
}

TEST(ListingSelectionTest, StaysOnItsLinesAsTheListingChanges)
{
    struct Case {
        const char* title;
        LineShift shift;
        ListingSelection after;
    };
    const ListingSelection before{P{2, 3}, P{5, 4}};
    const Case cases[] = {
        {"a line removed before it", LineShift::Removed(0), {P{1, 3}, P{4, 4}}},
        {"a line removed inside it", LineShift::Removed(3), {P{2, 3}, P{4, 4}}},
        {"its anchor's line removed", LineShift::Removed(2), {P{2, 0}, P{4, 4}}},
        {"its cursor's line removed", LineShift::Removed(5), {P{2, 3}, P{5, 0}}},
        {"a line removed after it", LineShift::Removed(6), before},
        {"lines inserted before it", LineShift::Inserted(1, 3), {P{5, 3}, P{8, 4}}},
        {"lines inserted at its anchor's line", LineShift::Inserted(2, 1), {P{3, 3}, P{6, 4}}},
        {"lines inserted inside it", LineShift::Inserted(4, 2), {P{2, 3}, P{7, 4}}},
        {"lines inserted after it", LineShift::Inserted(6, 2), before},
    };
    for (const Case& c : cases)
        EXPECT_EQ(before.Shifted(c.shift), c.after) << c.title;
}

}  // namespace
}  // namespace pemra
