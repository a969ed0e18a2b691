/*
 * Holds CheckLabel to what gpasm does with a glyph name. A table row's name goes through
 * CheckLabel and then through an EditorState, whose two listings are written to a temporary
 * folder, wrapped in a main.asm and assembled; the exit code and the symbol's value must agree
 * with the row. Further tests look at the byte lists and length marks of a check, at the glyph
 * that gpasm's messages are traced to, and at where the table is placed. Those that assemble go
 * through AssembleState, which expects listings already filled by GenerateGlyph.
 */
#include "assembler_check.h"
#include "editor_state.h"
#include "gpasm_runner.h"
#include "label_rules.h"
#include "temp_folder.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemra {
namespace {

using namespace std::string_literals;

struct LabelCase {
    std::string name;
    LabelVerdict verdict;
    // Also chooses which outcome of the gpasm run the test demands.
    LabelEffect effect;
};

// Used by GoogleTest to print a failing row. Bytes outside 0x20 to 0x7E become \xNN: for 0xE8 the
// high half 14 picks 'E' and the low half 8 picks '8'.
std::ostream& operator<<(std::ostream& os, const LabelCase& row)
{
    os << '"';
    // The byte must be unsigned: as a signed char 0xE8 would be negative, and so would the index c
    // >> 4.
    for (unsigned char c : row.name.substr(0, 40))
    {
        static const char kHex[] = "0123456789ABCDEF";
        os << (c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                     : std::string("\\x") + kHex[c >> 4] + kHex[c & 15]);
    }
    // A name of 255 bytes prints its first 40 and then the full length, while one of exactly 40 is
    // printed whole.
    return os << (row.name.size() > 40 ? "...\" (" + std::to_string(row.name.size()) + " bytes)" : "\"");
}

constexpr auto Fine = LabelVerdict::Fine;
constexpr auto GpasmOnly = LabelVerdict::GpasmOnly;
constexpr auto Broken = LabelVerdict::Broken;
constexpr auto None = LabelEffect::None;
constexpr auto Fails = LabelEffect::WillNotAssemble;
constexpr auto Wrong = LabelEffect::AssemblesWrongly;
constexpr auto Crash = LabelEffect::RisksCrash;

// The label rules, case by case. Every row is also assembled by gpasm below, so that the
// table says what the assembler does.
const LabelCase kLabelCases[] = {
    {"A", Fine, None},
    {"a_1", Fine, None},
    {"x?y", Fine, None},
    {"9lives", Fine, None},
    {"ABCDEFGHIJKLMNOPQRSTUVWXY", Fine, None},  // OFFSET_ and 25 bytes: 32
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", GpasmOnly, None},
    {"a.b", GpasmOnly, None},
    {"#1", GpasmOnly, None},
    {"mail@x", GpasmOnly, None},
    {"\xE8", GpasmOnly, None},            // č
    {"\x8A\x9E\xFD", GpasmOnly, None},    // Šžý
    {"\x80\x84\x86\xFF", GpasmOnly, None},
    {"a\x85" "b\xA0", GpasmOnly, None},  // an ellipsis and a no-break space
    {std::string(255, 'a'), GpasmOnly, None},
    {"a b", Broken, Fails},
    {" a", Broken, Fails},
    {"$x", Broken, Fails},
    {"a-b", Broken, Fails},
    {"a+b", Broken, Fails},
    {"a:b", Broken, Fails},
    {"50%", Broken, Fails},
    {"a!", Broken, Fails},
    {"it's", Broken, Fails},
    {"\"q\"", Broken, Fails},
    {"(a)", Broken, Fails},
    {"[a]", Broken, Fails},
    {"{a}", Broken, Fails},
    {"a,b", Broken, Fails},
    {"a=b", Broken, Fails},
    {"a\\b", Broken, Fails},
    {"a/b", Broken, Fails},
    {"a*b", Broken, Fails},
    {"a&b", Broken, Fails},
    {"a|b", Broken, Fails},
    {"a^b", Broken, Fails},
    {"~a", Broken, Fails},
    {"a<b", Broken, Fails},
    {"a>b", Broken, Fails},
    {"`a", Broken, Fails},
    {"a\tb", Broken, Fails},
    {"a\x01", Broken, Fails},
    {"a\x1B", Broken, Fails},
    {"a\x7F", Broken, Fails},
    {"a\nb", Broken, Fails},
    {"a\n", Broken, Fails},
    {"a\rb", Broken, Fails},
    {"a\nnop", Broken, Fails},
    {"a\0b"s, Broken, Fails},
    {"a;b", Broken, Wrong},
    {";a", Broken, Wrong},
    {"a;", Broken, Wrong},
    {"a ", Broken, Wrong},
    {"a \t ", Broken, Wrong},
    {"a:", Broken, Wrong},
    {"a\t", Broken, Wrong},
    {"a\r", Broken, Wrong},
    {"a ;x y", Broken, Wrong},
    {std::string(510, 'a'), Broken, Crash},
};

class LabelRulesTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelRulesTest, RuleSaysWhatGpasmDoes)
{
    const LabelCase& row = GetParam();
    const LabelCheck check = CheckLabel(row.name);
    EXPECT_EQ(check.verdict, row.verdict);
    EXPECT_EQ(check.effect, row.effect);

    // The glyph at offset 42 as the editor writes it, in the check's own program.
    constexpr std::int32_t kOffset = 42;
    EditorState state;
    state.ResetEditor();
    state.SetCell(0, true);
    // Set before GenerateGlyph, because the glyph takes the offset current at that moment.
    state.SetCurrentOffset(kOffset);
    state.GenerateGlyph(row.name);
    test::TempFolder dir;
    test::WriteBytes(dir / "font.kod", state.CodeListing().GetText());
    test::WriteBytes(dir / "font.kod.off", state.OffsetListing().GetText());
    // One glyph is five RETLW words, hence a table of 5.
    test::WriteBytes(dir / "main.asm", WrapperProgram(PlaceTable(5), "font.kod.off", "font.kod"));
    const test::AssembledProgram program = test::AssembleWithGpasm(dir.Path());

    const std::string symbol = "OFFSET_" + row.name;
    // The count comes first because at() throws on a missing key, and in several rows the symbol
    // is expected to be missing. With "a;b" the semicolon opens a comment, so gpasm defines no
    // symbol of the full name OFFSET_a;b.
    const bool symbolRight = program.symbols.count(symbol) && program.symbols.at(symbol) == kOffset;
    switch (row.effect) {
    case LabelEffect::None:
        EXPECT_EQ(program.exitCode, 0) << program.messages;
        EXPECT_TRUE(symbolRight) << program.messages;
        break;
    // Exit codes are read in three bands: 0 is success, 1 to 127 an error that gpasm reports, 128
    // and up a crash, after the shell's convention for a process ended by a signal.
    case LabelEffect::WillNotAssemble:
        EXPECT_GT(program.exitCode, 0) << program.messages;
        EXPECT_LT(program.exitCode, 128) << "an error, not a crash: " << program.messages;
        break;
    // The treacherous case: gpasm reports success, yet the symbol is absent or has a value other
    // than 42.
    case LabelEffect::AssemblesWrongly:
        EXPECT_EQ(program.exitCode, 0) << program.messages;
        EXPECT_FALSE(symbolRight);
        break;
    case LabelEffect::RisksCrash:
        EXPECT_GE(program.exitCode, 128) << "gpasm no longer crashes on it: " << program.messages;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, LabelRulesTest, testing::ValuesIn(kLabelCases));

TEST(LabelRules, NamesEachOffendingByteOnceInOrder)
{
    // The space and the semicolon come twice each, and so does 0xE8; the lists keep the first
    // appearance, which also fixes their order.
    const LabelCheck check = CheckLabel("a b;c;d \xE8.\xE8");
    EXPECT_EQ(check.breakingBytes, (std::vector<unsigned char>{' ', ';'}));
    EXPECT_EQ(check.gpasmOnlyBytes, (std::vector<unsigned char>{0xE8, '.'}));
    EXPECT_FALSE(check.moreBytes);
}

TEST(LabelRules, AHugeNameListsABoundedNumberOfBytes)
{
    std::string name;
    // 1 + i % 255 runs from 1 to 255 over and over, so there are far more distinct offending bytes
    // than the check lists. The cap holds for both lists together, not for each.
    for (int i = 0; i < 100000; ++i)
        name += static_cast<char>(1 + i % 255);
    const LabelCheck check = CheckLabel(name);
    EXPECT_EQ(check.verdict, LabelVerdict::Broken);
    EXPECT_EQ(check.breakingBytes.size() + check.gpasmOnlyBytes.size(), LabelCheck::kMaxListedBytes);
    EXPECT_TRUE(check.moreBytes);
    EXPECT_TRUE(check.tooLong);
}

TEST(LabelRules, ThePortableLengthCountsThePrefix)
{
    // OFFSET_ has 7 bytes: 7 + 25 = 32 is still portable, 7 + 26 = 33 is not.
    EXPECT_FALSE(CheckLabel(std::string(25, 'x')).longerThanPortable);
    EXPECT_TRUE(CheckLabel(std::string(26, 'x')).longerThanPortable);
    EXPECT_EQ(CheckLabel("").verdict, LabelVerdict::Fine);
}

}  // namespace
}  // namespace pemra

namespace pemra {
namespace {

// The check's program and the mapping of gpasm's messages, on real gpasm output.
struct CheckedPair {
    test::AssembledProgram program;
    std::vector<MappedMessage> mapped;
    // Kept beside the messages so that a test can look up the name behind a glyph index.
    GlyphBlocks glyphs;
};

// Assembles whatever the state's listings hold, sizing the table from the glyphs found in the code
// listing at five words each.
CheckedPair AssembleState(EditorState& state, const test::TempFolder& dir)
{
    test::WriteBytes(dir / "font.kod", state.CodeListing().GetText());
    test::WriteBytes(dir / "font.kod.off", state.OffsetListing().GetText());
    const GlyphBlocks glyphs = GlyphBlocks::Read(state.CodeListing());
    test::WriteBytes(dir / "main.asm",
                     WrapperProgram(PlaceTable(glyphs.Count() * 5), "font.kod.off", "font.kod"));
    CheckedPair checked{test::AssembleWithGpasm(dir.Path()), {}, glyphs};
    // Filled in after the run, as it needs the program's messages. The two file names must be
    // those written above and named in the wrapper, or the messages cannot be matched to a
    // listing.
    checked.mapped = MapMessagesToGlyphs(ParseAssemblerOutput(checked.program.messages, 100).messages, glyphs,
                                         "font.kod", "font.kod.off");
    return checked;
}

TEST(AssemblerCheckProgram, ABadNamePointsAtItsGlyph)
{
    EditorState state;
    state.ResetEditor();
    // The bad name is third, so its index is 2; the good names around it show that no message
    // slips to a neighbour.
    for (const char* name : {"A", "B", "a-b", "C"})
        state.GenerateGlyph(name);
    test::TempFolder dir;
    const CheckedPair checked = AssembleState(state, dir);
    EXPECT_NE(checked.program.exitCode, 0);
    ASSERT_FALSE(checked.mapped.empty()) << checked.program.messages;
    for (const MappedMessage& message : checked.mapped) {
        EXPECT_EQ(message.message.kind, AssemblerMessage::Kind::Error) << message.message.text;
        EXPECT_EQ(message.glyph, 2u) << message.message.text;
    }
    EXPECT_EQ(checked.glyphs.At(2).name, "a-b");
}

TEST(AssemblerCheckProgram, ANameUsedAgainAtAnotherOffsetPointsAtTheLaterGlyph)
{
    EditorState state;
    state.ResetEditor();
    // B stands between because a name repeated straight away is refused by the editor. The two A
    // glyphs get offsets 0 and 10, so OFFSET_A is defined with two values, and the message must
    // lead to the second, index 2.
    for (const char* name : {"A", "B", "A"})
        state.GenerateGlyph(name);
    test::TempFolder dir;
    const CheckedPair checked = AssembleState(state, dir);
    ASSERT_EQ(checked.mapped.size(), 1u) << checked.program.messages;
    EXPECT_EQ(checked.mapped[0].message.code, "116");
    EXPECT_EQ(checked.mapped[0].glyph, 2u);
}

TEST(AssemblerCheckProgram, TheTableNeverCrossesAPage)
{
    // These make tables of 5, 250 and 255 words.
    for (const std::size_t glyphs : {1u, 50u, 51u}) {
        EditorState state;
        state.ResetEditor();
        // The pattern stays set from glyph to glyph, so each glyph's first word is RETLW 0x01
        // (0x3401) and its other four are RETLW 0x00 (0x3400).
        state.SetCell(0, true);
        for (std::size_t i = 0; i < glyphs; ++i)
            state.GenerateGlyph("G" + std::to_string(i));
        test::TempFolder dir;
        const CheckedPair checked = AssembleState(state, dir);
        ASSERT_EQ(checked.program.exitCode, 0) << checked.program.messages;
        EXPECT_TRUE(checked.mapped.empty()) << checked.program.messages;
        const TableLayout layout = PlaceTable(glyphs * 5);
        // Every RETLW 0x01 of the table lies in the page of the first.
        for (std::size_t word = 0; word < glyphs * 5; ++word) {
            const std::uint32_t address = layout.firstWord + static_cast<std::uint32_t>(word);
            // Stops here if a word is missing, since at() below would throw without saying which
            // one.
            ASSERT_TRUE(checked.program.words.count(address)) << glyphs << " " << word;
            EXPECT_EQ(checked.program.words.at(address), word % 5 == 0 ? 0x3401 : 0x3400);
            // Whole division gives the page number. ADDWF PCL,F adds to the low byte of the
            // program counter without carrying into the upper bits, so a table running into the
            // next page would be jumped into wrongly.
            EXPECT_EQ(address / kPageWords, layout.firstWord / kPageWords);
        }
        // ADDWF PCL,F just before the table.
        EXPECT_EQ(checked.program.words.at(layout.firstWord - 1), 0x0782);
    }
}

}  // namespace
}  // namespace pemra
