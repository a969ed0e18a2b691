/*
 * Checks the classes that read the generated listings and the assembler's output against values
 * worked out by hand. Several tests build a ListingTally or NameIndex over a listing first and
 * change the listing afterwards, so the answers rest on change notices as well as on the first
 * reading. The assembler tests go one way: raw output is parsed into messages, which are then
 * mapped to the glyph blocks read from a code listing. Two longer tests use a reference instead:
 * an index built afresh, and the readers of single lines.
 */
#include "assembler_check.h"
#include "editor_state.h"
#include "listing_tally.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pemra {
namespace {

TEST(ListingTally, FollowsGenerateDeleteAndLoad)
{
    EditorState state;
    state.ResetEditor();
    ListingTally tally(state.CodeListing());
    int told = 0;
    tally.SetChanged([&] { ++told; });

    state.GenerateGlyph("A");
    state.GenerateGlyph("B");
    EXPECT_EQ(tally.Glyphs(), 2u);
    EXPECT_EQ(tally.TableBytes(), 10u);
    EXPECT_EQ(tally.BytesPastLimit(), 0u);
    EXPECT_EQ(told, 2);  // one change per glyph

    state.DeleteLastGlyph();
    EXPECT_EQ(tally.Glyphs(), 1u);
    EXPECT_EQ(tally.TableBytes(), 5u);

    // Loading replaces the listing, so nothing of glyph A may stay in the counts. The four RETLW
    // lines give 4 bytes whatever their offsets; of 254, 255, 256 and -3 just 256 lies above 255.
    // The last line has neither form and adds nothing.
    state.CodeListing().SetText(" ;znak x   offset = 254\r\n"
                                "        RETLW 0x00  ;254  0000 0000\r\n"
                                "        RETLW 0x00  ;255  0000 0000\r\n"
                                "        RETLW 0x00  ;256  0000 0000\r\n"
                                "        RETLW 0x00  ;-3  0000 0000\r\n"
                                "some other line\r\n");
    EXPECT_EQ(tally.Glyphs(), 1u);
    EXPECT_EQ(tally.TableBytes(), 4u);
    EXPECT_EQ(tally.BytesPastLimit(), 1u);
}

TEST(ListingTally, CountsTheBytesPastTheLastOffset)
{
    EditorState state;
    state.ResetEditor();
    ListingTally tally(state.CodeListing());
    // Five bytes from 250 end at 254, inside the limit. The next glyph takes 255 to 259, and as
    // 255 is still allowed, 256 to 259 make the 4 bytes past it.
    state.SetCurrentOffset(250);
    state.GenerateGlyph("A");  // 250 .. 254
    EXPECT_EQ(tally.BytesPastLimit(), 0u);
    state.GenerateGlyph("B");  // 255 .. 259
    EXPECT_EQ(tally.BytesPastLimit(), 4u);
    state.DeleteLastGlyph();
    EXPECT_EQ(tally.BytesPastLimit(), 0u);
}

TEST(ListingTally, FollowsLinesPutBack)
{
    LineList code;
    code.SetText(" ;znak A   offset = 0\r\n        RETLW 0x00  ;300  0000 0000\r\n");
    LineList offsets;
    offsets.SetText("OFFSET_A   EQU   0x00  ;0\r\n");
    // Both readers are built before the insertions, so the numbers below depend on how they follow
    // single lines put in or taken out.
    ListingTally tally(code);
    NameIndex names(offsets);
    code.Insert(0, " ;znak B   offset = 5");
    // After the insertion at 0 the listing has three lines, so index 3 is its end. The offsets are
    // now 300 and 7: two table bytes, one of them past 255.
    code.Insert(3, "        RETLW 0x00  ;7  0000 0000");
    EXPECT_EQ(tally.Glyphs(), 2u);
    EXPECT_EQ(tally.TableBytes(), 2u);
    EXPECT_EQ(tally.BytesPastLimit(), 1u);
    code.RemoveAt(2);  // the line past 255
    EXPECT_EQ(tally.BytesPastLimit(), 0u);
    EXPECT_EQ(tally.TableBytes(), 1u);

    offsets.Insert(1, "OFFSET_C   EQU   0x0A  ;10");
    // The listing is now C with 5, A, C with 10. Place in the listing decides which use is the
    // latest, not the time of insertion, so C still answers with 10.
    offsets.Insert(0, "OFFSET_C   EQU   0x05  ;5");
    EXPECT_EQ(names.Find("C")->offset, 10);
    EXPECT_EQ(names.Find("C")->line, 2u);
    EXPECT_EQ(names.Find("A")->line, 1u);
}

TEST(ListingTally, ReadsOnlyTheGeneratorsForms)
{
    // The readers return an empty optional for a line they refuse. The whole line has to fit, so a
    // missing leading space or one extra at the end is enough.
    EXPECT_EQ(HeaderName(" ;znak A   offset = 0"), "A");
    // A name may hold the header's own words; the last of them ends it.
    EXPECT_EQ(HeaderName(" ;znak a   offset = 5   offset = 10"), "a   offset = 5");
    EXPECT_FALSE(HeaderName(" ;znak    offset = 0"));  // a glyph has a name
    EXPECT_FALSE(HeaderName(" ;znak A   offset = 0 "));
    EXPECT_FALSE(HeaderName(";znak A   offset = 0"));
    EXPECT_EQ(DataLineOffset("        RETLW 0x7E  ;4  0111 1110"), 4);
    // A negative offset belongs to the form. The binary column, however, must have eight digits;
    // with seven the line is refused.
    EXPECT_EQ(DataLineOffset("        RETLW 0x7E  ;-1  0111 1110"), -1);
    EXPECT_FALSE(DataLineOffset("        RETLW 0x7E  ;4  0111 111"));
    EXPECT_FALSE(DataLineOffset("        RETLW 0x7E  ;x  0111 1110"));
    EXPECT_EQ(OffsetLineName("OFFSET_a;b   EQU   0x05  ;5"), "a;b");
    // The hexadecimal field holds a negative offset as 32-bit two's complement: 2^32 - 5 is
    // 0xFFFFFFFB.
    EXPECT_EQ(OffsetLineOffset("OFFSET_A   EQU   0xFFFFFFFB  ;-5"), -5);
    EXPECT_FALSE(OffsetLineName("OFFSET_A   EQU   0x00  ;0 "));
}

TEST(NameIndex, FindsTheLatestUseAndForgetsDeletedGlyphs)
{
    EditorState state;
    state.ResetEditor();
    NameIndex names(state.OffsetListing());
    state.GenerateGlyph("A");
    state.GenerateGlyph("B");
    state.GenerateGlyph("A");
    ASSERT_TRUE(names.Find("A"));
    EXPECT_EQ(names.Find("A")->offset, 10);
    EXPECT_EQ(names.Find("A")->line, 2u);
    EXPECT_EQ(names.Find("B")->offset, 5);
    EXPECT_FALSE(names.Find("a"));  // labels are case-sensitive

    state.DeleteLastGlyph();
    // With the second A gone the index falls back to the first, so an earlier use must not be
    // forgotten when a later one hides it.
    EXPECT_EQ(names.Find("A")->offset, 0);
    state.DeleteLastGlyph();
    EXPECT_FALSE(names.Find("B"));

    state.OffsetListing().SetText("OFFSET_x y   EQU   0x14  ;20\r\nnot an offset line\r\n");
    EXPECT_FALSE(names.Find("A"));
    EXPECT_EQ(names.Find("x y")->offset, 20);
    state.OffsetListing().RemoveAt(0);
    EXPECT_FALSE(names.Find("x y"));
}

TEST(AssemblerOutput, ReadsPlacedMessagesAndKeepsNonsenseBounded)
{
    // Six lines give five messages, as the blank one gives none. The carriage return is stripped
    // from the warning's text, the 1000 question marks are cut to kMaxOtherLength, and the last
    // line has letters where numbers belong, so it is kept as Other.
    const std::string output = "font.kod.off:2:Error[1102]   Parser error: syntax error\n"
                               "/tmp/x/font.kod:9:Warning[202] Argument out of range.\r\n"
                               "\n"
                               "Segmentation fault\n" +
                               std::string(1000, '?') + "\n" + "a:b:Error[x]\n";
    const AssemblerOutput parsed = ParseAssemblerOutput(output, 10);
    ASSERT_EQ(parsed.messages.size(), 5u);
    EXPECT_EQ(parsed.messages[0].kind, AssemblerMessage::Kind::Error);
    EXPECT_EQ(parsed.messages[0].file, "font.kod.off");
    EXPECT_EQ(parsed.messages[0].line, 2u);
    EXPECT_EQ(parsed.messages[0].code, "1102");
    EXPECT_EQ(parsed.messages[0].text, "Parser error: syntax error");
    EXPECT_EQ(parsed.messages[1].kind, AssemblerMessage::Kind::Warning);
    EXPECT_EQ(parsed.messages[1].text, "Argument out of range.");
    EXPECT_EQ(parsed.messages[2].kind, AssemblerMessage::Kind::Other);
    EXPECT_EQ(parsed.messages[2].text, "Segmentation fault");
    EXPECT_EQ(parsed.messages[3].text.size(), kMaxOtherLength);
    EXPECT_EQ(parsed.messages[4].kind, AssemblerMessage::Kind::Other);

    // The second argument bounds the messages kept, and the rest are merely counted: 100000 - 500
    // = 99500.
    std::string flood;
    for (int i = 0; i < 100000; ++i)
        flood += "x.asm:1:Error[101] ERROR: nonsense\n";
    const AssemblerOutput bounded = ParseAssemblerOutput(flood, 500);
    EXPECT_EQ(bounded.messages.size(), 500u);
    EXPECT_EQ(bounded.dropped, 99500u);
}

TEST(AssemblerOutput, MapsMessagesToTheirGlyphs)
{
    EditorState state;
    state.ResetEditor();
    state.GenerateGlyph("A");    // code lines 1..7, offset line 1
    state.GenerateGlyph("b c");  // code lines 8..14, offset line 2
    const GlyphBlocks glyphs = GlyphBlocks::Read(state.CodeListing());
    ASSERT_EQ(glyphs.Count(), 2u);
    EXPECT_EQ(glyphs.At(1).firstLine, 7u);
    EXPECT_EQ(glyphs.At(1).lineCount, 7u);
    EXPECT_EQ(glyphs.At(1).name, "b c");

    const AssemblerOutput parsed = ParseAssemblerOutput("f.kod.off:2:Error[1102] x\n"
                                                        "f.kod:7:Error[1] y\n"
                                                        "f.kod:8:Error[1] y\n"
                                                        "f.kod.off:3:Error[1] z\n"
                                                        "check.asm:3:Error[1] w\n"
                                                        "oops\n",
                                                        100);
    const std::vector<MappedMessage> mapped = MapMessagesToGlyphs(parsed.messages, glyphs, "f.kod", "f.kod.off");
    ASSERT_EQ(mapped.size(), 6u);
    EXPECT_EQ(mapped[0].glyph, 1u);
    EXPECT_EQ(mapped[1].glyph, 0u);
    EXPECT_EQ(mapped[2].glyph, 1u);
    EXPECT_FALSE(mapped[3].glyph);  // no third glyph
    EXPECT_FALSE(mapped[4].glyph);
    EXPECT_FALSE(mapped[5].glyph);
}

TEST(AssemblerOutput, ReadsWordsUsedAndProcessorNames)
{
    // The total is the sum of used and free words: 36 + 2012 = 2048.
    const ProgramWords words = *ReadProgramWords("...\nProgram Memory Words Used:    36\n"
                                                 "Program Memory Words Free:  2012\n");
    EXPECT_EQ(words.used, 36u);
    EXPECT_EQ(words.total, 2048u);
    EXPECT_FALSE(ReadProgramWords("garbage"));
    // Names keep their order, and the second p16f628a is dropped as a duplicate. P16X with its
    // capital, 16f84 without the p and p-1 with a hyphen are not taken as processor names.
    EXPECT_EQ(ParseProcessorList("p16f84a   p16f628a\n p12f629 P16X 16f84 p16f628a p-1\n"),
              (std::vector<Text>{"p16f84a", "p16f628a", "p12f629"}));
}

TEST(TableLayout, StaysWithinOnePage)
{
    // A table starts at word 6 while its last word stays below 256: 6 + 250 - 1 = 255 fits, 6 +
    // 251 - 1 = 256 does not, and the table moves to the next page. A page has 256 words, so 257
    // fit in none.
    EXPECT_EQ(PlaceTable(5).firstWord, 6u);
    EXPECT_EQ(PlaceTable(250).firstWord, 6u);   // the last RETLW at 255
    EXPECT_EQ(PlaceTable(251).firstWord, 256u);
    EXPECT_FALSE(PlaceTable(256).largerThanPage);
    EXPECT_TRUE(PlaceTable(257).largerThanPage);
}


// The index builds itself at the first lookup after a load; one that followed every change and
// one made fresh must answer alike after loads, Generuj, Zmaž, lines put back and taken out.
TEST(NameIndex, IndexedAtFirstLookupAnswersAsOneThatFollowedEveryChange)
{
    EditorState state;
    state.ResetEditor();
    NameIndex following(state.OffsetListing());
    NameIndex lazy(state.OffsetListing());  // not looked up until the end of each step
    const std::vector<std::string> names = {"A", "B", "C", "x y", "D", "nope"};
    // The reference is an index built on the spot, with no changes behind it; the name nope checks
    // that a missing name stays missing. ASSERT_EQ leaves just this lambda, so later steps run
    // even after a mismatch.
    const auto expectSame = [&](const char* step) {
        for (const std::string& name : names) {
            NameIndex fresh(state.OffsetListing());
            const auto want = fresh.Find(name);
            for (const NameIndex* index : {&following, &lazy}) {
                const auto got = index->Find(name);
                ASSERT_EQ(got.has_value(), want.has_value()) << step << " " << name;
                if (want) {
                    EXPECT_EQ(got->line, want->line) << step << " " << name;
                    EXPECT_EQ(got->offset, want->offset) << step << " " << name;
                }
            }
        }
    };
    const auto touch = [&] { (void)following.Find("A"); };

    state.OffsetListing().SetText("OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5\r\n"
                                  "not an offset line\r\nOFFSET_A   EQU   0x0A  ;10\r\n");
    touch();
    state.GenerateGlyph("C");
    touch();
    state.GenerateGlyph("A");
    expectSame("load, Generuj");
    state.OffsetListing().SetText("OFFSET_x y   EQU   0x14  ;20\r\nOFFSET_D   EQU   0x19  ;25\r\n");
    state.GenerateGlyph("B");  // appended while the lazy ones are not indexed
    touch();
    state.DeleteLastGlyph();
    expectSame("load, Generuj, Zmaž");
    const std::string taken(state.OffsetListing().Get(1));
    state.OffsetListing().RemoveAt(1);
    touch();
    state.OffsetListing().Insert(1, taken);  // taking the removal back
    expectSame("line taken out and put back");
    state.OffsetListing().RemoveAt(0);  // not at the end: renumbers the rest
    state.OffsetListing().Insert(0, "OFFSET_C   EQU   0x1E  ;30");
    expectSame("lines taken out and put back in front");
}

// The tally reads its lines in a pass of its own; its counts must be those the readers of the
// single forms give, for the generator's lines and for lines a byte away from them.
TEST(ListingTally, CountsWhatTheFormReadersRead)
{
    const std::vector<std::string> seeds = {
        " ;znak A   offset = 0",  "        RETLW 0x7E  ;4  0111 1110", "        RETLW 0x7E  ;300  0111 1110",
        "        RETLW 0x00  ;-1  0000 0000", "        RETLW 0xff  ;0256  0000 0001", "OFFSET_A   EQU   0x00  ;0",
        "        RETLW 0x7E  ;1234567890  0111 1110", "        RETLW 0x7E  ;-  0111 1110", " ;znak    offset = -5",
        // Leading zeros and the digits around 255, which the tally reads without a value.
        "        RETLW 0x7E  ;000000255  0111 1110", "        RETLW 0x7E  ;0000000256  0111 1110",
        "        RETLW 0x7E  ;0000000000  0111 1110", "        RETLW 0x7E  ;-0000000300  0111 1110",
        "        RETLW 0x7E  ;12345678901  0111 1110", "        RETLW 0x7E  ;199  0111 1110",
        "        RETLW 0x7E  ;265  0111 1110", " ;znak a   offset = 5   offset = 1234567890",
        " ;znak   offset = 12345678901", " ;znak  ;znak   offset = -"};
    // The seed is fixed and the standard lays down the sequence of mt19937, so each run tests the
    // same lines. Plain remainders keep it so; the standard distributions may differ between
    // libraries.
    std::mt19937 random(1250);
    const std::string bytes = " -;0129aAfFgxX\t";
    LineList code;
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        std::string line = seeds[random() % seeds.size()];
        // Up to two changes are made, so some lines stay in form. A deletion can empty a line, and
        // the check stops before the remainder by a size of zero.
        for (int change = static_cast<int>(random() % 3); change > 0 && !line.empty(); --change) {
            const std::size_t at = random() % line.size();
            switch (random() % 3) {
            case 0:
                line[at] = bytes[random() % bytes.size()];
                break;
            case 1:
                line.erase(at, 1);
                break;
            default:
                line.insert(at, 1, bytes[random() % bytes.size()]);
            }
        }
        lines.push_back(line);
    }
    std::size_t headers = 0;
    std::size_t dataLines = 0;
    std::size_t pastLimit = 0;
    for (const std::string& line : lines) {
        headers += IsGlyphHeader(line) ? 1 : 0;
        const std::optional<std::int64_t> offset = DataLineOffset(line);
        dataLines += offset ? 1 : 0;
        pastLimit += offset && *offset > ListingTally::kLastByteOffset ? 1 : 0;
    }
    // These keep the comparison from passing on a poor mix: there must be enough headers, enough
    // bytes past the limit and enough lines that are neither header nor data.
    ASSERT_GT(headers, 100u);
    ASSERT_GT(pastLimit, 100u);
    ASSERT_GT(lines.size() - dataLines - headers, 1000u);
    // The changes put in no CR or LF, so the joined text splits into the same lines again.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    code.SetText(std::move(text));
    const ListingTally tally(code);
    EXPECT_EQ(tally.Glyphs(), headers);
    EXPECT_EQ(tally.TableBytes(), dataLines);
    EXPECT_EQ(tally.BytesPastLimit(), pastLimit);
}

}  // namespace
}  // namespace pemra
