// What info finds in a pair: the label rules, names used twice, bytes past 255, the pair check
// and an offset that does not convert, each at its line.
#include "editor_state.h"
#include "label_rules.h"
#include "listing_lines.h"
#include "pair_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace pemra {
namespace {

using Kind = PairFinding::Kind;

// Glyphs generated at the offsets given (-1: where the last one ended).
std::unique_ptr<EditorState> Generated(const std::vector<std::pair<Text, int>>& glyphs)
{
    auto made = std::make_unique<EditorState>();
    EditorState& state = *made;
    for (const auto& [name, offset] : glyphs) {
        if (offset >= 0)
            state.SetCurrentOffset(offset);
        state.GenerateGlyph(name);
    }
    return made;
}

std::vector<PairFinding> Findings(const std::unique_ptr<EditorState>& state, std::size_t pastLimit = 0)
{
    return FindPairProblems(state->CodeListing(), state->OffsetListing(), pastLimit);
}

TEST(PairFindingsTest, AFinePairHasNone)
{
    EXPECT_TRUE(Findings(Generated({{"A", -1}, {"B", -1}, {"c_caron", -1}})).empty());
}

TEST(PairFindingsTest, ANameUsedTwiceCountsOnlyWithAnotherOffset)
{
    // The same offset again is a second EQU gpasm takes.
    EXPECT_TRUE(Findings(Generated({{"X", 0}, {"Y", -1}, {"X", 0}})).empty());
    const std::vector<PairFinding> findings = Findings(Generated({{"X", 0}, {"Y", -1}, {"X", -1}}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::NameUsedTwice);
    EXPECT_EQ(findings[0].line, 3u);
    EXPECT_EQ(findings[0].otherLine, 1u);
    EXPECT_EQ(findings[0].otherOffset, 0);
    EXPECT_EQ(findings[0].glyph, Text("X"));
}

// The name problems of a long offset listing, its lines read a batch at a time, are those of a
// plain reading line by line with a map of first uses: in the order of the lines, a broken name
// before its second use on the same line, across the batches' edges, past lines that are no
// offset lines.
TEST(PairFindingsTest, NameProblemsOfALongListingAreThoseOfAPlainReading)
{
    std::vector<std::pair<Text, int>> glyphs;
    for (int i = 0; i < 300; ++i) {
        // A few names again and again, some that will not assemble, at offsets that now and
        // then repeat a first use's.
        Text name = i % 7 == 0 ? "a b" + std::to_string(i % 21) : "N" + std::to_string(i % 45 == 0 ? i : i % 53);
        glyphs.push_back({name, i % 5 == 0 ? (i % 53) * 5 : -1});
    }
    const auto state = Generated(glyphs);
    for (const std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{100}, std::size_t{250}})
        state->OffsetListing().Insert(at, "; no offset line");

    std::vector<PairFinding> expected;
    std::map<std::string, std::pair<std::size_t, std::int64_t>> firstUses;
    const LineList& offsets = state->OffsetListing();
    for (std::size_t i = 0; i < offsets.Count(); ++i) {
        const std::optional<EquLine> equ = ReadEquLine(offsets.Get(i));
        if (!equ)
            continue;
        const std::string name(equ->name);
        if (CheckLabel(name).verdict == LabelVerdict::Broken) {
            PairFinding finding;
            finding.kind = Kind::NameWillNotAssemble;
            finding.line = i + 1;
            finding.glyph = name;
            expected.push_back(finding);
        }
        const auto [first, added] = firstUses.try_emplace(name, i + 1, equ->offset);
        if (!added && first->second.second != equ->offset) {
            PairFinding finding;
            finding.kind = Kind::NameUsedTwice;
            finding.line = i + 1;
            finding.glyph = name;
            finding.otherLine = first->second.first;
            finding.otherOffset = first->second.second;
            expected.push_back(finding);
        }
    }
    const auto kinds = [&expected](Kind kind) {
        return std::count_if(expected.begin(), expected.end(), [kind](const PairFinding& f) { return f.kind == kind; });
    };
    ASSERT_GT(kinds(Kind::NameWillNotAssemble), 20);
    ASSERT_GT(kinds(Kind::NameUsedTwice), 20);
    const std::vector<PairFinding> found = FindNameProblems(offsets);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].kind, expected[i].kind) << i;
        EXPECT_EQ(found[i].line, expected[i].line) << i;
        EXPECT_EQ(found[i].glyph, expected[i].glyph) << i;
        EXPECT_EQ(found[i].otherLine, expected[i].otherLine) << i;
        EXPECT_EQ(found[i].otherOffset, expected[i].otherOffset) << i;
    }
}

TEST(PairFindingsTest, NamesThatWillNotAssembleAreEachFound)
{
    const std::vector<PairFinding> findings = Findings(Generated({{"A B", -1}, {"ok", -1}, {"x;y", -1}, {"a.b", -1}}));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, Kind::NameWillNotAssemble);
    EXPECT_EQ(findings[0].line, 1u);
    EXPECT_EQ(findings[1].glyph, Text("x;y"));
    EXPECT_EQ(findings[1].line, 3u);
}

TEST(PairFindingsTest, BytesPast255AreFoundAtTheirGlyph)
{
    const auto state = Generated({{"A", 250}, {"B", -1}, {"C", -1}});
    const std::vector<PairFinding> findings = Findings(state, 9);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::BytesPastLimit);
    EXPECT_EQ(findings[0].glyph, Text("B"));
    EXPECT_EQ(findings[0].line, 8u);
    EXPECT_EQ(findings[0].count, 9u);
    EXPECT_TRUE(Findings(state, 0).empty()) << "the tally counted none";
}

TEST(PairFindingsTest, AStaleFileAndAnOffsetThatIsNoNumberAreFound)
{
    const auto state = Generated({{"P", -1}, {"Q", -1}, {"R", -1}});
    state->OffsetListing().RemoveAt(2);
    state->OffsetListing().Append("OFFSET_R   EQU   0x0A  ;ten");
    const std::vector<PairFinding> findings = Findings(state);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, Kind::PairDisagrees);
    // An EQU line whose decimal is no number names no glyph, so the offset file lacks the
    // code file's third glyph, which starts on line 15.
    EXPECT_EQ(findings[0].count, 3u);
    EXPECT_EQ(findings[0].file, PairFinding::File::Code);
    EXPECT_EQ(findings[0].glyph, "R");
    EXPECT_EQ(findings[0].line, 15u);
    EXPECT_EQ(findings[0].codeGlyphs, 3u);
    EXPECT_EQ(findings[0].offsetGlyphs, 2u);
    EXPECT_EQ(findings[1].kind, Kind::OffsetNotANumber);
    EXPECT_EQ(findings[1].line, 3u);
}

}  // namespace
}  // namespace pemra
