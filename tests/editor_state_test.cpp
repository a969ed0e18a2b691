/*
 * Pins down how EditorState behaves when glyphs are generated and deleted and when offset text is
 * typed. The fixture's hooks count redraws, collect notices and write the offset into a text
 * field; changed text there runs ApplyOffsetText, so control goes from the state to the field and
 * back into the state. An accepted glyph adds seven code lines, one offset line and 5 to the
 * offset, which the expected numbers build on. The two table tests that check names and
 * announcements make a new editor for each row, so no row leans on the one before.
 */
#include "editor_harness.h"
#include "editor_state.h"
#include "test_patterns.h"
#include "worked_example.h"
#include "whole_number.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pemra {
namespace {

using test::EditorHarness;
using test::Texts;

// Protected inheritance lets a test body use state, offsetField, notices and errors by bare name.
// GoogleTest makes a new fixture for each test, so each starts at offset 0 with no redraws
// counted.
class EditorStateTest : public testing::Test, protected EditorHarness {
};

TEST_F(EditorStateTest, ResetEmptiesTheListingsAndClearsThePattern)
{
    state.GenerateGlyph("A");
    state.SetCell(3, true);
    // SetCell has already redrawn, so the count starts over and the 1 expected below is the
    // reset's own.
    redraws = 0;

    state.ResetEditor();

    EXPECT_EQ(state.CodeListing().Count(), 0u);
    EXPECT_EQ(state.OffsetListing().Count(), 0u);
    EXPECT_FALSE(state.Pattern().Cell(3));
    EXPECT_EQ(state.CurrentOffset(), 0);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(state.LastGlyphName(), "A");  // only the listings, cells and offset are reset
}

TEST_F(EditorStateTest, SetCellStoresOneCellAndRedraws)
{
    state.SetCell(12, true);
    EXPECT_TRUE(state.Pattern().Cell(12));
    // Cells run down a column, eight to a byte, lowest bit first: 12 = 1 * 8 + 4, so cell 12 is
    // bit 4 of column 1, 0x10.
    EXPECT_EQ(state.Pattern().ColumnByte(1), 0x10);
    EXPECT_EQ(redraws, 1);
    state.SetCell(12, false);
    EXPECT_EQ(state.Pattern().ColumnByte(1), 0x00);
    EXPECT_EQ(redraws, 2);
}

TEST_F(EditorStateTest, TheFirstGlyphIsGeneratedAtOffsetZero)
{
    const GlyphPattern a = test::LetterA();
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        state.SetCell(cell, a.Cell(cell));

    state.GenerateGlyph("A");

    EXPECT_EQ(Lines(state.OffsetListing()), (Texts{"OFFSET_A   EQU   0x00  ;0"}));
    EXPECT_EQ(Lines(state.CodeListing()), test::kLetterACodeLines);
    EXPECT_EQ(state.CurrentOffset(), 5);
    // The hook writes "5" into the field, which runs ApplyOffsetText("5") in turn; the offset has
    // to survive that round trip.
    EXPECT_EQ(offsetField, "5");
    EXPECT_EQ(state.LastGlyphName(), "A");
    EXPECT_TRUE(state.Pattern().Cell(1)) << "the drawing stays for the next glyph";
    EXPECT_TRUE(notices.empty());
}

struct NamingCase {
    std::string title;
    Texts actions;  // a name to generate, or "<delete>"
    Texts notices;
    Texts offsetLines;
};

TEST(EditorStateRulesTest, NameRules)
{
    const std::string repeated(notices::kRepeatedName);
    const std::string empty(notices::kEmptyName);
    // Only the last glyph's name counts as a repeat, so A, B, A passes. A delete takes the last
    // name back too, so the same name may follow it. Names are kept as typed: "A " shows its space
    // as a fourth one before EQU.
    const NamingCase cases[] = {
        {"empty name", {""}, {empty}, {}},
        {"A then A", {"A", "A"}, {repeated}, {"OFFSET_A   EQU   0x00  ;0"}},
        {"A, B, A", {"A", "B", "A"}, {},
         {"OFFSET_A   EQU   0x00  ;0", "OFFSET_B   EQU   0x05  ;5", "OFFSET_A   EQU   0x0A  ;10"}},
        {"Generate, Delete, Generate", {"A", "<delete>", "A"}, {}, {"OFFSET_A   EQU   0x00  ;0"}},
        {"case and spaces count", {"a", "A", "A ", " "}, {},
         {"OFFSET_a   EQU   0x00  ;0", "OFFSET_A   EQU   0x05  ;5", "OFFSET_A    EQU   0x0A  ;10",
          "OFFSET_    EQU   0x0F  ;15"}},
        {"empty after a glyph", {"A", ""}, {empty}, {"OFFSET_A   EQU   0x00  ;0"}},
    };
    for (const NamingCase& c : cases) {
        EditorHarness editor;
        for (const std::string& action : c.actions) {
            if (action == "<delete>")
                editor.state.DeleteLastGlyph();
            else
                editor.state.GenerateGlyph(action);
        }
        EXPECT_EQ(editor.notices, c.notices) << c.title;
        EXPECT_EQ(editor.Lines(editor.state.OffsetListing()), c.offsetLines) << c.title;
        EXPECT_EQ(editor.state.CodeListing().Count(), 7 * c.offsetLines.size()) << c.title;
        EXPECT_EQ(editor.state.CurrentOffset(), static_cast<std::int32_t>(5 * c.offsetLines.size())) << c.title;
    }
}

TEST_F(EditorStateTest, ARefusedNameChangesNothing)
{
    state.GenerateGlyph("A");
    const Text code = state.CodeListing().GetText();
    const Text offsets = state.OffsetListing().GetText();
    state.GenerateGlyph("A");
    state.GenerateGlyph("");
    EXPECT_EQ(state.CodeListing().GetText(), code);
    EXPECT_EQ(state.OffsetListing().GetText(), offsets);
    EXPECT_EQ(state.CurrentOffset(), 5);
    EXPECT_EQ(state.LastGlyphName(), "A");
    // Before :: the compiler looks up only namespaces, types and templates, so
    // notices::kRepeatedName finds the namespace although the harness has a member called notices.
    EXPECT_EQ(notices, (Texts{std::string(notices::kRepeatedName), std::string(notices::kEmptyName)}));
}

TEST_F(EditorStateTest, DeleteAtOffsetZeroDoesNothing)
{
    state.DeleteLastGlyph();
    EXPECT_EQ(state.CurrentOffset(), 0);
    EXPECT_EQ(offsetField, "0");
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorStateTest, DeleteAfterTypingThreeGoesBelowZero)
{
    state.GenerateGlyph("A");
    // Typing moves the offset but leaves the listings alone. The delete still finds an offset
    // above 0, so it removes the glyph's lines and subtracts 5: 3 - 5 = -2.
    WriteOffsetField("3");
    state.DeleteLastGlyph();
    EXPECT_EQ(state.CodeListing().Count(), 0u);
    EXPECT_EQ(state.OffsetListing().Count(), 0u);
    EXPECT_EQ(state.CurrentOffset(), -2);
    EXPECT_EQ(offsetField, "-2");
    EXPECT_EQ(state.LastGlyphName(), "");

    state.DeleteLastGlyph();  // at -2 nothing more goes
    EXPECT_EQ(state.CurrentOffset(), -2);
}

TEST_F(EditorStateTest, DeleteCountsFromTheTypedOffset)
{
    state.GenerateGlyph("A");
    state.GenerateGlyph("B");
    // The lines to remove are taken from the end of the listings, not looked up by offset: B goes
    // although the offset says 20, and 20 - 5 leaves 15.
    WriteOffsetField("20");
    state.DeleteLastGlyph();
    EXPECT_EQ(Lines(state.OffsetListing()), (Texts{"OFFSET_A   EQU   0x00  ;0"}));
    EXPECT_EQ(state.CodeListing().Count(), 7u);
    EXPECT_EQ(state.CodeListing().Get(0), " ;znak A   offset = 0");
    EXPECT_EQ(state.CurrentOffset(), 15);
    EXPECT_EQ(offsetField, "15");
}

TEST_F(EditorStateTest, DeleteRemovesOnlyWhatIsThere)
{
    // Two lines are fewer than a glyph's seven and the offset listing is empty, so the delete must
    // stop where a listing runs out. The offset of 5 gets it past the check at 0.
    state.CodeListing().SetText("one\r\ntwo\r\n");
    WriteOffsetField("5");
    state.DeleteLastGlyph();
    EXPECT_TRUE(state.CodeListing().Empty());
    EXPECT_TRUE(state.OffsetListing().Empty());
    EXPECT_EQ(state.CurrentOffset(), 0);
}

TEST_F(EditorStateTest, TheLimitWarningComesFrom260On)
{
    const std::string warning(notices::kOffsetLimit);
    struct Case {
        std::string text;
        bool warns;
    };
    // 0x104 is 260 and $103 is 259, so both sides of the limit are tried in hexadecimal too. -300
    // shows that the sign counts, not the size alone.
    const Case cases[] = {{"259", false}, {"260", true}, {"0x104", true}, {"1000", true}, {"-300", false}, {"$103", false}};
    for (const Case& c : cases) {
        notices.clear();
        WriteOffsetField(c.text);
        EXPECT_EQ(notices, c.warns ? Texts{warning} : Texts{}) << c.text;
        EXPECT_EQ(state.CurrentOffset(), ParseWholeNumber(c.text));
    }
}

TEST_F(EditorStateTest, GeneratingAt255EndsAt260WithTheWarning)
{
    WriteOffsetField("255");
    state.GenerateGlyph("A");
    EXPECT_EQ(state.CodeListing().Get(5), "        RETLW 0x00  ;259  0000 0000");
    EXPECT_EQ(state.CurrentOffset(), 260);
    EXPECT_EQ(offsetField, "260");
    EXPECT_EQ(notices, Texts{std::string(notices::kOffsetLimit)});
}

TEST_F(EditorStateTest, OffsetTextInEveryAcceptedForm)
{
    const std::pair<std::string, std::int32_t> cases[] = {{"$1F", 31}, {"0x1f", 31}, {" 12", 12}, {"-7", -7}};
    for (const auto& [text, value] : cases) {
        WriteOffsetField(text);
        EXPECT_EQ(state.CurrentOffset(), value) << text;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorStateTest, ABadOffsetTextIsAnErrorAndChangesNothing)
{
    // A good value first, so that an offset changed by a bad text would show. A trailing space is
    // refused although a leading one is accepted.
    WriteOffsetField("40");
    for (const std::string text : {"12 ", "1e2", ""}) {
        WriteOffsetField(text);
        EXPECT_EQ(state.CurrentOffset(), 40) << text;
    }
    EXPECT_EQ(errors, (Texts{"'12 ' is not a valid integer value", "'1e2' is not a valid integer value",
                             "'' is not a valid integer value"}));
    // Called past the harness's catch, to see the exception itself leave ApplyOffsetText.
    EXPECT_THROW(state.ApplyOffsetText("x"), ConversionError);
    EXPECT_EQ(state.CurrentOffset(), 40);
}

TEST_F(EditorStateTest, TheOffsetWrapsPastTheLargestValue)
{
    WriteOffsetField("2147483647");
    notices.clear();
    state.GenerateGlyph("W");
    // 2147483647 + 5 is 2147483652, which less 2^32 is -2147483644. The second byte is the first
    // to wrap, to -2147483648. The negative result is below the limit, so no warning follows.
    EXPECT_EQ(state.CurrentOffset(), -2147483644);
    EXPECT_EQ(offsetField, "-2147483644");
    EXPECT_EQ(state.CodeListing().Get(2), "        RETLW 0x00  ;-2147483648  0000 0000");
    EXPECT_TRUE(notices.empty());
}

TEST_F(EditorStateTest, GlyphsAreUnsavedFromTheirChangeUntilMarkedSaved)
{
    state.MarkListingsSaved();
    EXPECT_FALSE(state.HasUnsavedGlyphs());
    Generate(GlyphPattern{}, "A");
    EXPECT_TRUE(state.HasUnsavedGlyphs());
    state.MarkListingsSaved();
    EXPECT_FALSE(state.HasUnsavedGlyphs());
    // Another name, because a second A in a row would be refused and change nothing.
    Generate(GlyphPattern{}, "B");
    EXPECT_TRUE(state.HasUnsavedGlyphs());
    // Taking back a glyph is a change too: the listings no longer match the saved files.
    state.DeleteLastGlyph();
    state.DeleteLastGlyph();
    EXPECT_FALSE(state.HasUnsavedGlyphs()) << "emptied listings lose nothing";
}

// What each change of the state tells its value observers, which the name field, the status line
// and the recovery copy follow: each value that changed, once, and nothing for a value set to
// what it was.
struct AnnouncedCase {
    const char* title;
    std::function<void(EditorState&)> change;
    std::vector<EditorValue> announced;
};

TEST_F(EditorStateTest, EveryChangedValueIsAnnouncedOnce)
{
    using V = EditorValue;
    // Order counts in the comparison: a single glyph announces the name before the offset, a run
    // the offset first, and just once for its move from 5 to 15. Reset leaves the last name alone,
    // so it announces the offset only.
    const AnnouncedCase cases[] = {
        {"generate", [](EditorState& s) { s.GenerateGlyph("B"); }, {V::LastGlyphName, V::CurrentOffset}},
        {"a refused name", [](EditorState& s) { s.GenerateGlyph("A"); }, {}},
        {"delete", [](EditorState& s) { s.DeleteLastGlyph(); }, {V::CurrentOffset, V::LastGlyphName}},
        {"generate a run", [](EditorState& s) { s.GenerateGlyphs(std::vector<NamedGlyph>{{"B", {}}, {"C", {}}}); },
         {V::CurrentOffset, V::LastGlyphName}},
        {"typed offset", [](EditorState& s) { s.ApplyOffsetText("7"); }, {V::CurrentOffset}},
        {"the same offset typed", [](EditorState& s) { s.ApplyOffsetText("5"); }, {}},
        {"offset set", [](EditorState& s) { s.SetCurrentOffset(20); }, {V::CurrentOffset}},
        {"reset", [](EditorState& s) { s.ResetEditor(); }, {V::CurrentOffset}},
        {"last name set", [](EditorState& s) { s.SetLastGlyphName("Z"); }, {V::LastGlyphName}},
        {"the same last name", [](EditorState& s) { s.SetLastGlyphName("A"); }, {}},
        {"name typed", [](EditorState& s) { s.SetNameText(u"\u0158\u4E00"); }, {V::NameText}},
        {"the same name", [](EditorState& s) { s.SetNameText(u"A"); }, {}},
        {"a cell", [](EditorState& s) { s.SetCell(3, true); }, {}},
    };
    for (const AnnouncedCase& test : cases) {
        EditorState subject;
        subject.GenerateGlyph("A");
        subject.SetNameText(u"A");
        std::vector<EditorValue> announced;
        // Added after the setup, so that only what the row's own change announces is recorded.
        subject.AddValueObserver([&](EditorValue value) { announced.push_back(value); });
        test.change(subject);
        EXPECT_EQ(announced, test.announced) << test.title;
    }
}

TEST_F(EditorStateTest, TheNameTextKeepsWhatTheCodePageLacks)
{
    const std::u16string typed = u"A\u4E00\xD83D";  // a CJK letter and a lone surrogate
    state.SetNameText(typed);
    EXPECT_EQ(state.NameText(), typed);
}

}  // namespace
}  // namespace pemra
