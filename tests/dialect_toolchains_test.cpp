// Every dialect built by its target's own toolchain: gpasm assembles the PIC dialects and gpsim
// runs their reading routines; gcc and g++, avr-gcc and SDCC compile the C dialects; bdftopcf,
// FontForge and the editor's own font import open the BDF font.
#include "dialect_fixtures.h"
#include "dialect_font_import.h"
#include "gpasm_runner.h"
#include "temp_folder.h"
#include "toolchain_runner.h"

#include "character_names.h"
#include "dialects/byte_layouts.h"
#include "listing_generator.h"

#include <gtest/gtest.h>

#include <regex>

namespace pemra {
namespace {

using test::FileText;
using test::RunIn;
using test::SampleGlyphs;
using test::TempFolder;
using test::Write;
using test::WriteFileText;

// The sample glyphs and enough more for a table of over 256 bytes in any layout.
GlyphTable ManyGlyphs()
{
    GlyphTable glyphs = SampleGlyphs();
    // The ten samples come first, so G0 is glyph 10 and starts at byte 10 * 5 = 50, which the dt
    // test relies on. At five bytes a glyph, 70 glyphs make 350 bytes.
    for (unsigned i = 0; glyphs.size() < 70; ++i) {
        // The cast wraps at 256, so i = 7 gives 270 - 256 = 14.
        const auto seed = static_cast<std::uint8_t>(i * 37 + 11);
        // The offset field stays 0 for these glyphs, though the dt test expects OFFSET_G0 to be
        // 50. An exporter that copied this field instead of counting the bytes would fail there.
        glyphs.push_back({"G" + std::to_string(i),
                          {seed, static_cast<std::uint8_t>(seed ^ 0xA5), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(~i),
                           static_cast<std::uint8_t>(seed * 3)},
                          0});
    }
    return glyphs;
}

// Gives the bytes a built table must hold, glyph after glyph with no gaps. The order and invert
// arguments must be those passed to the export, or the comparison means nothing.
std::vector<std::uint8_t> LaidBytes(const GlyphTable& glyphs, ByteOrder order, bool invert)
{
    // Sized in full beforehand, because LayBytes writes through a raw pointer: glyph i starts at i
    // * BytesPerGlyph(order).
    std::vector<std::uint8_t> bytes(glyphs.size() * BytesPerGlyph(order));
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        LayBytes(glyphs[i].bytes, order, invert, bytes.data() + i * BytesPerGlyph(order));
    return bytes;
}

// Builds the code listing the editor's generator would give for the glyphs, as the reference for
// the dt export. Each glyph is generated at the offset the one before it returned.
Text CodeListing(const GlyphTable& glyphs)
{
    Text listing;
    std::int32_t offset = 0;
    for (const TableGlyph& glyph : glyphs) {
        const GeneratedGlyph lines = GenerateListingLines(PatternOf(glyph.bytes), glyph.name, offset);
        for (const Text& line : lines.codeLines)
            listing += line + "\r\n";
        offset = lines.nextOffset;
    }
    return listing;
}

// Assembles the same glyphs twice, once from the dt export and once from the generated listing,
// and expects identical program words. DT produces one RETLW per byte, so both forms must agree
// word for word.
TEST(DtToolchainTest, GpasmAssemblesTheDtLinesToTheRetlwListingsWords)
{
    const GlyphTable glyphs = ManyGlyphs();
    // Each program has a main.asm of its own, so the two need separate folders.
    TempFolder dtFolder, kodFolder;
    WriteFileText(dtFolder / "font.inc", Write("dt", glyphs));
    WriteFileText(dtFolder / "main.asm", "        org 0\n        include \"font.inc\"\n        end\n");
    WriteFileText(kodFolder / "font.kod", CodeListing(glyphs));
    WriteFileText(kodFolder / "main.asm", "        org 0\n        include \"font.kod\"\n        end\n");
    const test::AssembledProgram dt = test::AssembleWithGpasm(dtFolder.Path());
    const test::AssembledProgram kod = test::AssembleWithGpasm(kodFolder.Path());
    ASSERT_EQ(dt.exitCode, 0) << dt.messages;
    ASSERT_EQ(kod.exitCode, 0) << kod.messages;
    // Leaving out the first letter finds both "Error" and "error".
    EXPECT_EQ(dt.messages.find("rror"), std::string::npos) << dt.messages;
    // One word a byte gives 70 * 5 = 350. Checked before the comparison, so that two programs cut
    // short in the same way cannot pass as equal.
    ASSERT_EQ(dt.words.size(), glyphs.size() * 5);
    EXPECT_EQ(dt.words, kod.words);
    // The symbols are the offset listing's: OFFSET_<name> at 5 bytes a glyph.
    EXPECT_EQ(dt.symbols.at("OFFSET_A"), 0u);
    // F is the second glyph, so it starts right after the five bytes of A.
    EXPECT_EQ(dt.symbols.at("OFFSET_F"), 5u);
    EXPECT_EQ(dt.symbols.at("OFFSET_G0"), 50u);
}

// The bytes a program wrote to the file register out_byte, as gpsim's log of it has them.
std::vector<std::uint8_t> LoggedWrites(const std::string& log)
{
    static const std::regex wrote(R"(Wrote: 0x([0-9A-Fa-f]+) to)");
    std::vector<std::uint8_t> bytes;
    // The matches come in the order of the log, and repeated values are kept, so comparing the
    // result also checks the order and number of the writes.
    for (auto it = std::sregex_iterator(log.begin(), log.end(), wrote); it != std::sregex_iterator(); ++it)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul((*it)[1], nullptr, 16)));
    return bytes;
}

// Assembles main.asm (which names its processor) and runs it in gpsim until the label "done",
// logging every write to the file register out_byte at the address (gpsim logs a register
// given by its number, not by an EQU symbol). A program that never gets there is stopped after
// five million cycles.
std::vector<std::uint8_t> RunInGpsim(const TempFolder& folder, const std::string& outByte)
{
    const test::CommandResult assembled = RunIn(folder.Path(), "'" GPASM_EXECUTABLE "' main.asm");
    EXPECT_EQ(assembled.exitCode, 0) << assembled.output << assembled.errors;
    EXPECT_EQ(assembled.output.find("rror"), std::string::npos) << assembled.output;
    // Not even a message about the include's own lines.
    EXPECT_EQ(assembled.output.find("font.inc:"), std::string::npos) << assembled.output;
    // Either breakpoint ends the run command, and the script then goes on to quit. The log is read
    // only after the simulator has exited.
    WriteFileText(folder / "run.stc", "log on writes.log\nlog w " + outByte + "\nbreak e done\nbreak c 5000000\nrun\nquit\n");
    const test::CommandResult run = RunIn(folder.Path(), "'" GPSIM_EXECUTABLE "' -i -s main.cod < run.stc");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    return LoggedWrites(FileText(folder / "writes.log"));
}

// Says where one run puts the table. Each entry below uses just one of the two ways: a nonzero
// programOrg makes main.asm write an ORG before the include, while an address goes to the exporter
// through ExportOptions.
struct Placement {
    const char* what;
    std::uint32_t programOrg;            // where the program includes the table; 0: the include's ORG
    std::optional<std::uint32_t> address;  // the include's own ORG
    ByteOrder order;
};

// A computed jump on these processors changes only the low eight bits of the program counter, so a
// table that crosses a 256-word boundary needs PCLATH adjusted. From 0x0F0, 350 bytes reach beyond
// 0x200. The second start, 0x3F7, is nine words below 0x400, so the boundary falls near the
// beginning of the include.
constexpr Placement kMidRangePlacements[] = {
    {"placed by the program across the pages at 0x100 and 0x200", 0x0F0, std::nullopt, ByteOrder::ColumnLsbTop},
    {"placed by its own ORG across the page at 0x400, in rows", 0, 0x3F7, ByteOrder::RowMsbLeft},
};

// Exports the table with its reading routine, calls the routine for every index from 0 up, and
// compares what it returned with the laid-out bytes.
TEST(PicTableToolchainTest, APic16f628aProgramReadsEveryByteThroughTheRoutineInGpsim)
{
    const GlyphTable glyphs = ManyGlyphs();
    for (const Placement& placement : kMidRangePlacements) {
        SCOPED_TRACE(placement.what);
        ExportOptions options;
        options.order = placement.order;
        options.address = placement.address;
        const std::vector<std::uint8_t> expected = LaidBytes(glyphs, placement.order, false);
        // Above 256 bytes the index no longer fits in W alone, so the run also exercises the high
        // byte passed in font_hi.
        ASSERT_GT(expected.size(), 256u);
        TempFolder folder;
        WriteFileText(folder / "font.inc", Write("pic-table", glyphs, options));
        const std::string count = std::to_string(expected.size());
        // The loop keeps a 16-bit index in n_hi and n_lo, passes the high byte in font_hi and the
        // low byte in W, and stores the byte returned in W. INCF sets Z when n_lo wraps to 0,
        // which carries into n_hi. The loop ends only when both bytes equal the count: for 350,
        // which is 0x15E, index 0x05E matches in the low byte alone and goes on. PCLATH is cleared
        // after the call because GOTO and CALL take their upper address bits from it, and the
        // routine may have changed it.
        WriteFileText(folder / "main.asm",
                      "        list    p=16f628a\n"
                      "        include \"p16f628a.inc\"\n"
                      "        __config 0x3F10\n"
                      "font_hi  EQU 0x70\n"
                      "n_lo     EQU 0x71\n"
                      "n_hi     EQU 0x72\n"
                      "out_byte EQU 0x20\n"
                      "        org     0\n"
                      "        clrf    n_lo\n"
                      "        clrf    n_hi\n"
                      "next    movf    n_hi, W\n"
                      "        movwf   font_hi\n"
                      "        movf    n_lo, W\n"
                      "        call    font_read\n"
                      "        movwf   out_byte\n"
                      "        clrf    PCLATH\n"
                      "        incf    n_lo, F\n"
                      "        btfsc   STATUS, Z\n"
                      "        incf    n_hi, F\n"
                      "        movf    n_lo, W\n"
                      "        xorlw   low D'" + count + "'\n"
                      "        btfss   STATUS, Z\n"
                      "        goto    next\n"
                      "        movf    n_hi, W\n"
                      "        xorlw   high D'" + count + "'\n"
                      "        btfss   STATUS, Z\n"
                      "        goto    next\n"
                      "done    goto    done\n" +
                          (placement.programOrg != 0 ? "        org     " + std::to_string(placement.programOrg) + "\n"
                                                     : std::string()) +
                          "        include \"font.inc\"\n"
                          "        end\n");
        // The address must be that of out_byte in the program above, or the log stays without the
        // bytes.
        EXPECT_EQ(RunInGpsim(folder, "0x20"), expected);
    }
}

// Does the same for a PIC18, whose program memory is addressed by bytes, and with inverted
// drawings, which the mid-range test does not cover.
TEST(Pic18ToolchainTest, APic18f4620ProgramReadsEveryByteThroughTheRoutineInGpsim)
{
    const GlyphTable glyphs = ManyGlyphs();
    // The second start, 0xFD00, leaves 768 bytes up to 0x10000 for the routine and the table
    // together.
    const Placement placements[] = {
        {"placed by the program across the page at 0x100", 0x0F0, std::nullopt, ByteOrder::ColumnLsbTop},
        {"placed by its own ORG at the top of the 64 KiB, in rows", 0, 0xFD00, ByteOrder::RowLsbLeft},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.what);
        ExportOptions options;
        options.order = placement.order;
        options.address = placement.address;
        // Must agree with the true passed to LaidBytes below.
        options.invert = true;
        const std::vector<std::uint8_t> expected = LaidBytes(glyphs, placement.order, true);
        TempFolder folder;
        WriteFileText(folder / "font.inc", Write("pic18", glyphs, options));
        const std::string count = std::to_string(expected.size());
        // The index loop is that of the mid-range test, without the PCLATH step, since CALL and
        // the relative branches here do not depend on it. The operand A selects the access bank,
        // so the variables at 0x10 to 0x13 are reached whatever the bank register holds. The
        // watchdog is off, so it cannot restart the program in the middle of the table.
        WriteFileText(folder / "main.asm",
                      "        list    p=18f4620\n"
                      "        include \"p18f4620.inc\"\n"
                      "        config  WDT = OFF\n"
                      "font_hi  EQU 0x10\n"
                      "n_lo     EQU 0x11\n"
                      "n_hi     EQU 0x12\n"
                      "out_byte EQU 0x13\n"
                      "        org     0\n"
                      "        clrf    n_lo, A\n"
                      "        clrf    n_hi, A\n"
                      "next    movf    n_hi, W, A\n"
                      "        movwf   font_hi, A\n"
                      "        movf    n_lo, W, A\n"
                      "        call    font_read\n"
                      "        movwf   out_byte, A\n"
                      "        incf    n_lo, F, A\n"
                      "        btfsc   STATUS, Z, A\n"
                      "        incf    n_hi, F, A\n"
                      "        movf    n_lo, W, A\n"
                      "        xorlw   low D'" + count + "'\n"
                      "        bnz     next\n"
                      "        movf    n_hi, W, A\n"
                      "        xorlw   high D'" + count + "'\n"
                      "        bnz     next\n"
                      "done    bra     done\n" +
                          (placement.programOrg != 0 ? "        org     " + std::to_string(placement.programOrg) + "\n"
                                                     : std::string()) +
                          "        include \"font.inc\"\n"
                          "        end\n");
        // Here out_byte is at 0x13, not at 0x20 as in the mid-range program.
        EXPECT_EQ(RunInGpsim(folder, "0x13"), expected);
    }
}

// Writes the bytes in the same form as the printf in the printing program, so the two texts can be
// compared directly.
std::string HexLines(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Two digits, the line feed and the closing zero fill the four characters exactly, and a
    // longer format would be cut off.
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X\n", byte);
        text += digits;
    }
    return text;
}

// A program of two source files that both include the header (the second one twice), and
// prints the table's bytes, one a line, then the glyph count and one glyph's offset.
void WritePrintingProgram(const TempFolder& folder, const std::string& extension)
{
    // The loop runs over sizeof font, so a table with bytes too many or too few changes the output
    // as well.
    WriteFileText(folder / ("main" + extension),
                  "#include <stdio.h>\n#include \"font.h\"\n"
                  "int other(void);\n"
                  "int main(void)\n{\n    unsigned i;\n"
                  "    for (i = 0; i < sizeof font; ++i)\n        printf(\"%02X\\n\", font[i]);\n"
                  "    printf(\"%d %d %d\\n\", FONT_GLYPH_COUNT, OFFSET_F, other());\n    return 0;\n}\n");
    // The repeated include fails to compile if the header cannot be included twice. Linking two C
    // files that both hold the table fails if its name is visible outside each file. The function
    // returns the first byte of the second glyph.
    WriteFileText(folder / ("other" + extension),
                  "#include \"font.h\"\n#include \"font.h\"\nint other(void) { return font[FONT_BYTES_PER_GLYPH]; }\n");
}

// Builds and runs the printing program for each dialect, layout and compiler, and compares its
// whole output with the text expected from the drawings.
TEST(CToolchainTest, GccAndGxxCompileTheHeaderWithoutAWarningAndItsBytesAreTheDrawings)
{
    const GlyphTable glyphs = SampleGlyphs();
    struct Case {
        const char* dialect;
        ByteOrder order;
        bool invert;
    };
    const Case cases[] = {{"c", ByteOrder::ColumnLsbTop, false}, {"c", ByteOrder::ColumnMsbTop, true},
                          {"hd44780", ByteOrder::RowMsbLeft, false}, {"hd44780", ByteOrder::RowLsbLeft, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialect) + " " + std::string(ByteOrderName(c.order)));
        ExportOptions options;
        options.order = c.order;
        options.invert = c.invert;
        const std::vector<std::uint8_t> bytes = LaidBytes(glyphs, c.order, c.invert);
        // The last line has the glyph count, the offset of F and the byte found there. F is the
        // second glyph, so its offset equals the bytes per glyph. For the first case the line is
        // "10 5 255", as F begins with the full column 0xFF.
        const std::string expected = HexLines(bytes) + "10 " + std::to_string(BytesPerGlyph(c.order)) + " " +
                                     std::to_string(bytes[BytesPerGlyph(c.order)]) + "\n";
        for (const char* compiler : {"'" GCC_EXECUTABLE "' -std=c99 -Wall -Wextra -Werror -pedantic main.c other.c",
                                     "'" GXX_EXECUTABLE "' -std=c++17 -Wall -Werror main.cpp other.cpp"}) {
            SCOPED_TRACE(compiler);
            TempFolder folder;
            WriteFileText(folder / "font.h", Write(c.dialect, glyphs, options));
            // The file extension is chosen by the text "c++17" in the command, so a change of the
            // standard there must be made here too. Otherwise the sources are written as .c and
            // the command finds no main.cpp.
            const bool cxx = std::string(compiler).find("c++17") != std::string::npos;
            WritePrintingProgram(folder, cxx ? ".cpp" : ".c");
            const test::CommandResult built = RunIn(folder.Path(), std::string(compiler) + " -o program");
            ASSERT_EQ(built.exitCode, 0) << built.errors;
            // -Werror does not cover notes or the linker's messages, so any text at all counts as
            // a failure.
            EXPECT_EQ(built.errors, "");
            const test::CommandResult run = RunIn(folder.Path(), "./program");
            ASSERT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.output, expected);
        }
    }
}

// The program is only built, not run: the table is located by its symbol and its bytes are read
// out of the linked image.
TEST(AvrToolchainTest, TheTableInTheFlashImageHoldsTheDrawingsBytes)
{
    const GlyphTable glyphs = ManyGlyphs();
    for (ByteOrder order : {ByteOrder::ColumnLsbTop, ByteOrder::RowMsbLeft}) {
        SCOPED_TRACE(ByteOrderName(order));
        ExportOptions options;
        options.order = order;
        TempFolder folder;
        WriteFileText(folder / "font.h", Write("avr", glyphs, options));
        // Writing to a volatile variable keeps every read in the program. Without it -Os could
        // remove the loop and the table with it, and the symbol would be gone.
        WriteFileText(folder / "main.c",
                      "#include \"font.h\"\n"
                      "volatile uint8_t sink;\n"
                      "int main(void)\n{\n    unsigned i;\n"
                      "    for (i = 0; i < sizeof font; ++i)\n        sink = pgm_read_byte(&font[i]);\n"
                      "    return 0;\n}\n");
        const test::CommandResult built =
            RunIn(folder.Path(), "'" AVR_GCC_EXECUTABLE "' -mmcu=atmega328p -Os -std=c99 -Wall -Wextra -Werror main.c -o main.elf");
        ASSERT_EQ(built.exitCode, 0) << built.errors;
        EXPECT_EQ(built.errors, "");
        // Where the linker put the table, and the flash image's bytes there.
        const test::CommandResult symbols = RunIn(folder.Path(), "'" AVR_NM_EXECUTABLE "' main.elf");
        // The match holds iterators into symbols.output, which therefore has to outlive it. The
        // line feed in the pattern keeps longer names that begin with "font" from matching.
        const std::smatch found = [&] {
            std::smatch match;
            std::regex_search(symbols.output, match, std::regex(R"(([0-9a-f]+) [tTdDrR] font\n)"));
            return match;
        }();
        ASSERT_FALSE(found.empty()) << symbols.output;
        const std::uint32_t address = static_cast<std::uint32_t>(std::stoul(found[1], nullptr, 16));
        const test::CommandResult flash = RunIn(folder.Path(), "'" AVR_OBJCOPY_EXECUTABLE "' -O ihex -j .text -j .data main.elf flash.hex");
        ASSERT_EQ(flash.exitCode, 0) << flash.errors;
        // The ATmega328P has 0x8000 bytes of flash. The AVR tools number data memory from
        // 0x800000, so a table that landed in RAM fails here.
        EXPECT_LT(address, 0x8000u) << "the table is not in the program memory";
        const std::map<std::uint32_t, std::uint8_t> image = test::HexImage(FileText(folder / "flash.hex"));
        const std::vector<std::uint8_t> expected = LaidBytes(glyphs, order, false);
        std::vector<std::uint8_t> inFlash;
        // An address absent from the image counts as 0xFF, the value of erased flash. Missing
        // bytes then show up in the comparison instead of making at() throw.
        for (std::uint32_t i = 0; i < expected.size(); ++i)
            inFlash.push_back(image.count(address + i) != 0 ? image.at(address + i) : 0xFF);
        EXPECT_EQ(inFlash, expected);
    }
}

TEST(SdccToolchainTest, TheTableIsInTheCodeImage)
{
    const GlyphTable glyphs = ManyGlyphs();
    TempFolder folder;
    WriteFileText(folder / "font.h", Write("sdcc", glyphs));
    // The sum goes to a port, which gives the reads of the table a visible effect.
    WriteFileText(folder / "main.c",
                  "#include <8051.h>\n#include \"font.h\"\n"
                  "void main(void)\n{\n    unsigned int i;\n    unsigned char sum = 0;\n"
                  "    for (i = 0; i < sizeof font; ++i)\n        sum += font[i];\n    P1 = sum;\n}\n");
    const test::CommandResult built = RunIn(folder.Path(), "'" SDCC_EXECUTABLE "' -mmcs51 main.c");
    ASSERT_EQ(built.exitCode, 0) << built.output << built.errors;
    // No option turns warnings into errors here, so the exit code alone would not reveal one.
    EXPECT_EQ(built.errors.find("warning"), std::string::npos) << built.errors;
    // The table is the program's only constant data: the linker's map gives where its area starts
    // in the code memory and its length.
    const std::string map = FileText(folder / "main.map");
    // Both matches point into map, which must stay unchanged until the numbers are parsed.
    std::smatch start, length;
    ASSERT_TRUE(std::regex_search(map, start, std::regex(R"(C:\s+([0-9A-F]+)\s+s_CONST\b)"))) << map;
    ASSERT_TRUE(std::regex_search(map, length, std::regex(R"(C:\s+([0-9A-F]+)\s+l_CONST\b)"))) << map;
    const std::uint32_t address = static_cast<std::uint32_t>(std::stoul(start[1], nullptr, 16));
    // For the 70 glyphs this is 350 bytes. Any other constant added to the program would make the
    // area longer and break the check.
    EXPECT_EQ(std::stoul(length[1], nullptr, 16), glyphs.size() * 5);
    const std::map<std::uint32_t, std::uint8_t> image = test::HexImage(FileText(folder / "main.ihx"));
    const std::vector<std::uint8_t> expected = LaidBytes(glyphs, ByteOrder::ColumnLsbTop, false);
    std::vector<std::uint8_t> inCode;
    for (std::uint32_t i = 0; i < expected.size(); ++i)
        inCode.push_back(image.count(address + i) != 0 ? image.at(address + i) : 0xFF);
    EXPECT_EQ(inCode, expected);
}

// The glyphs of the BDF test: names that stand for characters (and so have an ENCODING), and
// one that stands for none.
GlyphTable BdfGlyphs()
{
    // Only "logo one" stands for no character. The import test below depends on there being
    // exactly one such name.
    GlyphTable glyphs = {
        {"A", {0x7E, 0x11, 0x11, 0x11, 0x7E}, 0},
        {"F", {0xFF, 0x09, 0x09, 0x01, 0x01}, 5},
        {"SPACE", {0, 0, 0, 0, 0}, 10},
        {"c_caron", {0x38, 0x45, 0x46, 0x45, 0x28}, 15},
        {"U20AC", {0x14, 0x3E, 0x55, 0x41, 0x22}, 20},
        {"EXCL", {0x00, 0x00, 0x5F, 0x00, 0x00}, 25},
        {"logo one", {0xAA, 0x55, 0xAA, 0x55, 0xAA}, 30},
    };
    return glyphs;
}

TEST(BdfToolchainTest, BdftopcfConvertsItWithoutAWarning)
{
    TempFolder folder;
    WriteFileText(folder / "font.bdf", Write("bdf", BdfGlyphs()));
    const test::CommandResult converted = RunIn(folder.Path(), "'" BDFTOPCF_EXECUTABLE "' -o font.pcf font.bdf");
    EXPECT_EQ(converted.exitCode, 0);
    // A conversion without complaint prints nothing, so both streams are checked together for
    // being empty.
    EXPECT_EQ(converted.output + converted.errors, "");
    EXPECT_GT(std::filesystem::file_size(folder / "font.pcf"), 0u);
}

TEST(BdfToolchainTest, FontForgeOpensItWithEveryGlyph)
{
    const GlyphTable glyphs = BdfGlyphs();
    TempFolder folder;
    WriteFileText(folder / "font.bdf", Write("bdf", glyphs));
    // Prints the number of glyphs first, then a line for each with its name and code. The searched
    // strings below begin with a line feed, so a name has to start a line, and the count line
    // supplies the line feed before the first name.
    WriteFileText(folder / "count.py",
                  "import fontforge, sys\n"
                  "font = fontforge.open(sys.argv[1])\n"
                  "glyphs = [g for g in font.glyphs() if g.isWorthOutputting()]\n"
                  "print(len(glyphs))\n"
                  "for g in sorted(glyphs, key=lambda g: g.glyphname):\n"
                  "    print(g.glyphname, g.unicode)\n");
    const test::CommandResult run = RunIn(folder.Path(), "'" FONTFORGE_EXECUTABLE "' -lang=py -script count.py font.bdf");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream lines(run.output);
    std::size_t count = 0;
    // If the script printed no number, count ends up as 0 and the check below fails.
    lines >> count;
    EXPECT_EQ(count, glyphs.size()) << run.output << run.errors;
    // FontForge gives the unencoded glyph a code of its own.
    for (const char* named : {"\nA 65\n", "\nc_caron 269\n", "\nU20AC 8364\n", "\nSPACE 32\n", "\nlogox20one "})
        EXPECT_NE(run.output.find(named), std::string::npos) << named << " in\n" << run.output;
}

// Takes each name to its character and back, then compares the drawing imported for that character
// with the one exported.
TEST(BdfToolchainTest, TheEditorsFontImportReadsBackTheSameDrawingsAndNames)
{
    const GlyphTable glyphs = BdfGlyphs();
    TempFolder folder;
    WriteFileText(folder / "font.bdf", Write("bdf", glyphs));
    std::size_t encoded = 0;
    for (const TableGlyph& glyph : glyphs) {
        const std::optional<char32_t> character = CharacterOfGlyphName(glyph.name);
        if (!character) {
            EXPECT_EQ(glyph.name, "logo one");
            continue;
        }
        ++encoded;
        EXPECT_EQ(GlyphNameFor(*character), glyph.name);
        // A glyph that is not whole in the cell comes back as an empty optional, which equals no
        // drawing and so fails as well.
        EXPECT_EQ(test::ImportedGlyph(folder / "font.bdf", *character), glyph.bytes) << glyph.name;
    }
    // Six of the seven glyphs must have been compared, so the loop cannot pass by skipping them.
    EXPECT_EQ(encoded, glyphs.size() - 1);
}

}  // namespace
}  // namespace pemra
