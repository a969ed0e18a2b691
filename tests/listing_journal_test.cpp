/*
 * Checks that a ListingJournal records the edits made to a LineList and can take them back with
 * Undo and make them again with Redo. Most tests follow one path: fill the list, attach the
 * journal, edit, stop the journal, then go back and forth and compare with copies taken before and
 * after. The order matters, because edits made before the journal is attached or after Stop are
 * not recorded. Others look at what a registered observer is told and at when the journal counts
 * as empty.
 */
#include "listing_journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pemra {
namespace {

using Lines = std::vector<std::string>;

// Copies the lines into strings of their own, so the result keeps its value while the list is
// edited further.
Lines LinesOf(const LineList& list)
{
    Lines lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.emplace_back(list.Get(i));
    return lines;
}

// Counts what a view would be told.
struct CountingObserver : LineListObserver {
    // Counts calls, not lines: an AppendAll of seven lines adds one here.
    void LinesAppended(std::size_t) override { ++appended; }
    void LineRemoved(std::size_t) override { ++removed; }
    void LinesReplaced() override { ++replaced; }
    int appended = 0;
    int removed = 0;
    int replaced = 0;
};

// A named edit sequence; edits runs on the list while the journal is recording.
struct JournalCase {
    std::string name;
    std::string start;  // the list's text before the edits
    std::function<void(LineList&)> edits;
};

TEST(ListingJournalTest, UndoBringsBackTheTextAndRedoMakesTheEditsAgainByteForByte)
{
    // Control and high bytes but no CR or LF, so this stays a single line.
    const std::string bytes = "\x8A\xE8\x9E\xA0\x01 \xFF";
    const JournalCase cases[] = {
        {"nothing", "a\r\n", [](LineList&) {}},
        {"one append", "a\r\n", [](LineList& l) { l.Append("b"); }},
        {"append to an unbroken last line", "a\r\nb", [](LineList& l) { l.Append("c"); }},
        {"several appended as one", "", [](LineList& l) { l.AppendAll(Lines{"x", "", " "}); }},
        {"removals from the end", "a\r\nb\r\nc\r\n",
         [](LineList& l) {
             // Going from the end keeps the second index valid: index 2 takes out c, then index 1
             // takes out b.
             l.RemoveAt(2);
             l.RemoveAt(1);
         }},
        {"a removal in the middle", "a\r\nb\r\nc\r\n", [](LineList& l) { l.RemoveAt(1); }},
        {"a removal past the end", "a\r\n", [](LineList& l) { l.RemoveAt(5); }},
        {"an insert", "a\r\nc\r\n", [](LineList& l) { l.Insert(1, "b"); }},
        {"cleared", "a\rb\nc", [](LineList& l) { l.Clear(); }},
        {"read from a text", "a\r\n", [&](LineList& l) { l.SetText(bytes + "\r\nz"); }},
        {"bytes of every kind removed", bytes + "\r\n" + bytes, [](LineList& l) { l.RemoveAt(0); }},
        {"mixed", "a\r\nb",
         [](LineList& l) {
             // From a, b the steps give a, b, c, then b, c, then x, y, then x, y, z, and finally
             // x, z. Undo has to pass back through the replaced text in the middle.
             l.Append("c");
             l.RemoveAt(0);
             l.SetText("x\r\ny\r\n");
             l.Append("z");
             l.RemoveAt(1);
         }},
    };
    for (const JournalCase& c : cases) {
        LineList list;
        list.SetText(c.start);
        // Read back from the list and not taken from c.start, so the comparison does not depend on
        // how GetText writes lone breaks such as those in "a\rb\nc".
        const std::string before = list.GetText();
        ListingJournal journal(list);
        c.edits(list);
        journal.Stop();
        const std::string after = list.GetText();
        const Lines afterLines = LinesOf(list);
        EXPECT_TRUE(journal.Complete()) << c.name;

        // The second round shows that neither Undo nor Redo uses up the record.
        for (int round = 0; round < 2; ++round) {
            journal.Undo();
            EXPECT_EQ(list.GetText(), before) << c.name << " round " << round;
            journal.Redo();
            EXPECT_EQ(list.GetText(), after) << c.name << " round " << round;
            EXPECT_EQ(LinesOf(list), afterLines) << c.name << " round " << round;
        }
    }
}

// Random edits of every kind, with random bytes: taking them back and making them again always
// gives the texts before and after byte for byte.
TEST(ListingJournalTest, RandomEditsComeBackByteForByte)
{
    // The fixed seed lets one build repeat the same edits on each run, so the round number in a
    // failure message is enough to find the case again.
    std::mt19937 random(12);
    const auto randomText = [&](int maxLength) {
        // The + 1 makes maxLength itself possible, and length 0 occurs too. The bytes cover 0 to
        // 255, so NUL, CR and LF can turn up inside a text.
        std::string text(random() % static_cast<unsigned>(maxLength + 1), '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        LineList list;
        list.SetText(randomText(40));
        const std::string before = list.GetText();
        const bool brokenBefore = list.LastLineBroken();
        ListingJournal journal(list);
        const int edits = 1 + static_cast<int>(random() % 12);
        for (int e = 0; e < edits; ++e) {
            // Runs from 0 to Count() inclusive. With three lines, 3 is the place after the last
            // line for Insert and an index past the end for RemoveAt.
            const std::size_t at = list.Empty() ? 0 : random() % (list.Count() + 1);
            switch (random() % 7) {
            case 0: list.Append(randomText(6)); break;
            case 1: list.AppendAll(Lines{randomText(4), randomText(4)}); break;
            case 2: list.RemoveAt(at); break;
            case 3: list.Insert(at, randomText(5)); break;
            case 4: list.SetText(randomText(30)); break;
            case 5: list.Assign(Lines{randomText(3)}, random() % 2 == 0); break;
            default: list.Clear(); break;
            }
        }
        journal.Stop();
        const std::string after = list.GetText();
        const Lines afterLines = LinesOf(list);
        ASSERT_TRUE(journal.Complete());
        // ASSERT leaves the test at the first mismatch, so later rounds do not bury it in further
        // messages.
        for (int pass = 0; pass < 2; ++pass) {
            journal.Undo();
            ASSERT_EQ(list.GetText(), before) << "round " << round;
            ASSERT_EQ(list.LastLineBroken(), brokenBefore) << "round " << round;
            journal.Redo();
            ASSERT_EQ(list.GetText(), after) << "round " << round;
            ASSERT_EQ(LinesOf(list), afterLines) << "round " << round;
        }
    }
}

TEST(ListingJournalTest, AStoppedJournalRecordsNothingMore)
{
    LineList list;
    ListingJournal journal(list);
    list.Append("a");
    journal.Stop();
    // Comes after Stop, so it is not recorded. Undo has to take out "a" at its recorded place;
    // removing whatever line is last would take "b" instead.
    list.Append("b");
    journal.Undo();
    EXPECT_EQ(LinesOf(list), (Lines{"b"})) << "only the recorded append is taken back";
}

TEST(ListingJournalTest, TakingBackAppendsRemovesSingleLinesTheViewsFollow)
{
    LineList list;
    list.SetText("a\r\n");
    CountingObserver view;
    // Registered after SetText, so the counts start with the edits below.
    list.AddObserver(&view);
    ListingJournal journal(list);
    list.AppendAll(Lines{"1", "2", "3", "4", "5", "6", "7"});
    list.Append("8");
    journal.Undo();
    // Seven lines from AppendAll and one from Append go back one at a time, which makes eight
    // calls.
    EXPECT_EQ(view.removed, 8);
    EXPECT_EQ(view.replaced, 0) << "no whole rebuild of the view";
    journal.Redo();
    // Two calls from the first edits and two from Redo, which repeats the seven lines as one
    // append.
    EXPECT_EQ(view.appended, 2 + 2);
    EXPECT_EQ(view.replaced, 0);
    // The list was given the address of view, and view is destroyed before list, so it is taken
    // off first.
    list.RemoveObserver(&view);
}

// Taking back a load gives back the listing as it was read, each line with the break it had:
// the lone CRs and LFs that a save turns into CR LF, and an unbroken last line.
TEST(ListingJournalTest, TakingBackALoadGivesBackEveryLineWithItsBreak)
{
    const auto breaks = [](const LineList& list) {
        std::vector<bool> foreign;
        for (std::size_t i = 0; i < list.Count(); ++i)
            foreign.push_back(list.HasForeignBreak(i));
        return foreign;
    };
    // In the first text a ends with a lone CR, b with a lone LF, c with CR LF and d with nothing.
    // Each start is paired with each loaded text, empty ones included.
    for (const std::string before : {"a\rb\nc\r\nd", "", "\n\n\r", "x\r\n"}) {
        for (const std::string loaded : {"1\n2\r\n3\r", "", "only\rline"}) {
            LineList list;
            list.SetText(before);
            // Lines, break kinds and the state of the last line are compared separately, since the
            // text with CR LF throughout would not show which break a line had.
            const Lines beforeLines = LinesOf(list);
            const std::vector<bool> beforeBreaks = breaks(list);
            const bool beforeBroken = list.LastLineBroken();
            ListingJournal journal(list);
            list.SetText(SplitText(std::string_view(loaded)));
            journal.Stop();
            const Lines afterLines = LinesOf(list);
            const std::vector<bool> afterBreaks = breaks(list);
            for (int round = 0; round < 2; ++round) {
                journal.Undo();
                EXPECT_EQ(LinesOf(list), beforeLines) << before << " " << loaded;
                EXPECT_EQ(breaks(list), beforeBreaks) << before << " " << loaded;
                EXPECT_EQ(list.LastLineBroken(), beforeBroken) << before << " " << loaded;
                journal.Redo();
                EXPECT_EQ(LinesOf(list), afterLines) << before << " " << loaded;
                EXPECT_EQ(breaks(list), afterBreaks) << before << " " << loaded;
            }
        }
    }
}

TEST(ListingJournalTest, EditsThatChangeNothingLeaveItEmpty)
{
    LineList list;
    list.Append("a");
    ListingJournal journal(list);
    // The list has one line, so index 1 is past the end: nothing is removed and nothing recorded.
    // Removing index 0 is a real edit and fills the journal.
    list.RemoveAt(1);
    EXPECT_TRUE(journal.Empty());
    list.RemoveAt(0);
    EXPECT_FALSE(journal.Empty());
}

}  // namespace
}  // namespace pemra
