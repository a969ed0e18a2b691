/*
 * Assembles generated table listings with gpasm and compares the words and symbols that come out
 * with the glyphs that went in. A test builds the listings with EditorState, puts the code
 * listing, the offset listing and a main.asm into a directory of its own and runs
 * AssembleWithGpasm there. ExpectGlyphTable then walks the glyphs in table order, five words each,
 * so the expected list must follow the order of generation; the last test reads gpasm's messages
 * instead.
 */
#include "assembler_check.h"
#include "editor_state.h"
#include "glyph_blocks.h"
#include "gpasm_runner.h"
#include "listing_files.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pemra {
namespace {

namespace fs = std::filesystem;

struct Glyph {
    std::string name;
    GlyphPattern pattern;
};

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Binary mode leaves the line ends of the listings as they are.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class AssemblerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("pemra-gpasm-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a directory of the same name, and its files must
        // not be assembled.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// Every glyph's symbol holds its start offset and each table word is RETLW with its column byte.
void ExpectGlyphTable(const test::AssembledProgram& program, const std::vector<Glyph>& glyphs)
{
    ASSERT_EQ(program.exitCode, 0) << program.messages;
    EXPECT_EQ(program.messages.find("Warning"), std::string::npos) << program.messages;
    std::uint32_t start = 0;
    for (const Glyph& glyph : glyphs) {
        // Checked first because at() throws on a missing key.
        ASSERT_TRUE(program.symbols.count("OFFSET_" + glyph.name)) << glyph.name;
        EXPECT_EQ(program.symbols.at("OFFSET_" + glyph.name), start) << glyph.name;
        for (int column = 0; column < 5; ++column) {
            // The third glyph starts at 10, so its last column is at kTableStart + 14.
            const std::uint32_t address = test::kTableStart + start + static_cast<std::uint32_t>(column);
            ASSERT_TRUE(program.words.count(address)) << glyph.name << " column " << column;
            // RETLW k is 11 01xx kkkk kkkk.
            EXPECT_EQ(program.words.at(address), 0x3400 | glyph.pattern.ColumnByte(column))
                << glyph.name << " column " << column;
        }
        start += 5;
    }
    // Nothing but the table lies between the jump and the code after it.
    EXPECT_EQ(program.symbols.at("start"), test::kTableStart + start);
}

void Generate(EditorState& state, const Glyph& glyph)
{
    // Sets the dark cells too, so that nothing of the glyph drawn before stays in the editor.
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        state.SetCell(cell, glyph.pattern.Cell(cell));
    state.GenerateGlyph(glyph.name);
}

const std::vector<Glyph> kGlyphs = {
    {"A", test::LetterA()},
    {"DOT", test::PatternOf({39})},
    {"FULL", test::AllCellsOn()},
    {"TOP_LEFT", test::PatternOf({0, 8, 16})},
};

TEST_F(AssemblerTest, GeneratedListingsAssembleIntoTheGlyphTable)
{
    EditorState state;
    state.ResetEditor();
    for (const Glyph& glyph : kGlyphs)
        Generate(state, glyph);
    ASSERT_EQ(state.CurrentOffset(), 20);

    WriteFile(dir / "font.kod", state.CodeListing().GetText());
    WriteFile(dir / "font.kod.off", state.OffsetListing().GetText());
    WriteFile(dir / "main.asm", test::ComputedJumpProgram("font.kod.off", "font.kod"));
    // Makes sure that gpasm is really given CRLF line ends here.
    ASSERT_NE(state.CodeListing().GetText().find("\r\n"), std::string::npos);

    ExpectGlyphTable(test::AssembleWithGpasm(dir), kGlyphs);
}

TEST_F(AssemblerTest, APairSavedReloadedAndExtendedStillAssembles)
{
    EditorState first;
    first.ResetEditor();
    for (const Glyph& glyph : kGlyphs)
        Generate(first, glyph);
    SaveListings(first, dir / "font.kod");

    EditorState reloaded;
    reloaded.ResetEditor();
    LoadListings(reloaded, dir / "font.kod");
    // A new glyph is placed at the running offset, so that is first set from the loaded listings;
    // at 20 the fifth glyph follows TOP_LEFT with no gap or overlap.
    RestoreRunningOffset(reloaded);
    ASSERT_EQ(reloaded.CurrentOffset(), 20);
    const Glyph next{"NEXT", test::PatternOf({4, 12, 20, 28, 36})};
    Generate(reloaded, next);
    SaveListings(reloaded, dir / "again.kod");

    WriteFile(dir / "main.asm", test::ComputedJumpProgram("again.kod.off", "again.kod"));
    std::vector<Glyph> all = kGlyphs;
    all.push_back(next);
    ExpectGlyphTable(test::AssembleWithGpasm(dir), all);
}

TEST_F(AssemblerTest, APairWithAGlyphReplacedInPlaceAssemblesWithTheNewBytes)
{
    EditorState first;
    first.ResetEditor();
    for (const Glyph& glyph : kGlyphs)
        Generate(first, glyph);
    SaveListings(first, dir / "font.kod");

    EditorState loaded;
    loaded.ResetEditor();
    LoadListings(loaded, dir / "font.kod");
    GlyphReader reader(loaded.CodeListing());
    ASSERT_EQ(reader.GlyphCount(), kGlyphs.size());
    // Index 2 is FULL in kGlyphs and in the reader. The name stays, so OFFSET_FULL must still be
    // 10 and only the five bytes there change.
    const Glyph corrected{"FULL", test::PatternOf({1, 2, 3, 10, 19, 28, 37})};
    // Only the code listing is passed: a replaced glyph keeps its size, so the offsets stay right.
    ASSERT_EQ(ReplacePickedGlyph(loaded.CodeListing(), reader, PickGlyph(reader, 2), corrected.pattern),
              ReplaceResult::Replaced);
    SaveListings(loaded, dir / "fixed.kod");

    WriteFile(dir / "main.asm", test::ComputedJumpProgram("fixed.kod.off", "fixed.kod"));
    std::vector<Glyph> expected = kGlyphs;
    expected[2] = corrected;
    ExpectGlyphTable(test::AssembleWithGpasm(dir), expected);
}

TEST_F(AssemblerTest, GpasmsErrorsOfNoFileAreReadAsErrors)
{
    // A macro left open in the code listing: gpasm takes the rest of the check's program for its
    // body and ends with an error that names no file.
    EditorState state;
    state.ResetEditor();
    state.GenerateGlyph("A");
    state.CodeListing().Append("  macro");
    WriteFile(dir / "f.kod", state.CodeListing().GetText());
    WriteFile(dir / "f.kod.off", state.OffsetListing().GetText());
    WriteFile(dir / "main.asm", WrapperProgram(PlaceTable(5), "f.kod.off", "f.kod"));
    const test::AssembledProgram program = test::AssembleWithGpasm(dir);
    EXPECT_NE(program.exitCode, 0);
    const AssemblerOutput output = ParseAssemblerOutput(program.messages, 100);
    // Set when an error without a file turns up; without it the loop would pass on output that
    // holds no such error.
    bool unplaced = false;
    for (const AssemblerMessage& message : output.messages) {
        EXPECT_NE(message.kind, AssemblerMessage::Kind::Other) << message.text;
        if (message.kind == AssemblerMessage::Kind::Error && message.file.empty()) {
            unplaced = true;
            EXPECT_EQ(message.line, 0u);
            EXPECT_EQ(message.code, "125");
            EXPECT_NE(message.text.find("EOF"), std::string::npos) << message.text;
        }
    }
    EXPECT_TRUE(unplaced) << program.messages;
}

}  // namespace
}  // namespace pemra
