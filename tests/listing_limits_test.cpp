/*
 * Checks the two limits on a listing, its number of lines and the size of its text, and the
 * bookkeeping behind them. The first tests hold the computed and the followed size to the real
 * length of the text form. The later ones fill a listing until a known number of glyphs fits
 * exactly, then generate one more. That glyph must bring a single notice and leave both listings,
 * the offset and the last name as they were.
 */
#include "editor_harness.h"
#include "listing_generator.h"
#include "listing_journal.h"
#include "listing_limits.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

namespace pemra {
namespace {

using test::EditorHarness;
using test::Texts;

TEST(ListingLimitsTest, TextSizeIsTheSizeOfTheTextForm)
{
    for (const char* text : {"", "a", "a\r\n", "a\nb", "a\rb\r\n\r\n", "\n\n\n", "x\r\ny"}) {
        LineList list;
        list.SetText(text);
        EXPECT_EQ(TextSize(list), list.GetText().size()) << text;
        list.Append("more");
        EXPECT_EQ(TextSize(list), list.GetText().size()) << text;
    }
}

TEST(ListingLimitsTest, TheFollowedSizeStaysTheTextFormsThroughEveryChangeAndUndo)
{
    LineList list;
    list.SetText("a\r\nbc");
    // The follower is built on a list that already holds text, and every check below asks this one
    // object again. A wrong count at any step would therefore carry on into the later ones.
    ListingSize size(list);
    const auto expectRight = [&](const char* after) {
        EXPECT_EQ(size.Of(list), list.GetText().size()) << after;
    };
    expectRight("start");
    ListingJournal journal(list);
    list.Append("def");
    expectRight("append to an unbroken last line");
    list.AppendAll(std::vector<Text>{"g", ""});
    expectRight("append of two");
    list.Insert(1, "inserted");
    expectRight("insert");
    list.RemoveAt(0);
    expectRight("removal");
    list.SetText("x\ny\n");
    expectRight("reading a text");
    list.Assign({"p", "q"}, false);
    expectRight("assigning");
    list.ReplaceLines(0, {"longer line", ""});
    expectRight("rewriting lines in place");
    // The higher index goes first, so that 0 still means the other line afterwards.
    list.RemoveAt(1);
    list.RemoveAt(0);
    expectRight("removing every line");
    journal.Undo();
    expectRight("taking every edit back");
    journal.Redo();
    expectRight("making them again");
    list.Clear();
    expectRight("clearing");
}

class GrowthTest : public testing::Test, protected EditorHarness {
protected:
    // Generates the lines without adding them, so the state stays as it is. The result holds for
    // the current offset only, because the offset's digits are part of the lines.
    std::size_t GlyphCodeBytes(const std::string& name) const
    {
        return AppendedSize(GenerateListingLines(state.Pattern(), name, state.CurrentOffset()).codeLines);
    }
};

TEST_F(GrowthTest, TheLastGlyphThatFitsTheLineLimitIsTakenTheNextRefused)
{
    // A glyph takes seven code lines, so 14 free lines are room for exactly two.
    state.CodeListing().SetText(std::string(kMaxListingLines - 14, '\n'));
    Generate(test::LetterA(), "A");
    Generate(test::LetterA(), "B");
    EXPECT_EQ(state.CodeListing().Count(), kMaxListingLines);
    EXPECT_TRUE(notices.empty());

    const Text code = state.CodeListing().GetText();
    const Text offsets = state.OffsetListing().GetText();
    Generate(test::LetterA(), "C");
    EXPECT_EQ(notices, Texts{std::string(notices::kListingLimit)});
    EXPECT_EQ(state.CodeListing().GetText(), code);
    EXPECT_EQ(state.OffsetListing().GetText(), offsets);
    // Two glyphs of five bytes each; the refused third must not move it on to 15.
    EXPECT_EQ(state.CurrentOffset(), 10);
    EXPECT_EQ(state.LastGlyphName(), "B") << "a refused glyph is not remembered";

    // Taking one back makes room for exactly one again.
    state.DeleteLastGlyph();
    Generate(test::LetterA(), "C");
    EXPECT_EQ(state.CodeListing().Count(), kMaxListingLines);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(GrowthTest, TheSizeLimitCountsEveryLineBreakAsCrLf)
{
    // One line, loaded with a lone LF: saved, it ends in CR LF.
    const std::size_t glyph = GlyphCodeBytes("A");
    const std::size_t room = 2 * glyph;
    // The x's and a two-byte break make the limit less room, so two glyphs end exactly on it. A
    // starts at offset 0 and B at 5, all their offsets have one digit, and both are as long as the
    // measured glyph.
    state.CodeListing().SetText(std::string(kMaxListingFileSize - room - 2, 'x') + "\n");
    Generate(test::LetterA(), "A");
    // If deleting did not lower the followed size, A would count twice here and B would be
    // refused.
    state.DeleteLastGlyph();
    Generate(test::LetterA(), "A");
    Generate(test::LetterA(), "B");
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(state.CodeListing().GetText().size(), kMaxListingFileSize);

    Generate(test::LetterA(), "C");
    EXPECT_EQ(notices, Texts{std::string(notices::kListingLimit)});
    EXPECT_EQ(state.CodeListing().GetText().size(), kMaxListingFileSize);
}

TEST_F(GrowthTest, ALongNameCanOverflowTheOffsetListingAlone)
{
    // With a 100-letter name the EQU line is 124 characters, too long for the 100 bytes left; with
    // "n" it is 25.
    state.OffsetListing().SetText(std::string(kMaxListingFileSize - 100, 'o'));
    const Text code = state.CodeListing().GetText();
    Generate(test::LetterA(), std::string(100, 'n'));
    EXPECT_EQ(notices, Texts{std::string(notices::kListingLimit)});
    EXPECT_EQ(state.CodeListing().GetText(), code);
    Generate(test::LetterA(), "n");
    EXPECT_EQ(notices.size(), 1u) << "a short name still fits";
}

TEST_F(GrowthTest, ARunOfGlyphsThatWouldPassTheLimitIsRefusedWhole)
{
    state.CodeListing().SetText(std::string(kMaxListingLines - 3 * GeneratedGlyph::kCodeLineCount, '\n'));
    std::vector<NamedGlyph> run;
    for (const char* name : {"A", "B", "C", "D"})
        run.push_back({name, test::LetterA()});
    EXPECT_FALSE(state.GenerateGlyphs(run));
    EXPECT_EQ(notices, Texts{std::string(notices::kListingLimit)});
    // The first three would have fitted, yet none of them may stay behind.
    EXPECT_EQ(state.CodeListing().Count(), kMaxListingLines - 21);
    EXPECT_TRUE(state.OffsetListing().Empty());
    EXPECT_EQ(state.CurrentOffset(), 0);

    run.pop_back();
    EXPECT_TRUE(state.GenerateGlyphs(run));
    EXPECT_EQ(state.CodeListing().Count(), kMaxListingLines);
    Generate(test::LetterA(), "D");
    EXPECT_EQ(notices.size(), 2u) << "and the size kept up to date refuses the next one";
}

}  // namespace
}  // namespace pemra
