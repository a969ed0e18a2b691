/*
 * Checks that editing a pair of generated listings glyph by glyph, code lines and offset lines
 * together, leaves the same text as generating the new order from nothing. An edit takes two
 * steps: a Plan function reads the pair and returns either a refusal with its notice or an edit,
 * and ApplyGlyphEdit changes both lists and hands back the edit that undoes it. Tables of Op
 * values go through PlanOf, and the outcome is compared with what Generated builds. A plan
 * describes the pair as it stands, so a sequence plans a step only once the one before is applied.
 * Further tests watch the observers' events, the journals and the renumbering of a single glyph's
 * lines.
 */
#include "glyph_edits.h"
#include "glyph_renumbering.h"

#include "editor_state.h"
#include "glyph_edit_test_listings.h"
#include "listing_journal.h"
#include "listing_generator.h"
#include "listing_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pemra {
namespace {

using test::Gap;
using test::Generated;
using test::Glyphs;
using test::Numbered;
using test::Pair;
using test::Piece;
using test::TextOf;

namespace said = glyph_edit_notices;

// Gives the lines as separate strings instead of one text, so a line that holds a break inside
// itself still counts as one line when two listings are compared.
std::vector<Text> LinesOf(const LineList& list)
{
    // The callback gets views, so each line is copied into a string of its own that outlives later
    // changes to the list.
    std::vector<Text> lines;
    list.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The glyph reader, following the edits, reads what a fresh one reads.
void ExpectReaderFollows(const Pair& pair)
{
    // The text is parsed again into a second list, so the fresh reader shares nothing with the one
    // that followed the edits, and a part left stale by an edit shows as a difference.
    LineList copy;
    copy.SetText(pair.code.GetText());
    const GlyphReader fresh(copy);
    EXPECT_EQ(pair.reader.Parts(), fresh.Parts());
}

// One edit written as data, so a table can hold it before the pair it applies to exists. PlanOf
// reads only the fields its kind needs.
struct Op {
    enum class Kind { Delete, Insert, Move, Up, Down, Paste } kind;
    // Indexes of the reader's parts, counted from 0. A run of lines that are not glyphs is a part
    // too and takes an index. The order given does not matter: {3, 1} moves the same glyphs as {1,
    // 3}, which keep their listing order.
    std::vector<std::size_t> parts;
    // The part to place glyphs in front of, counted before the change. The number of parts means
    // the end of the listing.
    std::size_t before = 0;
    std::string glyphs;  // inserted or pasted
};

Op Delete(std::vector<std::size_t> parts)
{
    return {Op::Kind::Delete, std::move(parts), 0, ""};
}
// The string should name one glyph: PlanOf takes only the first of the list it is read into.
Op Insert(std::size_t before, std::string glyph)
{
    return {Op::Kind::Insert, {}, before, std::move(glyph)};
}
Op Move(std::vector<std::size_t> parts, std::size_t before)
{
    return {Op::Kind::Move, std::move(parts), before, ""};
}
Op Up(std::vector<std::size_t> parts)
{
    return {Op::Kind::Up, std::move(parts), 0, ""};
}
Op Down(std::vector<std::size_t> parts)
{
    return {Op::Kind::Down, std::move(parts), 0, ""};
}
// Unlike Insert, this takes a whole list separated by spaces, and the pasted glyphs keep its
// order.
Op Paste(std::size_t before, std::string glyphs)
{
    return {Op::Kind::Paste, {}, before, std::move(glyphs)};
}

// Turns an Op into a call of the matching Plan function. The pair is const here, so planning
// changes neither list; the caller applies the result. Only inserting and pasting take the running
// offset, since the other edits place glyphs that already have a number in the listing.
GlyphEditPlan PlanOf(const Pair& pair, const Op& op, std::int32_t runningOffset)
{
    switch (op.kind) {
    case Op::Kind::Delete:
        return PlanDeleteGlyphs(pair.reader, pair.offsets, op.parts);
    case Op::Kind::Insert:
        // at(0) throws when the list is empty, so an Insert with no glyph stops the test instead
        // of planning nothing.
        return PlanInsertGlyph(pair.reader, pair.offsets, op.before, Glyphs(op.glyphs).at(0), runningOffset);
    case Op::Kind::Move:
        return PlanMoveGlyphs(pair.reader, pair.offsets, op.parts, op.before);
    case Op::Kind::Up:
        return PlanMoveGlyphsUp(pair.reader, pair.offsets, op.parts);
    case Op::Kind::Down:
        return PlanMoveGlyphsDown(pair.reader, pair.offsets, op.parts);
    case Op::Kind::Paste:
        return PlanPasteGlyphs(pair.reader, pair.offsets, op.before, Glyphs(op.glyphs), runningOffset);
    }
    // Reached only with a value outside the enumeration. The switch has no default, so a compiler
    // that checks enumeration switches can point out a new Kind that has no case.
    return {};
}

// A listing, the edits made to it in turn and the glyphs that should be left. Each row is run from
// every start offset, so it gives no numbers itself.
struct SequenceCase {
    const char* label;
    std::string glyphs;
    // Indexes in a later op refer to the order the earlier ones left, not to the order in glyphs.
    std::vector<Op> ops;
    std::string expected;  // the glyphs afterwards, "name=drawing" for a renamed one
};

// The last row, traced: A B C D E loses A, giving B C D E; X goes in at 2, giving B C X D E; D
// moves to the top, giving D B C X E; the pasted B becomes B_2 as B is taken; it moves up over E;
// then D and B move down over C, giving C D B X B_2 E. In the row with three pasted names, A takes
// A_2, so the pasted A_2 has to become A_2_2, while each keeps the drawing of its old name.
const SequenceCase kSequences[] = {
    {"two deleted from the middle", "A B C D E", {Delete({3, 1})}, "A C E"},
    {"the first deleted", "A B C D E", {Delete({0})}, "B C D E"},
    {"the last deleted", "A B C D E", {Delete({4})}, "A B C D"},
    {"every glyph deleted", "A B C", {Delete({0, 1, 2})}, ""},
    {"inserted before the first", "A B C", {Insert(0, "X")}, "X A B C"},
    {"inserted in the middle", "A B C D", {Insert(2, "X")}, "A B X C D"},
    {"inserted at the end", "A B C", {Insert(3, "X")}, "A B C X"},
    {"inserted into an empty pair", "", {Insert(0, "X")}, "X"},
    {"the last moved to the top", "A B C D E", {Move({4}, 0)}, "E A B C D"},
    {"the first moved to the end", "A B C D E", {Move({0}, 5)}, "B C D E A"},
    {"two apart moved to the top, together", "A B C D E", {Move({3, 1}, 0)}, "B D A C E"},
    {"moved before one of those moved", "A B C D E", {Move({1, 3}, 3)}, "A C B D E"},
    {"one up", "A B C D E", {Up({2})}, "A C B D E"},
    {"the last up", "A B C D E", {Up({4})}, "A B C E D"},
    {"two down", "A B C D E", {Down({1, 2})}, "A D B C E"},
    {"the first down", "A B C", {Down({0})}, "B A C"},
    {"up and down again", "A B C D", {Up({2}), Down({1})}, "A B C D"},
    {"pasted in the middle", "A B C", {Paste(1, "X Y")}, "A X Y B C"},
    {"pasted names made unique", "A B C", {Paste(0, "A B A_2")}, "A_2=A B_2=B A_2_2=A_2 A B C"},
    {"pasted at the end", "A B", {Paste(2, "B C")}, "A B B_2=B C"},
    {"a sequence of every kind", "A B C D E",
     {Delete({0}), Insert(2, "X"), Move({3}, 0), Paste(5, "B"), Up({5}), Down({0, 1})},
     "C D B X B_2=B E"},
};

// Two code lines with no offset line to match, so a gap shifts later code lines by two and leaves
// the offset list with one line for each glyph.
const std::vector<std::string> kHandLines = {"; hand-edited", "        ORG 0x100"};

// Offsets from 0, past a byte's table (three hex digits from 256 on), where the decimal
// numbers grow a digit, and below 0.
const std::int32_t kStarts[] = {0, 250, 99'990, -12};

// Runs every sequence from every start. After each step it checks the sizes the plan foretold and
// the reader, at the end the full text and the running offset, and then takes all the steps back.
TEST(GlyphEditsTest, EverySequenceGivesThePairGeneratingTheNewOrderFromNothingWrites)
{
    // Alone, and followed by hand-edited lines and glyphs numbered anew after them, which stay.
    for (const bool linesAfter : {false, true}) {
        for (const std::int32_t start : kStarts) {
            for (const SequenceCase& sequence : kSequences) {
                if (linesAfter && sequence.glyphs.empty())
                    continue;  // nothing goes before lines that open the listing
                SCOPED_TRACE(std::string(sequence.label) + " from " + std::to_string(start) +
                             (linesAfter ? ", lines after them" : ""));
                // Builds the listing before and the expected one after from the same trailing
                // pieces, so a change to the bytes of the hand-edited lines or of M and N makes
                // the comparison fail.
                const auto pieces = [&](const std::string& glyphs) {
                    std::vector<Piece> all = {Numbered(glyphs, start)};
                    if (linesAfter) {
                        all.push_back(Gap(kHandLines));
                        // 1000 must not be where the edited run ends, or the numbering would go on
                        // across the hand-edited lines and edits that shift it would be refused. A
                        // start of 985 with three glyphs would do that, as 985 + 3 * 5 = 1000.
                        all.push_back(Numbered("M N", 1000));
                    }
                    return all;
                };
                Pair pair(pieces(sequence.glyphs));
                const Text codeBefore = pair.code.GetText();
                const Text offsetsBefore = pair.offsets.GetText();
                const auto count = static_cast<std::int32_t>(Glyphs(sequence.glyphs).size());
                // The offset the next glyph at the end would get. M and N take 1000 to 1009, hence
                // 1010; without them it is the start plus five for each glyph. For an empty pair
                // it is the start itself, and the only thing that tells the plan where to number
                // from.
                std::int32_t running = linesAfter ? 1010 : AdvanceOffset(start, 5 * count);
                Text lastName = linesAfter ? "N" : (count == 0 ? Text() : Glyphs(sequence.glyphs).back().name);
                std::vector<GlyphEdit> undoing;
                for (const Op& op : sequence.ops) {
                    // With lines after the glyphs, an index equal to the number of glyphs names
                    // the hand-edited lines, so "at the end" then means in front of them. The
                    // expected order is the same either way.
                    GlyphEditPlan plan = PlanOf(pair, op, running);
                    ASSERT_FALSE(plan.Refused()) << plan.refusal;
                    // Copied because the plan's own edit is moved into ApplyGlyphEdit below, while
                    // its foretold sizes are needed after that.
                    const GlyphEdit edit = *plan.edit;
                    EXPECT_TRUE(edit.FitsListingLimits());
                    // An edit that does not reach the last glyph carries no running offset, and
                    // the earlier values stay in force. One that carries an offset must carry the
                    // last name too: value() throws without it.
                    if (edit.runningOffset) {
                        running = *edit.runningOffset;
                        lastName = edit.lastGlyphName.value();
                    }
                    // Kept in the order made. Each undoing edit fits only the state its own step
                    // left, which is why the loop further down walks them from the last to the
                    // first.
                    undoing.push_back(ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit)));
                    // The sizes the plan foretold.
                    EXPECT_EQ(pair.code.Count(), edit.codeLines);
                    EXPECT_EQ(TextSize(pair.code), edit.codeBytes);
                    EXPECT_EQ(pair.offsets.Count(), edit.offsetLines);
                    EXPECT_EQ(TextSize(pair.offsets), edit.offsetBytes);
                    ExpectReaderFollows(pair);
                }
                const test::PairLines expected = Generated(pieces(sequence.expected));
                EXPECT_EQ(pair.code.GetText(), TextOf(expected.code));
                EXPECT_EQ(pair.offsets.GetText(), TextOf(expected.offsets));
                // The running offset follows the last glyph.
                const std::vector<GlyphContent> left = Glyphs(sequence.expected);
                // With M and N behind, no sequence reaches the last glyph, so the running offset
                // and name must come through unchanged.
                EXPECT_EQ(running, linesAfter ? 1010 : AdvanceOffset(start, 5 * static_cast<std::int32_t>(left.size())));
                EXPECT_EQ(lastName, linesAfter ? "N" : (left.empty() ? Text() : left.back().name));

                // Each edit's undoing edit takes it back, byte for byte.
                for (auto edit = undoing.rbegin(); edit != undoing.rend(); ++edit)
                    ApplyGlyphEdit(pair.code, pair.offsets, std::move(*edit), UndoPlan::Drop);
                EXPECT_EQ(pair.code.GetText(), codeBefore);
                EXPECT_EQ(pair.offsets.GetText(), offsetsBefore);
                ExpectReaderFollows(pair);
            }
        }
    }
}

// A plan that would change nothing is still a plan, not a refusal: it holds an empty edit with no
// running offset, so a caller has nothing to update.
TEST(GlyphEditsTest, MovesToWhereTheGlyphsAlreadyAreChangeNothing)
{
    Pair pair({Numbered("A B C", 0)});
    // Glyph 1 stays put both when placed before itself and when placed before its follower at 2,
    // and the last glyph stays when placed at the end. Glyphs at the top cannot go up, nor the
    // last one down, and an empty paste adds nothing.
    const std::vector<GlyphEditPlan> plans = {
        PlanMoveGlyphs(pair.reader, pair.offsets, std::vector<std::size_t>{1}, 1),
        PlanMoveGlyphs(pair.reader, pair.offsets, std::vector<std::size_t>{1}, 2),
        PlanMoveGlyphs(pair.reader, pair.offsets, std::vector<std::size_t>{2}, 3),
        PlanMoveGlyphsUp(pair.reader, pair.offsets, std::vector<std::size_t>{0, 1}),
        PlanMoveGlyphsDown(pair.reader, pair.offsets, std::vector<std::size_t>{2}),
        PlanPasteGlyphs(pair.reader, pair.offsets, 1, {}, 15),
    };
    for (const GlyphEditPlan& plan : plans) {
        ASSERT_FALSE(plan.Refused());
        EXPECT_TRUE(plan.edit->Empty());
        EXPECT_FALSE(plan.edit->runningOffset);
    }
}

// An edit of a listing whose numbering is not one unbroken run. Pieces give the start of each run,
// so the expected pieces say which numbers must stay as well as which glyphs.
struct GapCase {
    const char* label;
    std::vector<Piece> pair;
    Op op;
    std::vector<Piece> expected;  // empty: refused with the notice
    std::string notice;
};

// In the listings called anew and across, the parts are A, B and C at 0 to 2, the hand-edited
// lines at 3, and D and E at 4 and 5. Up({4}) thus swaps D with the lines, and Insert(4) puts a
// glyph right behind them.
std::vector<GapCase> GapCases()
{
    // Numbering that starts anew after the hand-edited lines, and numbering that goes on across them.
    const std::vector<Piece> anew = {Numbered("A B C", 0), Gap(kHandLines), Numbered("D E", 256)};
    // Three glyphs of five bytes end at 15, where D starts, so this numbering runs on past the
    // lines. Deleting B would make D start at 10, which is refused; moving C to the top leaves the
    // run ending at 15, which is allowed.
    const std::vector<Piece> across = {Numbered("A B C", 0), Gap(kHandLines), Numbered("D E", 15)};
    const std::string acrossNotice = said::AcrossGap(22);
    return {
        {"deleted before lines after which the numbering starts anew", anew, Delete({1}),
         {Numbered("A C", 0), Gap(kHandLines), Numbered("D E", 256)}, ""},
        {"moved up over the lines", anew, Up({4}), {Numbered("A B C D", 0), Gap(kHandLines), Numbered("E", 256)}, ""},
        {"moved down over the lines", anew, Down({2}), {Numbered("A B", 0), Gap(kHandLines), Numbered("C D E", 256)}, ""},
        {"inserted before the lines", anew, Insert(3, "X"), {Numbered("A B C X", 0), Gap(kHandLines), Numbered("D E", 256)}, ""},
        {"inserted after the lines", anew, Insert(4, "X"), {Numbered("A B C", 0), Gap(kHandLines), Numbered("X D E", 256)}, ""},
        {"moved to the end", anew, Move({0}, 6), {Numbered("B C", 0), Gap(kHandLines), Numbered("D E A", 256)}, ""},
        {"deleted before lines the numbering goes on across", across, Delete({1}), {}, acrossNotice},
        {"inserted before them", across, Insert(0, "X"), {}, acrossNotice},
        {"moved over them", across, Up({4}), {}, acrossNotice},
        {"moved within the glyphs before them", across, Move({2}, 0),
         {Numbered("C A B", 0), Gap(kHandLines), Numbered("D E", 15)}, ""},
        {"deleted after them", across, Delete({4}), {Numbered("A B C", 0), Gap(kHandLines), Numbered("E", 15)}, ""},
        {"a selection holding the lines", anew, Delete({2, 3}), {}, std::string(said::kSelectionHasGap)},
        {"moved before lines that open the listing", {Gap(kHandLines), Numbered("A B", 0)}, Move({2}, 0), {},
         std::string(said::kBeforeLeadingGap)},
        {"deleted before an offset typed into the field", {Numbered("A B", 0), Numbered("C D", 100)}, Delete({0}),
         {Numbered("B", 0), Numbered("C D", 100)}, ""},
        {"inserted before it", {Numbered("A B", 0), Numbered("C D", 100)}, Insert(2, "X"),
         {Numbered("A B", 0), Numbered("X C D", 100)}, ""},
        {"moved over it", {Numbered("A B", 0), Numbered("C D", 100)}, Up({2}), {Numbered("A C B", 0), Numbered("D", 100)}, ""},
        // Many lines at once: the lines after them are rewritten in place, the listing grows at its end.
        {"many deleted before the lines", {Numbered("A B C D E F", 0), Gap(kHandLines), Numbered("G H", 256)},
         Delete({0, 1, 2, 3, 4}), {Numbered("F", 0), Gap(kHandLines), Numbered("G H", 256)}, ""},
        {"many pasted before the lines", anew, Paste(0, "Q R S T U"),
         {Numbered("Q R S T U A B C", 0), Gap(kHandLines), Numbered("D E", 256)}, ""},
        {"moved down over it", {Numbered("A B", 0), Numbered("C D", 100)}, Down({1}),
         {Numbered("A", 0), Numbered("C B D", 100)}, ""},
        {"deleted on both sides of it", {Numbered("A B", 0), Numbered("C D", 100)}, Delete({1, 2}),
         {Numbered("A", 0), Numbered("D", 100)}, ""},
        {"inserted after lines that open the listing", {Gap(kHandLines), Numbered("A B", 0)}, Insert(1, "X"),
         {Gap(kHandLines), Numbered("X A B", 0)}, ""},
        {"the lines end the listing", {Numbered("A B C", 0), Gap(kHandLines)}, Delete({0}),
         {Numbered("B C", 0), Gap(kHandLines)}, ""},
    };
}

// A start offset belongs to its place in the listing, not to a glyph. With A B from 0 and C D from
// 100, moving B down gives A at 0, C at 100, B at 105 and D at 110.
TEST(GlyphEditsTest, LinesThatAreNotGlyphsStayWhereTheyStandOrTheChangeIsRefusedWithWhy)
{
    for (const GapCase& gap : GapCases()) {
        SCOPED_TRACE(gap.label);
        Pair pair(gap.pair);
        const Text codeBefore = pair.code.GetText();
        const Text offsetsBefore = pair.offsets.GetText();
        // No case inserts behind the last glyph of a listing, so a running offset of 0 will do.
        GlyphEditPlan plan = PlanOf(pair, gap.op, 0);
        if (gap.expected.empty()) {
            ASSERT_TRUE(plan.Refused());
            EXPECT_EQ(plan.refusal, gap.notice);
            EXPECT_TRUE(pair.code.GetText() == codeBefore);
            EXPECT_TRUE(pair.offsets.GetText() == offsetsBefore);
            continue;
        }
        ASSERT_FALSE(plan.Refused()) << plan.refusal;
        GlyphEdit undoing = ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit));
        const test::PairLines expected = Generated(gap.expected);
        EXPECT_EQ(pair.code.GetText(), TextOf(expected.code));
        EXPECT_EQ(pair.offsets.GetText(), TextOf(expected.offsets));
        ExpectReaderFollows(pair);
        // Runs on both sides of the lines changed at once are taken back together.
        ApplyGlyphEdit(pair.code, pair.offsets, std::move(undoing), UndoPlan::Drop);
        EXPECT_EQ(pair.code.GetText(), codeBefore);
        EXPECT_EQ(pair.offsets.GetText(), offsetsBefore);
    }
}

// When an edit reaches the end of the listing, the plan must give the offset and name the next
// glyph continues from, worked out from the listing, as PlanOf is handed 0 here.
TEST(GlyphEditsTest, TheRunningOffsetFollowsTheLastGlyphWhenTheChangeReachesIt)
{
    const struct {
        const char* label;
        std::vector<Piece> pair;
        Op op;
        // No value means the edit leaves the end alone, which differs from an offset of 0 or an
        // empty name. After the last run is deleted, A at 40 is the last glyph, giving 45. When no
        // glyph is left, the start of the deleted run, 40, stays with an empty name.
        std::optional<std::int32_t> running;
        std::optional<Text> lastName;
    } cases[] = {
        {"the last run deleted after lines", {Numbered("A", 40), Gap(kHandLines), Numbered("B C", 100)},
         Delete({2, 3}), 45, "A"},
        {"every glyph deleted after lines", {Gap(kHandLines), Numbered("A B", 40)}, Delete({1, 2}), 40, ""},
        {"the last glyph moved up", {Numbered("A B C", 0)}, Up({2}), 15, "B"},
        {"a glyph moved before an offset typed", {Numbered("A B", 0), Numbered("C", 100)}, Down({0}), std::nullopt,
         std::nullopt},
        {"deleted before lines at the end", {Numbered("A B", 0), Gap(kHandLines)}, Delete({1}), 5, "A"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        Pair pair(each.pair);
        const GlyphEditPlan plan = PlanOf(pair, each.op, 0);
        ASSERT_FALSE(plan.Refused()) << plan.refusal;
        EXPECT_EQ(plan.edit->runningOffset, each.running);
        EXPECT_EQ(plan.edit->lastGlyphName, each.lastName);
    }
}

// An edit rewrites an offset line only if that line is the one generated for the glyph; otherwise
// it refuses and a hand-made change is kept.
TEST(GlyphEditsTest, AGlyphWhoseOffsetLineIsMissingOrDiffersIsNotTouched)
{
    Pair pair({Numbered("A B C", 0)});
    // Removes the offset line of C. Deleting A renumbers B and C, so the plan comes upon the
    // missing line at C, and the notice counts from 1, hence 3.
    pair.offsets.RemoveAt(2);
    GlyphEditPlan plan = PlanDeleteGlyphs(pair.reader, pair.offsets, std::vector<std::size_t>{0});
    ASSERT_TRUE(plan.Refused());
    EXPECT_EQ(plan.refusal, said::OffsetLineMissing(3, 3));

    Pair edited({Numbered("A B C", 0)});
    // The start of this line is in the generated form and only its tail differs, so a check of the
    // beginning alone would take it for the line of B and lose the tail.
    edited.offsets.ReplaceLines(1, {"OFFSET_B   EQU   0x05  ;5 ; by hand"});
    plan = PlanMoveGlyphsDown(edited.reader, edited.offsets, std::vector<std::size_t>{0});
    ASSERT_TRUE(plan.Refused());
    EXPECT_EQ(plan.refusal, said::OffsetLineMissing(2, 2));
    // Away from the glyph, the change is made.
    plan = PlanDeleteGlyphs(edited.reader, edited.offsets, std::vector<std::size_t>{2});
    EXPECT_FALSE(plan.Refused()) << plan.refusal;
}

// A name is refused when it is empty or equals the name of a direct neighbour. A may go in at 2,
// between B and C, though an A stands further up, but not at 1, right behind that A. Pasting
// differs: it renames and refuses nothing for a repeated name.
TEST(GlyphEditsTest, AnInsertedNameIsRefusedAsGenerujRefusesIt)
{
    Pair pair({Numbered("A B C", 0)});
    const struct {
        std::size_t before;
        std::string name;
        std::string_view notice;  // empty: planned
    } cases[] = {
        {1, "", notices::kEmptyName}, {1, "A", notices::kRepeatedName}, {1, "B", notices::kRepeatedName},
        {3, "C", notices::kRepeatedName}, {2, "A", ""}, {0, "C", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name + " before " + std::to_string(each.before));
        const GlyphEditPlan plan =
            PlanInsertGlyph(pair.reader, pair.offsets, each.before, {each.name, test::BytesFor("X")}, 15);
        EXPECT_EQ(plan.Refused(), !each.notice.empty());
        EXPECT_EQ(plan.refusal, Text(each.notice));
    }
}

// Tells the lines each change reaches.
struct ChangeRecorder : LineListObserver {
    void LinesAppended(std::size_t first) override { events.push_back("appended from " + std::to_string(first)); }
    void LineRemoved(std::size_t index) override { events.push_back("removed " + std::to_string(index)); }
    void LinesReplaced() override { events.push_back("replaced"); }
    void LinesRewritten() override { events.push_back("rewritten"); }
    void LinesInserted(std::size_t first, std::size_t count) override
    {
        events.push_back("inserted " + std::to_string(count) + " at " + std::to_string(first));
    }
    void LinesChanged(std::size_t first, std::size_t count) override
    {
        events.push_back("changed " + std::to_string(count) + " at " + std::to_string(first));
    }
    // Events in the order they came, as text, so a test pins the kind, place and order of the
    // changes in one comparison.
    std::vector<std::string> events;
};

TEST(GlyphEditsTest, TheListingsAreToldOnlyOfTheLinesThatChange)
{
    const struct {
        const char* label;
        Op op;
        std::vector<std::string> code;
        std::vector<std::string> offsets;
    } cases[] = {
        {"the last deleted", Delete({9}),
         {"removed 69", "removed 68", "removed 67", "removed 66", "removed 65", "removed 64", "removed 63"},
         {"removed 9"}},
        // Header and data lines of both glyphs; the separator that ends them stays.
        {"the last moved up", Up({9}), {"changed 13 at 56"}, {"changed 2 at 8"}},
        {"one inserted before the last", Insert(9, "X"), {"changed 7 at 63", "appended from 70"},
         {"changed 1 at 9", "appended from 10"}},
        {"two in the middle swapped", Down({4}), {"changed 13 at 28"}, {"changed 2 at 4"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        Pair pair({Numbered("A B C D E F G H I J", 0)});
        ChangeRecorder code;
        ChangeRecorder offsets;
        pair.code.AddObserver(&code);
        pair.offsets.AddObserver(&offsets);
        // 50 is where ten glyphs numbered from 0 end.
        GlyphEditPlan plan = PlanOf(pair, each.op, 50);
        ASSERT_FALSE(plan.Refused());
        ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit));
        EXPECT_EQ(code.events, each.code);
        EXPECT_EQ(offsets.events, each.offsets);
        // The recorders are declared after the pair and so destroyed before it; they are taken off
        // first, so the listings are not left holding their addresses.
        pair.code.RemoveObserver(&code);
        pair.offsets.RemoveObserver(&offsets);
    }
}

// The journals record the line changes themselves, apart from the undoing edit, so both lists must
// come back through Undo alone. The start of 250 puts the third glyph at 260, so renumbering also
// changes the number of hex digits.
TEST(GlyphEditsTest, TheJournalOfAStepTakesAnEditBackAndMakesItAgain)
{
    for (const Op& op : {Delete({0, 5}), Move({8, 9}, 1), Paste(3, "Q R S T U V W"), Delete({1, 2, 3, 4, 5, 6, 7})}) {
        Pair pair({Numbered("A B C D E F G H I J", 250), Gap(kHandLines), Numbered("K L", 0)});
        const Text codeBefore = pair.code.GetText();
        const Text offsetsBefore = pair.offsets.GetText();
        // Each list needs a journal of its own, made before the edit, as an edit changes both
        // lists.
        ListingJournal codeJournal(pair.code);
        ListingJournal offsetJournal(pair.offsets);
        GlyphEditPlan plan = PlanOf(pair, op, 300);
        ASSERT_FALSE(plan.Refused());
        ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit), UndoPlan::Drop);
        const Text codeAfter = pair.code.GetText();
        const Text offsetsAfter = pair.offsets.GetText();
        ASSERT_TRUE(codeJournal.Complete());
        offsetJournal.Undo();
        codeJournal.Undo();
        EXPECT_EQ(pair.code.GetText(), codeBefore);
        EXPECT_EQ(pair.offsets.GetText(), offsetsBefore);
        // The reader gets no call of its own here: it has to follow the changes Undo and Redo make
        // to the code list.
        ExpectReaderFollows(pair);
        codeJournal.Redo();
        offsetJournal.Redo();
        EXPECT_EQ(pair.code.GetText(), codeAfter);
        EXPECT_EQ(pair.offsets.GetText(), offsetsAfter);
        ExpectReaderFollows(pair);
    }
}

// Ten glyphs become five and then eleven, so the lines behind them move both up and down while
// keeping their bytes and breaks.
TEST(GlyphEditsTest, LinesEndsAndHandEditedLinesAfterTheChangeKeepTheirBytes)
{
    // A pair loaded from files: a hand-edited line of the code file ends in a lone LF, the
    // offset file's last line has no break. Many lines removed and inserted before the lone LF
    // go one by one, so that it stays with its line.
    const test::PairLines lines = Generated({Numbered("A B C D E F G H I J", 0), Gap({"; by hand"})});
    Pair pair({});
    // Cutting the last CR LF and adding a lone LF gives "; by hand" a break unlike that of the
    // other lines.
    pair.code.SetText(TextOf(lines.code).substr(0, TextOf(lines.code).size() - 2) + "\n; more\r\n");
    const Text offsets = TextOf(lines.offsets);
    pair.offsets.SetText(offsets.substr(0, offsets.size() - 2));
    for (const Op& op : {Delete({0, 1, 2, 3, 4}), Paste(0, "Q R S T U V")}) {
        GlyphEditPlan plan = PlanOf(pair, op, 0);
        ASSERT_FALSE(plan.Refused()) << plan.refusal;
        ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit), UndoPlan::Drop);
    }
    const test::PairLines expected = Generated({Numbered("Q R S T U V F G H I J", 0)});
    EXPECT_EQ(pair.code.GetText(), TextOf(expected.code) + "; by hand\r\n; more\r\n");
    // GetText writes CR LF after this line too, so the text comparison cannot show whether the
    // lone LF was kept. The flag of the last line but one has to be asked for.
    EXPECT_TRUE(pair.code.HasForeignBreak(pair.code.Count() - 2));
    const Text expectedOffsets = TextOf(expected.offsets);
    EXPECT_EQ(pair.offsets.GetText(), expectedOffsets.substr(0, expectedOffsets.size() - 2));
    ExpectReaderFollows(pair);
}

// n glyphs named G0, G1, ... as a glyph list of the test listings.
std::string ManyGlyphs(int first, int end, const std::string& extra = "")
{
    // The range leaves out end: ManyGlyphs(1, 3, "G0") gives "G1 G2 G0". A space follows each
    // numbered name, so extra can be joined on directly.
    std::string glyphs;
    for (int glyph = first; glyph < end; ++glyph)
        glyphs += "G" + std::to_string(glyph) + " ";
    return glyphs + extra;
}

// The counterpart of the test of single line events: when most of a long listing is renumbered,
// one replacement must do the work of thousands of line changes, with the same text as its result.
// Deleting glyph 100 of 1000 still shifts 899 glyphs.
TEST(GlyphEditsTest, AChangeOfMostOfALongListingReplacesItWholeAndStillWritesWhatGeneratingWrites)
{
    const struct {
        const char* label;
        Op op;
        std::string expected;
    } cases[] = {
        {"the first deleted", Delete({0}), ManyGlyphs(1, 1000)},
        {"one inserted before the first", Insert(0, "X"), "X " + ManyGlyphs(0, 1000)},
        {"one deleted a tenth in", Delete({100}), ManyGlyphs(0, 100) + ManyGlyphs(101, 1000)},
        {"many pasted at the top", Paste(0, ManyGlyphs(0, 600)),
         [] {
             std::string glyphs;
             for (int glyph = 0; glyph < 600; ++glyph)
                 glyphs += "G" + std::to_string(glyph) + "_2=G" + std::to_string(glyph) + " ";
             return glyphs + ManyGlyphs(0, 1000);
         }()},
        {"the first moved to the end", Move({0}, 1000), ManyGlyphs(1, 1000, "G0")},
    };
    for (const bool lastLineBroken : {true, false}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(each.label) + (lastLineBroken ? "" : ", the last lines unbroken"));
            Pair pair({Numbered(ManyGlyphs(0, 1000), 250)});
            if (!lastLineBroken) {
                const Text code = pair.code.GetText();
                const Text offsets = pair.offsets.GetText();
                // Drops the final CR LF. A whole replacement must carry this over and not give the
                // last line a break it did not have.
                pair.code.SetText(code.substr(0, code.size() - 2));
                pair.offsets.SetText(offsets.substr(0, offsets.size() - 2));
            }
            // Taken after the final break was cut, so undoing has to restore the unbroken last
            // line as well.
            const Text codeBefore = pair.code.GetText();
            const Text offsetsBefore = pair.offsets.GetText();
            ChangeRecorder told;
            pair.code.AddObserver(&told);
            // Watches only the code list. The offset list therefore stays in its changed state
            // until the undoing edit is applied at the end.
            ListingJournal journal(pair.code);
            GlyphEditPlan plan = PlanOf(pair, each.op, 0);
            ASSERT_FALSE(plan.Refused()) << plan.refusal;
            GlyphEdit undoing = ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit));
            journal.Stop();
            pair.code.RemoveObserver(&told);
            // One whole replacement, told as the same lines rewritten: the views stay where they are.
            EXPECT_EQ(told.events, std::vector<std::string>{"rewritten"});

            const test::PairLines expected = Generated({Numbered(each.expected, 250)});
            const auto cut = [&](Text text) { return lastLineBroken ? text : text.substr(0, text.size() - 2); };
            // EXPECT_TRUE prints only the expression when it fails, where EXPECT_EQ would print
            // both texts of about 7000 lines.
            EXPECT_TRUE(pair.code.GetText() == cut(TextOf(expected.code)));
            EXPECT_TRUE(pair.offsets.GetText() == cut(TextOf(expected.offsets)));
            EXPECT_EQ(pair.code.LastLineBroken(), lastLineBroken);
            ExpectReaderFollows(pair);

            // The history's journal takes it back and makes it again; the undoing edit takes it back.
            const Text codeAfter = pair.code.GetText();
            told.events.clear();
            pair.code.AddObserver(&told);
            journal.Undo();
            EXPECT_TRUE(pair.code.GetText() == codeBefore);
            journal.Redo();
            EXPECT_TRUE(pair.code.GetText() == codeAfter);
            pair.code.RemoveObserver(&told);
            EXPECT_EQ(told.events, (std::vector<std::string>{"rewritten", "rewritten"})) << "taken back and made again";
            // The undoing edit fits the pair as changed, so it can run only now that Redo has
            // brought the code list back to that state. Unlike the journal, it restores both
            // lists.
            ApplyGlyphEdit(pair.code, pair.offsets, std::move(undoing), UndoPlan::Drop);
            EXPECT_TRUE(pair.code.GetText() == codeBefore);
            EXPECT_TRUE(pair.offsets.GetText() == offsetsBefore);
            ExpectReaderFollows(pair);
        }
    }
}

// Deletes the first glyph; how often the code listing was replaced as a whole on the way.
long WholeReplacementsOfDeletingTheFirstGlyph(Pair& pair)
{
    ChangeRecorder told;
    pair.code.AddObserver(&told);
    GlyphEditPlan plan = PlanDeleteGlyphs(pair.reader, pair.offsets, std::vector<std::size_t>{0});
    // ASSERT macros need a function that returns void, so a refusal is recorded here and the edit
    // is checked again before it is used.
    EXPECT_FALSE(plan.Refused()) << plan.refusal;
    if (plan.edit)
        ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit), UndoPlan::Drop);
    pair.code.RemoveObserver(&told);
    // Counts both kinds of whole change, so a result of 0 means that the listing was told only of
    // single lines or ranges.
    return std::count_if(told.events.begin(), told.events.end(),
                         [](const std::string& event) { return event == "replaced" || event == "rewritten"; });
}

// Deleting the first of 1000 glyphs would replace the listing whole, but a text joined with CR LF
// cannot carry the lone break, so the edit has to go line by line.
TEST(GlyphEditsTest, ALongListingWithALineOfALoneBreakIsChangedLineByLine)
{
    Pair pair({Numbered(ManyGlyphs(0, 1000), 0), Gap({"; by hand"})});
    pair.code.SetText(pair.code.GetText() + "; lone\n; last\r\n");
    EXPECT_EQ(WholeReplacementsOfDeletingTheFirstGlyph(pair), 0);
    // Asked for separately, as the text compared below reads the same with or without the lone
    // break.
    EXPECT_TRUE(pair.code.HasForeignBreak(pair.code.Count() - 2));
    const test::PairLines expected = Generated({Numbered(ManyGlyphs(1, 1000), 0), Gap({"; by hand", "; lone", "; last"})});
    EXPECT_TRUE(pair.code.GetText() == TextOf(expected.code));
    ExpectReaderFollows(pair);
}

TEST(GlyphEditsTest, ALongListingWithANameHoldingABreakIsChangedLineByLine)
{
    // Its text form would split the name's line in two: the listing is not replaced whole, and
    // the renumbered lines the whole replacement tried are still the ones written line by line.
    Pair pair({Numbered(ManyGlyphs(0, 1000), 0)});
    GlyphPattern pattern;
    // The name is added below with the offset 1000 * kBytesPerGlyph, right after the 1000 glyphs,
    // so it continues their run and deleting the first glyph must renumber it.
    pattern.SetCell(3, true);
    // Added as the generator adds them, not read from a text, which would split the name.
    const GeneratedGlyph broken = GenerateListingLines(pattern, "X\rY", 1000 * kBytesPerGlyph);
    for (const Text& line : broken.codeLines)
        pair.code.Append(line);
    pair.offsets.Append(broken.offsetLine);
    // Shows that the reader took the added lines as one more glyph in spite of the break in the
    // name; the deletion below depends on it.
    ASSERT_EQ(pair.reader.GlyphCount(), 1001u);
    EXPECT_EQ(WholeReplacementsOfDeletingTheFirstGlyph(pair), 0);
    test::PairLines expected = Generated({Numbered(ManyGlyphs(1, 1000), 0)});
    const GeneratedGlyph moved = GenerateListingLines(pattern, "X\rY", 999 * kBytesPerGlyph);
    expected.code.insert(expected.code.end(), moved.codeLines.begin(), moved.codeLines.end());
    expected.offsets.push_back(moved.offsetLine);
    // Compared line by line: joined into one text, a listing that had split the name's line could
    // not be told apart as surely.
    EXPECT_TRUE(LinesOf(pair.code) == expected.code);
    EXPECT_TRUE(LinesOf(pair.offsets) == expected.offsets);
    // The reader followed: a text read afresh would split the name, so its last part is asked.
    ASSERT_EQ(pair.reader.GlyphCount(), 1000u);
    const ListingPart& last = pair.reader.Part(pair.reader.PartCount() - 1);
    ASSERT_TRUE(last.glyph.has_value());
    EXPECT_EQ(last.glyph->name, "X\rY");
    EXPECT_EQ(last.glyph->offset, 999 * kBytesPerGlyph);
}

// The placed lines are indexes into the code list after the edit, so they have to count both the
// lines that left and those that moved in.
TEST(GlyphEditsTest, PlacedLinesNameTheInsertedAndMovedGlyphsAfterTheChange)
{
    Pair pair({Numbered("A B", 0), Gap(kHandLines), Numbered("C D E", 200)});
    GlyphEditPlan plan = PlanMoveGlyphs(pair.reader, pair.offsets, std::vector<std::size_t>{0, 4}, 6);
    ASSERT_FALSE(plan.Refused()) << plan.refusal;
    // Copied first, because applying the edit moves it out of the plan.
    const std::vector<std::size_t> placed = plan.edit->placedLines;
    ApplyGlyphEdit(pair.code, pair.offsets, std::move(*plan.edit));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(pair.code.Get(placed[0]), " ;znak A   offset = 210");
    EXPECT_EQ(pair.code.Get(placed[1]), " ;znak D   offset = 215");
    EXPECT_EQ(LinesOf(pair.code), Generated({Numbered("B", 0), Gap(kHandLines), Numbered("C E A D", 200)}).code);
}

// A glyph's lines numbered from another offset are what the generator writes for that offset:
// numbers that gain or lose digits inside the block or between the old and the new, negative
// ones, and those that wrap past the top of 32 bits as the generator's do.
TEST(GlyphRenumberingTest, ARenumberedBlockAndItsOffsetLineAreWhatTheGeneratorWritesForTheNewOffset)
{
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kBottom = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t from;
        std::int32_t to;
    } cases[] = {
        {0, 5},         {5, 0},         {99'995, 5},    {5, 99'995},    {7, 996},    {996, 7},
        {1000, 8},      {0, 99'999'996}, {-3, 10},      {10, -3},       {0, -100},   {0, kTop - 5},
        {0, kTop - 4},  {0, kTop - 2},  {kTop - 4, 0},  {0, kBottom},   {kBottom, 95},
    };
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    // The second name holds a byte above the ASCII range. Its escape ends at the underscore; a
    // letter from a to f or a digit there would be read as part of the escape.
    for (const std::string name : {"A", "dlh\xE9_meno_znaku"}) {
        for (const auto& [from, to] : cases) {
            const std::string where = name + " from " + std::to_string(from) + " to " + std::to_string(to);
            const GeneratedGlyph old = GenerateListingLines(pattern, name, from);
            LineList code;
            code.Assign(std::vector<Text>(old.codeLines.begin(), old.codeLines.end()), true);
            GlyphReader reader(code);
            ASSERT_EQ(reader.PartCount(), 1u) << where;
            ASSERT_TRUE(reader.Part(0).glyph.has_value()) << where;

            LineBatch lines;
            // A line already in the batch must stay as it was, with the block and the offset line
            // added behind it. This one also accounts for one of the two extra lines in the size
            // checked below.
            lines.push_back("before");
            AddRenumberedBlock(code, reader.Part(0), to, lines);
            AddOffsetLine(lines, name, to);
            const GeneratedGlyph wanted = GenerateListingLines(pattern, name, to);
            ASSERT_EQ(lines.size(), 2 + wanted.codeLines.size()) << where;
            EXPECT_EQ(lines[0], "before") << where;
            for (std::size_t i = 0; i < wanted.codeLines.size(); ++i)
                EXPECT_EQ(lines[1 + i], wanted.codeLines[i]) << where << ", line " << i;
            EXPECT_EQ(lines[1 + wanted.codeLines.size()], wanted.offsetLine) << where;
            // The text form holds each line followed by CR LF.
            Text text = "before\r\n";
            for (const Text& line : wanted.codeLines)
                text += line + "\r\n";
            text += wanted.offsetLine + "\r\n";
            EXPECT_EQ(lines.TextForm(), text) << where;

            EXPECT_TRUE(IsOffsetLineOf(wanted.offsetLine, name, to)) << where;
            // Neighbouring offsets must not match. A plain to - 1 would overflow for kBottom, one
            // of the offsets tried.
            EXPECT_FALSE(IsOffsetLineOf(wanted.offsetLine, name, AdvanceOffset(to, 1))) << where;
            EXPECT_FALSE(IsOffsetLineOf(wanted.offsetLine, name, AdvanceOffset(to, -1))) << where;
            // The name must match in full: one letter more or one fewer is refused. For "A" the
            // shorter name is the empty one.
            EXPECT_FALSE(IsOffsetLineOf(wanted.offsetLine, name + "X", to)) << where;
            EXPECT_FALSE(IsOffsetLineOf(wanted.offsetLine, name.substr(1), to)) << where;
        }
    }
}

// An EQU line is the glyph's only in the generator's own form.
TEST(GlyphRenumberingTest, AnOffsetLineInAnyOtherFormIsNotTheGlyphs)
{
    // The form accepted: upper-case hex of at least two digits with no further leading zeros, two
    // spaces, then the plain decimal number. 5 is 0x05, not 0x5 or 0x005, and 100000 is 0x186A0. A
    // negative offset shows its 32-bit two's complement, so -3 is 0xFFFFFFFD. Both numbers must
    // agree with the offset, and nothing may follow, not even a space.
    const struct {
        std::string line;
        std::int32_t offset;
        bool glyphs;
    } cases[] = {
        {"OFFSET_A   EQU   0x05  ;5", 5, true},
        {"OFFSET_A   EQU   0x00  ;0", 0, true},
        {"OFFSET_A   EQU   0x186A0  ;100000", 100'000, true},
        {"OFFSET_A   EQU   0xFFFFFFFD  ;-3", -3, true},
        {"OFFSET_A   EQU   0x80000000  ;-2147483648", std::numeric_limits<std::int32_t>::min(), true},
        {"OFFSET_A   EQU   0x5  ;5", 5, false},
        {"OFFSET_A   EQU   0x005  ;5", 5, false},
        {"OFFSET_A   EQU   0x0A  ;10", 10, true},
        {"OFFSET_A   EQU   0x0a  ;10", 10, false},
        {"OFFSET_A   EQU   0x0A  ;010", 10, false},
        {"OFFSET_A   EQU   0x0A  ;1", 10, false},
        {"OFFSET_A   EQU   0x0A  ;", 10, false},
        {"OFFSET_A   EQU   0x0A  ;10 ", 10, false},
        {"OFFSET_A   EQU   0x0A ;10", 10, false},
        {"OFFSET_A   EQU   0x0A", 10, false},
        {"OFFSET_A   EQU   0xFFFFFFFD  ;3", -3, false},
        {"OFFSET_A   EQU   0xFFFFFFFD  ;--3", -3, false},
        {"OFFSET_A   EQU   0x03  ;-3", 3, false},
        {"OFFSET_B   EQU   0x05  ;5", 5, false},
        {"OFFSET_A  EQU   0x05  ;5", 5, false},
        {"", 0, false},
    };
    for (const auto& [line, offset, glyphs] : cases)
        EXPECT_EQ(IsOffsetLineOf(line, "A", offset), glyphs) << line;
}

}  // namespace
}  // namespace pemra
