// A run of glyphs generated at once against the same glyphs generated one by one.
#include "editor_harness.h"
#include "editor_state.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemra {
namespace {

using test::EditorHarness;

// Neighbouring names differ, so no glyph in the run is refused as a repeat. The modulo keeps the
// cells within 0 to 39 for any count: glyph 45 lights cells 5, 35 and 34.
std::vector<NamedGlyph> MakeRun(int count)
{
    std::vector<NamedGlyph> glyphs;
    for (int i = 0; i < count; ++i)
        glyphs.push_back({"G" + std::to_string(i), test::PatternOf({i % 40, (i * 7) % 40, 39 - i % 40})});
    return glyphs;
}

// The start is text because it goes through the offset field, and it may be negative.
struct StartCase {
    const char* start;
    int glyphs;
    std::size_t oneByOneNotices;  // the limit warnings one Generuj per glyph gives
};

class GenerateGlyphsTest : public testing::TestWithParam<StartCase> {
};

// The same lines, offset, last name and drawing as one Generuj per glyph, and at most one
// limit warning where one by one gives one per glyph past the limit.
TEST_P(GenerateGlyphsTest, MatchesGlyphsGeneratedOneByOne)
{
    const StartCase& c = GetParam();
    const std::vector<NamedGlyph> glyphs = MakeRun(c.glyphs);
    EditorHarness oneByOne;
    EditorHarness atOnce;
    // Both editors generate a glyph before the start is set, so the run follows an existing last
    // name and existing lines in the listings.
    oneByOne.state.GenerateGlyph("before");
    atOnce.state.GenerateGlyph("before");
    oneByOne.WriteOffsetField(c.start);
    atOnce.WriteOffsetField(c.start);
    // Notices from the setup must not count. Redraws are cleared in one editor only, since only
    // its count is checked.
    oneByOne.notices.clear();
    atOnce.notices.clear();
    atOnce.redraws = 0;

    for (const NamedGlyph& glyph : glyphs)
        oneByOne.Generate(glyph.pattern, glyph.name);
    // The run is accepted even when it passes the offset limit; the limit only adds a warning.
    ASSERT_TRUE(atOnce.state.GenerateGlyphs(glyphs));

    EXPECT_EQ(atOnce.state.CodeListing().GetText(), oneByOne.state.CodeListing().GetText());
    EXPECT_EQ(atOnce.state.OffsetListing().GetText(), oneByOne.state.OffsetListing().GetText());
    EXPECT_EQ(atOnce.state.CurrentOffset(), oneByOne.state.CurrentOffset());
    EXPECT_EQ(atOnce.offsetField, oneByOne.offsetField);
    EXPECT_EQ(atOnce.state.LastGlyphName(), oneByOne.state.LastGlyphName());
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_EQ(atOnce.state.Pattern().Cell(cell), oneByOne.state.Pattern().Cell(cell)) << cell;
    EXPECT_EQ(oneByOne.notices.size(), c.oneByOneNotices);
    const std::size_t warnings = c.oneByOneNotices > 0 ? 1 : 0;
    // This has to be an ASSERT: front() below needs a notice to be there.
    ASSERT_EQ(atOnce.notices.size(), warnings);
    if (warnings) {
        EXPECT_EQ(atOnce.notices.front(), notices::kOffsetLimit);
    }
    EXPECT_EQ(atOnce.redraws, 1);
}

// Each glyph moves the offset by 5, and ending exactly at 255 gives no warning. From 250 the first
// of ten glyphs ends at 255 and the other nine go past it, hence nine warnings one by one and a
// single one at once.
INSTANTIATE_TEST_SUITE_P(Starts, GenerateGlyphsTest,
                         testing::Values(StartCase{"0", 10, 0},      // ends at 50
                                         StartCase{"200", 11, 0},    // ends at 255
                                         StartCase{"200", 12, 1},    // the last ends at 260
                                         StartCase{"250", 10, 9},    // 260 .. 300
                                         StartCase{"-20", 3, 0}));   // negative offsets too

// The text in what becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct RefusedCase {
    const char* what;
    std::vector<std::string> names;
    std::string_view notice;
};

class RefusedRunTest : public testing::TestWithParam<RefusedCase> {
};

// A run that one Generuj would refuse somewhere is refused whole, so it never stops halfway.
TEST_P(RefusedRunTest, ChangesNothing)
{
    EditorHarness harness;
    // Cell 5 and glyph A leave a state that is easy to recognise: offset 5, last name "A" and a
    // drawing with one cell lit.
    harness.state.SetCell(5, true);
    harness.state.GenerateGlyph("A");
    const Text code = harness.state.CodeListing().GetText();
    const Text offsets = harness.state.OffsetListing().GetText();
    harness.notices.clear();
    std::vector<NamedGlyph> glyphs;
    // The refused glyphs have all cells on, so if any of them reached the drawing, cell 6 would be
    // lit at the end.
    for (const std::string& name : GetParam().names)
        glyphs.push_back({name, test::AllCellsOn()});

    EXPECT_FALSE(harness.state.GenerateGlyphs(glyphs));

    // Comparing the whole list also proves that the refusal is told once and that no other notice
    // comes with it.
    EXPECT_EQ(harness.notices, test::Texts{Text(GetParam().notice)});
    EXPECT_EQ(harness.state.CodeListing().GetText(), code);
    EXPECT_EQ(harness.state.OffsetListing().GetText(), offsets);
    EXPECT_EQ(harness.state.CurrentOffset(), 5);
    EXPECT_EQ(harness.offsetField, "5");
    EXPECT_EQ(harness.state.LastGlyphName(), "A");
    EXPECT_TRUE(harness.state.Pattern().Cell(5));
    EXPECT_FALSE(harness.state.Pattern().Cell(6));
}

// The first case repeats a name across the border between the listing and the run. In the other
// two, B is acceptable by itself, so they show that the whole run is checked before anything is
// written.
INSTANTIATE_TEST_SUITE_P(Names, RefusedRunTest,
                         testing::Values(RefusedCase{"FirstRepeatsTheLastGlyph", {"A", "B"}, notices::kRepeatedName},
                                         RefusedCase{"TwoInARow", {"B", "C", "C"}, notices::kRepeatedName},
                                         RefusedCase{"EmptyName", {"B", "", "C"}, notices::kEmptyName}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.what; });

TEST(GenerateGlyphsRun, NamesFurtherBackMayRepeat)
{
    EditorHarness harness;
    // Only neighbouring names are compared, so A may return after B. The empty braces give default
    // patterns.
    EXPECT_TRUE(harness.state.GenerateGlyphs(std::vector<NamedGlyph>{{"A", {}}, {"B", {}}, {"A", {}}}));
    EXPECT_EQ(harness.state.OffsetListing().Count(), 3u);
    EXPECT_TRUE(harness.notices.empty());
}

TEST(GenerateGlyphsRun, AnEmptyRunChangesNothing)
{
    EditorHarness harness;
    // An empty run counts as success, yet it must not cause even a redraw.
    EXPECT_TRUE(harness.state.GenerateGlyphs({}));
    EXPECT_EQ(harness.state.CodeListing().Count(), 0u);
    EXPECT_EQ(harness.redraws, 0);
    EXPECT_EQ(harness.offsetField, "0");
}

}  // namespace
}  // namespace pemra
