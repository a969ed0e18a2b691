/*
 * Takes glyphs through clipboard text and back: chosen blocks become listing lines, the lines are
 * read into names and bytes, and those are planned and applied as a paste into another pair of
 * listings. The expected listings are generated afresh from glyph words, so a paste is compared
 * with what generating the same glyphs would write. Text that is not made of whole glyph blocks
 * has to give a problem and no glyphs. A run of a hundred thousand glyphs tries the listing limits
 * on reading and on pasting.
 */
#include "glyph_clipboard_text.h"

#include "glyph_edit_test_listings.h"
#include "listing_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pemra {
namespace {

using test::Gap;
using test::Generated;
using test::Glyphs;
using test::Numbered;
using test::Pair;
using test::TextOf;

namespace said = clipboard_notices;

TEST(GlyphClipboardTextTest, CopiedGlyphsAreTheirBlocksLinesAndPasteIntoAnotherPairRenamed)
{
    const Pair source({Numbered("A B C D", 40)});
    const std::optional<Text> text = GlyphBlocksText(source.reader, std::vector<std::size_t>{3, 1});
    ASSERT_TRUE(text);
    // In the listing's order, as the listing holds them.
    const test::PairLines lines = Generated({Numbered("A B C D", 40)});
    EXPECT_EQ(*text, TextOf({lines.code.begin() + 7, lines.code.begin() + 14}) +
                         TextOf({lines.code.begin() + 21, lines.code.begin() + 28}));

    const ClipboardGlyphs read = ReadGlyphBlocksText(*text);
    ASSERT_TRUE(read.Read()) << read.problem;
    EXPECT_EQ(read.glyphs, Glyphs("B D"));

    // The paste goes in before X. The target already has a D, so the pasted one becomes D_2 with
    // D's drawing, and X moves from offset 5 to 15.
    Pair target({Numbered("D X", 0)});
    GlyphEditPlan plan = PlanPasteGlyphs(target.reader, target.offsets, 1, read.glyphs, 10);
    ASSERT_FALSE(plan.Refused()) << plan.refusal;
    ApplyGlyphEdit(target.code, target.offsets, std::move(*plan.edit));
    const test::PairLines expected = Generated({Numbered("D B D_2=D X", 0)});
    EXPECT_EQ(target.code.GetText(), TextOf(expected.code));
    EXPECT_EQ(target.offsets.GetText(), TextOf(expected.offsets));
}

TEST(GlyphClipboardTextTest, ASelectionWithLinesThatAreNotGlyphsCopiesNothing)
{
    // The parts are A (0), the hand-written line (1) and B (2). One part that is no glyph voids
    // the whole selection, while a selection that steps over it still copies.
    const Pair source({Numbered("A", 0), Gap({"; by hand"}), Numbered("B", 100)});
    EXPECT_FALSE(GlyphBlocksText(source.reader, std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(GlyphBlocksText(source.reader, std::vector<std::size_t>{0, 2}));
}

TEST(GlyphClipboardTextTest, TextThatIsNotGlyphBlocksPastesNothingAndSaysWhy)
{
    const std::vector<std::string> lines = Generated({Numbered("A B", 0)}).code;
    const Text two = TextOf(lines);
    // The two blocks with line `index` (from 0) changed by hand.
    const auto edited = [&](std::size_t index, const std::function<void(std::string&)>& edit) {
        std::vector<std::string> changed = lines;
        edit(changed.at(index));
        return TextOf(changed);
    };
    const auto lineFeeds = [&] {
        Text text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    };
    const struct {
        const char* label;
        Text text;
        Text problem;  // empty: read
    } cases[] = {
        {"two blocks", two, ""},
        {"line feeds only, from another program's clipboard", lineFeeds(), ""},
        {"empty lines around them", "\r\n\n" + two + "\r\n\r\n", ""},
        {"nothing", "", Text(said::kNoGlyphs)},
        {"only empty lines", "\r\n\r\n", Text(said::kNoGlyphs)},
        {"plain text", "hello\r\n", said::NotAGlyphLine(1)},
        {"a firmware source line after them", two + "        RETURN\r\n", said::NotAGlyphLine(15)},
        {"a bit text that disagrees with its byte", edited(3, [](std::string& l) { l.back() ^= 1; }),
         said::NotAGlyphLine(1)},
        {"a data line's offset changed by hand", edited(8, [](std::string& l) { l.replace(l.find(";5"), 2, ";6"); }),
         said::NotAGlyphLine(8)},
        {"the separator's space trimmed", edited(6, [](std::string& l) { l.clear(); }), said::NotAGlyphLine(1)},
        {"an empty name", edited(7, [](std::string& l) { l.replace(0, 8, " ;znak "); }), said::NotAGlyphLine(8)},
        {"a comment added to a header", edited(0, [](std::string& l) { l += " ; A"; }), said::NotAGlyphLine(1)},
        {"a block cut short", two.substr(0, two.size() - 10), said::NotAGlyphLine(8)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        const ClipboardGlyphs read = ReadGlyphBlocksText(each.text);
        EXPECT_EQ(read.problem, each.problem);
        // Reading is all or nothing: a fault in the second block gives up the first one too.
        EXPECT_EQ(read.glyphs.size(), each.problem.empty() ? 2u : 0u);
    }
}

// A text of n glyphs as the editor writes them, offsets counting from 0.
Text GlyphsText(int count)
{
    Text text;
    std::int32_t offset = 0;
    for (int glyph = 0; glyph < count; ++glyph) {
        const GeneratedGlyph lines =
            GenerateListingLines(PatternOf(test::BytesFor(std::to_string(glyph))), "G" + std::to_string(glyph), offset);
        for (const Text& line : lines.codeLines)
            text += line + "\r\n";
        offset = lines.nextOffset;
    }
    return text;
}

TEST(GlyphClipboardTextTest, AHundredThousandGlyphsPasteWithinTheListingLimitsOrAreRefusedWhole)
{
    const Text text = GlyphsText(100'000);
    const ClipboardGlyphs read = ReadGlyphBlocksText(text);
    ASSERT_TRUE(read.Read()) << read.problem;
    ASSERT_EQ(read.glyphs.size(), 100'000u);

    // Into a small pair: they fit.
    Pair small({Numbered("A B C", 0)});
    GlyphEditPlan plan = PlanPasteGlyphs(small.reader, small.offsets, 1, read.glyphs, 15);
    ASSERT_FALSE(plan.Refused()) << plan.refusal;
    EXPECT_TRUE(plan.edit->FitsListingLimits());
    EXPECT_EQ(plan.edit->codeLines, 700'021u);
    ApplyGlyphEdit(small.code, small.offsets, std::move(*plan.edit), UndoPlan::Drop);
    EXPECT_EQ(small.reader.GlyphCount(), 100'003u);
    EXPECT_EQ(small.code.Get(700'007), " ;znak B   offset = 500005");
    EXPECT_EQ(small.offsets.Get(100'001), "OFFSET_B   EQU   0x7A125  ;500005");

    // Into the pair that already holds them: past a million lines, which the caller refuses whole.
    plan = PlanPasteGlyphs(small.reader, small.offsets, 0, read.glyphs, 0);
    // The limit is no reason for the plan to refuse; it shows only in FitsListingLimits, which has
    // to be asked before the edit is applied.
    ASSERT_FALSE(plan.Refused()) << plan.refusal;
    EXPECT_FALSE(plan.edit->FitsListingLimits());
    EXPECT_EQ(plan.edit->codeLines, 1'400'021u);

    // More than a listing may hold cannot even be read.
    EXPECT_EQ(ReadGlyphBlocksText(text + text).problem, Text(said::kTooLarge));
    // Empty lines count towards the limit as well: shorter text of empty lines gives kNoGlyphs,
    // this one kTooLarge.
    EXPECT_EQ(ReadGlyphBlocksText(Text(1'000'001, '\n')).problem, Text(said::kTooLarge));
}

}  // namespace
}  // namespace pemra
