/*
 * Checks the byte layouts, the dialect writers and readers, the made-up names and the number
 * parsers against literal bytes, literal text and one another. A glyph is held as five column
 * bytes with bit 0 at the top; a writer lays it out as source text, and a reader turns such text
 * back into names and column bytes, or into a problem with a line and a message. Round trips join
 * the two halves, while fixed strings hold each half down by itself. The tests share no changing
 * state, so they can run in any order.
 */
#include "dialect_fixtures.h"

#include "character_names.h"
#include "dialects/byte_layouts.h"
#include "dialects/dialect_writing.h"
#include "dialects/source_numbers.h"
#include "dialects/source_reader.h"
#include "glyph_blocks.h"
#include "listing_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace pemra {
namespace {

using test::Read;
using test::SampleGlyphs;
using test::Write;

// The letter F: the whole left column, the top row, and the middle bar of columns 1 and 2.
constexpr GlyphBytes kF = {0xFF, 0x09, 0x09, 0x01, 0x01};

// One expected laying of kF. The length of laid is itself checked: five bytes for the column
// orders, eight for the row orders, where a byte holds only five dots.
struct LayoutCase {
    ByteOrder order;
    bool invert;
    std::vector<std::uint8_t> laid;
};

// Compares with literal bytes in both directions, so a mistake made alike in LayBytes and
// UnlayBytes can't cancel out as it could in a round trip. Row 3 of the F has columns 0 to 2 lit:
// with the leftmost dot in bit 4 that is 0x10 + 0x08 + 0x04 = 0x1C, and with it in bit 0 it is
// 0x07.
TEST(ByteLayoutsTest, EveryLayoutLaysTheLetterFAsDrawnAndBack)
{
    // Inverting a row flips only the five bits of the cell, so 0x1C becomes 0x03 and not 0xE3. A
    // column uses its whole byte, so 0x09 becomes 0xF6.
    const LayoutCase cases[] = {
        {ByteOrder::ColumnLsbTop, false, {0xFF, 0x09, 0x09, 0x01, 0x01}},
        {ByteOrder::ColumnMsbTop, false, {0xFF, 0x90, 0x90, 0x80, 0x80}},
        {ByteOrder::RowMsbLeft, false, {0x1F, 0x10, 0x10, 0x1C, 0x10, 0x10, 0x10, 0x10}},
        {ByteOrder::RowLsbLeft, false, {0x1F, 0x01, 0x01, 0x07, 0x01, 0x01, 0x01, 0x01}},
        {ByteOrder::ColumnLsbTop, true, {0x00, 0xF6, 0xF6, 0xFE, 0xFE}},
        {ByteOrder::ColumnMsbTop, true, {0x00, 0x6F, 0x6F, 0x7F, 0x7F}},
        {ByteOrder::RowMsbLeft, true, {0x00, 0x0F, 0x0F, 0x03, 0x0F, 0x0F, 0x0F, 0x0F}},
        {ByteOrder::RowLsbLeft, true, {0x00, 0x1E, 0x1E, 0x18, 0x1E, 0x1E, 0x1E, 0x1E}},
    };
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(std::string(ByteOrderName(layout.order)) + (layout.invert ? " inverted" : ""));
        // The copy below takes its length from the expected bytes, so the sizes have to agree
        // before it is made.
        ASSERT_EQ(BytesPerGlyph(layout.order), layout.laid.size());
        std::uint8_t laid[kMaxLaidBytes] = {};
        LayBytes(kF, layout.order, layout.invert, laid);
        EXPECT_EQ(std::vector<std::uint8_t>(laid, laid + layout.laid.size()), layout.laid);
        // UnlayBytes gives an optional, so this also fails when it finds no drawing at all.
        EXPECT_EQ(UnlayBytes(layout.laid.data(), layout.order, layout.invert), kF);
        EXPECT_EQ(ByteOrderNamed(ByteOrderName(layout.order)), layout.order);
    }
    // An unknown name must give nothing, not fall back to one of the real orders.
    EXPECT_EQ(ByteOrderNamed("row-msb-right"), std::nullopt);
}

TEST(ByteLayoutsTest, EveryDrawingLaysAndComesBackInEveryLayout)
{
    // Each column byte value once in every column, against a changing neighbour.
    for (unsigned value = 0; value < 256; ++value) {
        // The factor 7 is odd, so value * 7 cut to eight bits still passes through all 256 values.
        // For value 100 the columns are 100, 155, 188 (700 - 512), 62 and 50.
        const GlyphBytes bytes = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(255 - value),
                                  static_cast<std::uint8_t>(value * 7), static_cast<std::uint8_t>(value ^ 0x5A),
                                  static_cast<std::uint8_t>(value >> 1)};
        for (ByteOrder order : kByteOrders) {
            for (bool invert : {false, true}) {
                std::uint8_t laid[kMaxLaidBytes] = {};
                LayBytes(bytes, order, invert, laid);
                // Bits outside the cell must stay zero even when inverting: UnlayBytes refuses a
                // row byte that has one set, as the next test shows.
                for (std::size_t i = 0; i < BytesPerGlyph(order); ++i)
                    ASSERT_EQ(laid[i] & ~CellBits(order), 0) << ByteOrderName(order);
                ASSERT_EQ(UnlayBytes(laid, order, invert), bytes) << ByteOrderName(order) << " " << value;
            }
        }
    }
}

TEST(ByteLayoutsTest, ARowByteWithDotsOutsideTheCellHasNoDrawing)
{
    // Only the row orders have bits to spare. Five of the eight hold dots, which leaves 0x20, 0x40
    // and 0x80, whichever side the leftmost dot is on.
    for (ByteOrder order : {ByteOrder::RowMsbLeft, ByteOrder::RowLsbLeft}) {
        for (std::uint8_t stray : {std::uint8_t{0x20}, std::uint8_t{0x40}, std::uint8_t{0x80}}) {
            std::uint8_t laid[8] = {0, 0, 0, stray, 0, 0, 0, 0};
            EXPECT_EQ(UnlayBytes(laid, order, false), std::nullopt);
            // Inversion excuses nothing: a blank inverted row is 0x1F, so the three upper bits are
            // zero in that form too.
            EXPECT_EQ(UnlayBytes(laid, order, true), std::nullopt);
        }
    }
}

// The row layout of the controller's datasheet: CGRAM address bits 2..0 the row from the top,
// data bits 4..0 the columns from the left, the eighth row the cursor's. Its example is "R".
TEST(Hd44780Test, TheLetterRHasTheDatasheetsRowBytes)
{
    const char* rows[] = {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X", "....."};
    // Turns the rows into column bytes: a dot in row n sets bit n of its column. Column 0 is lit
    // in rows 0 to 6 and becomes 0x7F.
    GlyphBytes r{};
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t column = 0; column < 5; ++column)
            if (rows[row][column] == 'X')
                r[column] = static_cast<std::uint8_t>(r[column] | (1u << row));
    // No options are passed, so this tests the order the dialect takes by itself. The top row
    // XXXX. is 11110 in binary, 0x1E, and the fifth, X.X.., is 10100, 0x14.
    const Text text = Write("hd44780", {{"R", r, 0}});
    EXPECT_NE(text.find("    0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0x00, /* znak R */"), Text::npos) << text;
    EXPECT_NE(text.find("eight such characters at once"), Text::npos);
    // One glyph makes an array of eight, not five, because this dialect stores rows.
    EXPECT_NE(text.find("static const uint8_t font[8] = {"), Text::npos);
}

// Holds the table to its rules: a unique name, a summary and a writer for each entry, and a reader
// for all but two. The round trip and damage tests skip entries without a reader, so a reader that
// went missing would go unnoticed there and has to be caught here.
TEST(DialectTableTest, EveryDialectHasAReaderExceptThePairsOwnFiles)
{
    std::set<std::string_view> names;
    for (const Dialect& dialect : Dialects()) {
        // The second member of what insert returns is false when the name was already in the set.
        EXPECT_TRUE(names.insert(dialect.name).second) << dialect.name;
        EXPECT_FALSE(dialect.summary.empty()) << dialect.name;
        EXPECT_TRUE(dialect.write) << dialect.name;
        // Compares two truth values, so it fails for a missing reader and equally for one given to
        // kod or off.
        EXPECT_EQ(static_cast<bool>(dialect.read), dialect.name != "kod" && dialect.name != "off") << dialect.name;
    }
    // A dialect added to the table must be added here as well. Both sides are sets, so the order
    // of the table doesn't matter.
    EXPECT_EQ(names, (std::set<std::string_view>{"kod", "off", "dt", "pic-table", "pic18", "c", "avr", "sdcc",
                                                  "hd44780", "bdf"}));
}

// Every dialect in every layout, plain and inverted, reads back to the same names and drawings.
TEST(DialectRoundTripTest, EveryDialectInEveryLayoutReadsBackToTheSameGlyphs)
{
    const GlyphTable glyphs = SampleGlyphs();
    for (const Dialect& dialect : Dialects()) {
        if (!dialect.read)
            continue;
        for (ByteOrder order : kByteOrders) {
            for (bool invert : {false, true}) {
                SCOPED_TRACE(std::string(dialect.name) + " " + std::string(ByteOrderName(order)) +
                             (invert ? " inverted" : ""));
                // Writer and reader get the same order and inversion, so a difference in the
                // result can only come from the text between them.
                ExportOptions options;
                options.order = order;
                options.invert = invert;
                const Text text = Write(dialect.name, glyphs, options);
                ReadOptions readOptions;
                readOptions.order = order;
                readOptions.invert = invert;
                const ReadResult read = Read(dialect.name, text, readOptions);
                ASSERT_FALSE(read.problem) << read.problem->line << ": " << read.problem->message << "\n" << text;
                // The loop indexes both tables by one counter, so a short result has to end the
                // test here.
                ASSERT_EQ(read.glyphs.size(), glyphs.size());
                for (std::size_t i = 0; i < glyphs.size(); ++i) {
                    EXPECT_EQ(read.glyphs[i].name, glyphs[i].name);
                    EXPECT_EQ(read.glyphs[i].bytes, glyphs[i].bytes) << glyphs[i].name;
                }
            }
        }
    }
}

// Neither side is told the layout, so each reader must assume the order its writer uses by
// default. One default for all would not do: hd44780 stores rows and c stores columns. Only the
// drawings are compared, as the test above covers the names.
TEST(DialectRoundTripTest, DefaultLayoutsReadBackWithTheDefaultOptions)
{
    const GlyphTable glyphs = SampleGlyphs();
    for (std::string_view dialect : {"dt", "pic-table", "pic18", "c", "avr", "sdcc", "hd44780", "bdf"}) {
        const ReadResult read = Read(dialect, Write(dialect, glyphs));
        ASSERT_FALSE(read.problem) << dialect << ": " << read.problem->message;
        ASSERT_EQ(read.glyphs.size(), glyphs.size()) << dialect;
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(read.glyphs[i].bytes, glyphs[i].bytes) << dialect << " " << glyphs[i].name;
    }
}

// Every symbol the writers define: what a #define or an EQU line names.
std::vector<std::string> DefinedSymbols(const Text& text)
{
    // The symbol must begin its line, which leaves out the indented data lines, and must be
    // followed by EQU or by a space and a digit, which leaves out an include guard that has no
    // value. "#define OFFSET_A 0" and "OFFSET_A   EQU   0x00" both give OFFSET_A.
    static const std::regex symbol(R"((?:^|\n)(?:#define )?([^ \r\n;#/]+)(?: +EQU| \d))");
    std::vector<std::string> symbols;
    // A match stops before its line ends, so the line break is still there for the next match to
    // start on.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), symbol); it != std::sregex_iterator(); ++it)
        symbols.push_back((*it)[1]);
    return symbols;
}

TEST(DialectNamesTest, EverySymbolIsPortableAndUniqueAndAMadeUpOneNamesItsGlyph)
{
    // Adds the names that are hardest to turn into symbols: a repeated one, a very long one and an
    // empty one. Each must still get a symbol that no other glyph has.
    GlyphTable glyphs = SampleGlyphs();
    glyphs.push_back({"A", {1, 2, 3, 4, 5}, 50});                  // the same name again
    glyphs.push_back({std::string(300, 'x'), {1, 1, 1, 1, 1}, 55});  // too long for a label
    glyphs.push_back({"", {2, 2, 2, 2, 2}, 60});
    for (std::string_view dialect : {"dt", "pic-table", "pic18", "c", "avr", "sdcc", "hd44780"}) {
        SCOPED_TRACE(dialect);
        const Text text = Write(dialect, glyphs);
        const std::vector<std::string> symbols = DefinedSymbols(text);
        // Besides one symbol a glyph, dt and the two pic dialects define one more, and the C-like
        // ones define two. A changed count means that a writer gained or lost a definition, or
        // that the pattern in DefinedSymbols no longer fits its lines.
        EXPECT_EQ(symbols.size(), glyphs.size() + (dialect.substr(0, 3) == "pic" || dialect == "dt" ? 1 : 2)) << text;
        std::set<std::string> unique;
        for (const std::string& symbol : symbols) {
            EXPECT_TRUE(IsPortableSymbol(symbol)) << symbol;
            EXPECT_TRUE(unique.insert(symbol).second) << symbol;
        }
        // The space at the end matters: without it, OFFSET_A would also be found inside OFFSET_A_2
        // and the check could not fail.
        EXPECT_NE(text.find("OFFSET_A "), Text::npos);
        EXPECT_NE(text.find("OFFSET_A_2 "), Text::npos);
        // A character that a symbol can't hold becomes x and its two hex digits. The hyphen is
        // 0x2D, so A-B gives Ax2DB.
        EXPECT_NE(text.find("OFFSET_Ax2DB "), Text::npos);
        EXPECT_NE(text.find("made up for the name \"A-B\""), Text::npos);
        EXPECT_NE(text.find("made up for the name \"\\x2A/ ?\\x3F/\""), Text::npos);
        // No comment of C ends, and no line is spliced, inside a name.
        EXPECT_EQ(text.find("*/ ?\?/"), Text::npos);
    }
}

TEST(DialectNamesTest, TheTableNameAndPrefixAreMadePortable)
{
    // Both options hold a character that is not allowed in a symbol. The space is 0x20, so the
    // table becomes myx20font, and its include guard is the same name in capitals; the prefix g-
    // becomes gx2D, and the glyph name A follows it directly.
    ExportOptions options;
    options.tableName = "my font";
    options.prefix = "g-";
    const Text c = Write("c", {{"A", kF, 0}}, options);
    EXPECT_NE(c.find("static const uint8_t myx20font[5] = {"), Text::npos) << c;
    EXPECT_NE(c.find("#ifndef MYX20FONT_H"), Text::npos);
    EXPECT_NE(c.find("#define gx2DA 0"), Text::npos);
    // Names that are already portable must come through unchanged, both in the label built from
    // the table name and in the offset symbols.
    options.tableName = "lcd";
    options.prefix = "CH_";
    const Text pic = Write("pic-table", {{"A", kF, 0}}, options);
    EXPECT_NE(pic.find("\r\nlcd_read\r\n"), Text::npos);
    EXPECT_NE(pic.find("CH_A   EQU   0x00  ;0\r\n"), Text::npos);
}

// CommentName and NameOfComment must undo each other, because a reader gets a glyph's name back
// from the comment beside its bytes.
TEST(DialectNamesTest, CommentNamesComeBackExactly)
{
    // Each name has something a comment could lose or misread: spaces at the ends, the backslash
    // that starts an escape, comment and trigraph marks, a tab, bytes outside ASCII and a control
    // character. The backslash inside "?\?/" only keeps the compiler from seeing a trigraph in
    // this source.
    for (std::string_view name : {"A", " lead", "trail ", "a\\b", "*/", "?\?/", "x\ty", "\xE8\x9A", "\x7F"}) {
        const Text comment = CommentName(name);
        EXPECT_EQ(comment.find("*/"), Text::npos) << comment;
        EXPECT_EQ(comment.find("??"), Text::npos) << comment;
        EXPECT_EQ(comment.find('\t'), Text::npos) << comment;
        EXPECT_EQ(NameOfComment(comment), Text(name)) << comment;
    }
}

TEST(DialectWritersTest, DtHasTheOffsetListingsSymbolsAndADtLineAGlyph)
{
    const Text text = Write("dt", {{"A", {0x7E, 0x11, 0x11, 0x11, 0x7E}, 0}, {"B", kF, 5}});
    // The second symbol's value is the glyph's offset in bytes: A takes 0 to 4, so B starts at 5.
    // It is given in hex and again in decimal as a comment.
    EXPECT_NE(text.find("OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5\r\n"), Text::npos) << text;
    EXPECT_NE(text.find("        DT 0x7E, 0x11, 0x11, 0x11, 0x7E  ; znak A\r\n"
                        "        DT 0xFF, 0x09, 0x09, 0x01, 0x01  ; znak B\r\n"),
              Text::npos);
    // Without an address the table must not place itself; an ORG line appears only once the
    // address option is set, as below.
    EXPECT_EQ(text.find("ORG"), Text::npos);
    ExportOptions placed;
    placed.address = 0x123;
    EXPECT_NE(Write("dt", {{"A", kF, 0}}, placed).find("        ORG 0x123\r\n"), Text::npos);
}

// A PIC18 program word is two bytes, and the assembler fills up a DB line that has an odd number
// of them. A line for each five-byte glyph would put a stray byte after every glyph and shift the
// later offsets, so the writer pairs glyphs: three of them, 15 bytes, give lines of 10 and 5.
TEST(DialectWritersTest, Pic18LinesHoldWholeWords)
{
    GlyphTable three = {{"A", kF, 0}, {"B", kF, 5}, {"C", kF, 10}};
    const Text text = Write("pic18", three);
    // Captures the rest of the line, including a comment if there is one. The values are counted
    // as commas plus one, so the glyph names used here must not contain a comma.
    static const std::regex db(R"(\n        DB ([^\r]*))");
    std::vector<std::size_t> counts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), db); it != std::sregex_iterator(); ++it)
        counts.push_back(static_cast<std::size_t>(std::count((*it)[1].first, (*it)[1].second, ',')) + 1);
    // Two glyphs a line; the last, odd, line ends the table, so its padding byte follows it.
    EXPECT_EQ(counts, (std::vector<std::size_t>{10, 5}));
}

// Sources as found in the wild.
struct WildCase {
    // Shown when a case fails, but not only that: the test looks for "two-dimensional" in it to
    // pick the case that must be refused, so rewording it can change what is checked.
    const char* what;
    const char* dialect;
    std::string source;
    std::vector<std::pair<Text, GlyphBytes>> glyphs;
};

TEST(DialectReadersTest, TablesFoundInTheWildAreRead)
{
    const GlyphBytes a = {0x7E, 0x11, 0x11, 0x11, 0x7E};
    const GlyphBytes excl = {0x00, 0x00, 0x5F, 0x00, 0x00};
    const GlyphBytes zero{};
    // Builds the third dialect of source from the listing generator itself, so the dt reader is
    // held to what the program's own code listing contains.
    GeneratedGlyph first = GenerateListingLines(PatternOf(a), "A", 0);
    GeneratedGlyph second = GenerateListingLines(PatternOf(excl), "EXCL", 5);
    std::string kod;
    for (const GeneratedGlyph* glyph : {&first, &second})
        for (const Text& line : glyph->codeLines)
            kod += line + "\r\n";
    // A glyph without a comment is named by its place in the table, counted from the space: place
    // 0 is SPACE and place 1 is EXCL. That is why the second glyph of the DT and .db cases is EXCL
    // although the first is named A. In a DT line bare 11 is hex, 17 in decimal, while in a .db
    // line bare 17 is decimal already.
    const WildCase cases[] = {
        {"C hex, a glyph a line, one-character comments", "c",
         "// 5x7 font\nconst unsigned char Font5x7[] = {\n  0x7E, 0x11, 0x11, 0x11, 0x7E, // A\n"
         "  0x00, 0x00, 0x5F, 0x00, 0x00, // '!'\n};\n",
         {{"A", a}, {"EXCL", excl}}},
        {"C decimal, not a glyph a line, named from the space on", "c",
         "static const uint8_t f[10] = {0,0,0,0,0,0,0,95,0,0};", {{"SPACE", zero}, {"EXCL", excl}}},
        {"C binary literals in a two-dimensional array, a comment before each glyph", "c",
         "const char font[][5] PROGMEM = {\n  /* \xC4\x8D */\n  {0b01111110, 0b00010001, 0b00010001, 0b00010001,"
         " 0b01111110},\n  /* \xE8 */ {0,0,0x5F,0,0}\n};\n",
         {{"c_caron", a}, {"c_caron_", excl}}},
        {"the code listing's RETLW lines", "dt", kod, {{"A", a}, {"EXCL", excl}}},
        {"DT lines with H'..' and D'..' numbers and bare hex", "dt",
         "font_table\n    dt H'7E', D'17', 11, 0x11, 7Eh ; A\n    DT 0, 0, 5F, 0, b'00000000'\n",
         {{"A", a}, {"EXCL", excl}}},
        {".db lines of AVR assembler: bare numbers are decimal", "dt",
         "font: .db 126, 17, 17, 17, 126 ; A\n.db $00, 0x00, 95, 0, 0\n", {{"A", a}, {"EXCL", excl}}},
    };
    for (const WildCase& wild : cases) {
        SCOPED_TRACE(wild.what);
        const ReadResult read = Read(wild.dialect, wild.source);
        std::vector<std::pair<Text, GlyphBytes>> glyphs;
        for (const TableGlyph& glyph : read.glyphs)
            glyphs.emplace_back(glyph.name, glyph.bytes);
        if (std::string(wild.what).find("two-dimensional") != std::string::npos) {
            // Two comments with the same character: the second glyph's name collides.
            ASSERT_TRUE(read.problem);
            EXPECT_EQ(read.problem->line, 4u);
            EXPECT_TRUE(read.glyphs.empty());
            continue;
        }
        ASSERT_FALSE(read.problem) << read.problem->line << ": " << read.problem->message;
        EXPECT_EQ(glyphs, wild.glyphs);
    }
}

// A drawing from its eight rows, top first, "X" a dot.
GlyphBytes Drawn(const std::array<const char*, 8>& rows)
{
    // Row n becomes bit n of each column byte, so "..X.." as the top row sets bit 0 of column 2
    // alone.
    GlyphBytes bytes{};
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t column = 0; column < 5; ++column)
            if (rows[row][column] == 'X')
                bytes[column] = static_cast<std::uint8_t>(bytes[column] | (1u << row));
    return bytes;
}

std::string DataFile(const std::string& name)
{
    // Binary mode hands the reader the file's own line ends on every platform. A file that can't
    // be opened gives an empty string, which the caller has to check for.
    std::ifstream in(std::string(PEMRA_DIALECT_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DialectReadersTest, FilesAsFoundInTheWildAreRead)
{
    struct FileCase {
        const char* file;
        const char* dialect;
        std::vector<std::pair<Text, GlyphBytes>> glyphs;
    };
    // Expected drawings are in column form whatever the file's layout. Drawn spells out the
    // row-based ones so that they can be compared with the file by eye.
    const FileCase cases[] = {
        {"column_font.h", "avr",
         {{"SPACE", {0x00, 0x00, 0x00, 0x00, 0x00}},
          {"EXCL", {0x00, 0x00, 0x5F, 0x00, 0x00}},
          {"QUOTE", {0x00, 0x07, 0x00, 0x07, 0x00}},
          {"HASH", {0x14, 0x7F, 0x14, 0x7F, 0x14}}}},
        {"row_characters.c", "hd44780",
         {{"SPACE", Drawn({"..X..", ".XXX.", ".XXX.", ".XXX.", "XXXXX", ".....", "..X..", "....."})},
          {"U2665", Drawn({".....", ".X.X.", "XXXXX", "XXXXX", ".XXX.", "..X..", ".....", "....."})}}},
        {"retlw_table.asm", "pic-table", {{"0", {62, 81, 73, 69, 62}}, {"1", {0, 66, 127, 64, 0}}}},
    };
    for (const FileCase& wild : cases) {
        SCOPED_TRACE(wild.file);
        const std::string source = DataFile(wild.file);
        // Tells a missing data file from a reader's failure, which would otherwise look alike.
        ASSERT_FALSE(source.empty());
        const ReadResult read = Read(wild.dialect, source);
        ASSERT_FALSE(read.problem) << read.problem->line << ": " << read.problem->message;
        std::vector<std::pair<Text, GlyphBytes>> glyphs;
        for (const TableGlyph& glyph : read.glyphs)
            glyphs.emplace_back(glyph.name, glyph.bytes);
        EXPECT_EQ(glyphs, wild.glyphs);
    }
}

TEST(SourceNumbersTest, EveryNotationGivesItsValueAndNothingElseIsANumber)
{
    struct NumberCase {
        std::string_view token;
        // What CNumber gives, then AssemblerNumber with radix 16, then with radix 10. No value
        // means that the token is not a number; 256 stands for everything above 255.
        std::optional<unsigned> c, assembler, assemblerDecimal;  // assembler: bare numbers hex
    };
    // One token can mean three things: 0176 is octal 126 in C, 374 in hex and so 256, and plain
    // 176 in decimal. Bare hex must start with a digit, so 7E is a number but FF is not. The
    // 20-digit token shows that a large value stops at 256 and doesn't wrap round into the valid
    // range.
    const NumberCase cases[] = {
        {"0x7E", 126, 126, 126},   {"0X7e", 126, 126, 126},   {"0b01111110", 126, 256, 126},  // hex digits in radix 16
        {"0176", 126, 256, 176},                {"126", 126, 256, 126},
        {"126u", 126, std::nullopt, std::nullopt},              {"255UL", 255, std::nullopt, std::nullopt},
        {"H'7E'", std::nullopt, 126, 126},                      {"B'01111110'", std::nullopt, 126, 126},
        {"D'126'", std::nullopt, 126, 126},                     {"O'176'", std::nullopt, 126, 126},
        {".126", std::nullopt, 126, 126},                       {"7Eh", std::nullopt, 126, 126},
        {"$7E", std::nullopt, 126, 126},                        {"'A'", std::nullopt, 65, 65},
        {"7E", std::nullopt, 126, std::nullopt},                {"FF", std::nullopt, std::nullopt, std::nullopt},
        {"0x100", 256, 256, 256},                               {"99999999999999999999", 256, 256, 256},
        {"", std::nullopt, std::nullopt, std::nullopt},         {"0x", std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt, std::nullopt},      {"H'7G'", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const NumberCase& number : cases) {
        EXPECT_EQ(CNumber(number.token), number.c) << number.token;
        EXPECT_EQ(AssemblerNumber(number.token, 16), number.assembler) << number.token;
        EXPECT_EQ(AssemblerNumber(number.token, 10), number.assemblerDecimal) << number.token;
    }
}

TEST(DialectReadersTest, TheFirstCharacterCountsOnForGlyphsNoCommentNames)
{
    // Counting starts at the character 0 in place of the space, so the first two glyphs become 0
    // and 1. The third has a comment, and that wins over the count. Its offset is 10, after two
    // glyphs of five bytes.
    ReadOptions options;
    options.firstCharacter = U'0';
    const ReadResult read = Read("c", "{1,2,3,4,5,\n 6,7,8,9,10,\n 1,1,1,1,1 /* x */ }", options);
    ASSERT_FALSE(read.problem);
    ASSERT_EQ(read.glyphs.size(), 3u);
    EXPECT_EQ(read.glyphs[0].name, "0");
    EXPECT_EQ(read.glyphs[1].name, "1");
    EXPECT_EQ(read.glyphs[2].name, "x");
    EXPECT_EQ(read.glyphs[2].offset, 10);
}

struct BadCase {
    const char* what;
    const char* dialect;
    std::string source;
    // Counted from 1. It is 0 when no single line is at fault, as when the source holds no table.
    std::size_t line;
    const char* message;  // a part of the message
};

TEST(DialectReadersTest, BadSourcesNameTheLineAndReadNothing)
{
    std::string million = "const uint8_t f[] = {\n";
    for (int i = 0; i < 1'000'000; ++i)
        million += "0,0,0,0,0,\n";
    million += "};\n";
    // The line is the one a user should look at: the opening brace when none closes it, the
    // surplus brace when there is one too many, the second glyph when two share a name. The NUL
    // case passes its length, 17, because a string built from the bare literal would stop before
    // the NUL. In the first BDF case, 04 sets the sixth dot from the left, one past the five
    // columns.
    const BadCase cases[] = {
        {"a brace never closed", "c", "x[] = {\n 1,2,3,4,5,\n", 1, "without its \"}\""},
        {"a brace too many", "c", "x[] = {\n 1,2,3,4,5 }\n};\n", 3, "without its \"{\""},
        {"a value over 255", "c", "{\n1,2,3,\n0x100,5}", 3, "over 255"},
        {"a value far over 255", "avr", "{1,2,3,4,99999999999999999999}", 1, "over 255"},
        {"a non-number", "c", "{1,2,\nFOO,4,5}", 2, "not a number"},
        {"a cast", "sdcc", "{(uint8_t)1,2,3,4,5}", 1, "not a number"},
        {"a string", "c", "{\"abc\"}", 1, "not a number"},
        {"a row byte with dots outside the cell", "hd44780", "{0,0,0,0,0,0,0,0,\n0,0,0x20,0,0,0,0,0}", 2,
         "outside the row-msb-left cell"},
        {"a truncated last glyph", "c", "{1,2,3,4,5,\n6,7}", 2, "2 of its 5 bytes"},
        {"a truncated last glyph of rows", "hd44780", "{1,2,3,4,5,\n6,7,8,9}", 2, "1 of its 8 bytes"},
        {"a million glyphs", "c", million, 142'859, "more than 142857 glyphs"},
        {"binary bytes", "c", std::string("{1,2,3,4,5}\n\x7F\x45LF\x02\x01", 17), 2, "binary"},
        {"a NUL", "dt", std::string("retlw 1\nretlw 2\n\0", 17), 3, "binary"},
        {"two glyphs of one name", "c", "{1,2,3,4,5, /* znak A */\n6,7,8,9,10, /* znak A */\n}", 2, "two glyphs"},
        {"a comment never closed", "c", "{1,2,3,4,5}\n/* A\n", 2, "never ends"},
        {"nothing to read", "c", "int main(void) { }", 0, "no table"},
        {"retlw of a value over 255", "dt", "  retlw 0x7E\n  retlw 0x1FF\n", 2, "over 255"},
        {"retlw of a symbol", "pic-table", "  retlw 0x7E\n  retlw OFFSET_A\n", 2, "not a number"},
        {"DT with an empty operand", "dt", "  DT 1,,2,3,4\n", 1, "not a number"},
        {"a DT line cut short", "pic18", "  DB 1,2,3,4,5\n  DB 6,7,8\n", 2, "3 of its 5 bytes"},
        {"BDF: a dot outside the cell", "bdf",
         "STARTFONT 2.1\nFONT_ASCENT 7\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 6 8 0 -1\nBITMAP\n04\n00\n00\n00\n"
         "00\n00\n00\n00\nENDCHAR\nENDFONT\n",
         8, "outside"},
        {"BDF: a bitmap cut short", "bdf",
         "STARTFONT 2.1\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 5 8 0 -1\nBITMAP\n00\nENDCHAR\nENDFONT\n", 8,
         "1 of its 8 rows"},
        {"BDF: two glyphs of one character", "bdf",
         "STARTFONT 2.1\nCHARS 2\nSTARTCHAR A\nENCODING 65\nBBX 5 1 0 0\nBITMAP\n00\nENDCHAR\n"
         "STARTCHAR A2\nENCODING 65\nBBX 5 1 0 0\nBITMAP\n00\nENDCHAR\nENDFONT\n",
         9, "two glyphs"},
        {"BDF: not a font", "bdf", "hello\n", 1, "not a BDF"},
        {"a name with a line break", "c", "{1,2,3,4,5 /* znak A\\x0AB */}", 1, "line break"},
    };
    for (const BadCase& bad : cases) {
        SCOPED_TRACE(bad.what);
        const ReadResult read = Read(bad.dialect, bad.source);
        ASSERT_TRUE(read.problem);
        EXPECT_EQ(read.problem->line, bad.line) << read.problem->message;
        EXPECT_NE(read.problem->message.find(bad.message), std::string::npos) << read.problem->message;
        // A refused source gives no glyphs at all, not even those read before the bad line.
        EXPECT_TRUE(read.glyphs.empty());
    }
}

// Exports with bytes changed, cut or doubled at random: each reader either reads glyphs or names
// a line of the source, and never reads more than the source can hold.
TEST(DialectReadersTest, DamagedExportsReadOrNameALine)
{
    // A fixed seed makes every run damage the exports alike, so a failure can be repeated. The
    // state carries on from one dialect to the next: a longer export or a new dialect also changes
    // the damage done to those after it.
    std::uint32_t seed = 12345;
    auto random = [&seed](std::uint32_t below) {
        // The low bits of such a generator repeat after a few steps, so the lowest eight are
        // dropped. The result lies from 0 to below - 1, and below must not be zero.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const GlyphTable glyphs = SampleGlyphs();
    const std::string_view pieces[] = {"{", "}", ",", "0x", "/*", "*/", "//", "\n", ";", "'", "\"", "STARTCHAR x\n",
                                       "ENDCHAR\n", "BITMAP\n", "DT ", "retlw ", "znak ", "\\x", "999", "\0"};
    for (const Dialect& dialect : Dialects()) {
        if (!dialect.read)
            continue;
        const Text original = Write(dialect.name, glyphs);
        for (int round = 0; round < 400; ++round) {
            Text damaged = original;
            for (int change = 1 + static_cast<int>(random(4)); change > 0; --change) {
                // The position needs text that isn't empty. Four changes erase at most 4 * 39 =
                // 156 bytes, so an export longer than that never runs out.
                const std::size_t at = random(static_cast<std::uint32_t>(damaged.size()));
                switch (random(4)) {
                case 0:
                    damaged[at] = static_cast<char>(random(256));
                    break;
                case 1:
                    damaged.erase(at, random(40));
                    break;
                case 2:
                    damaged.insert(at, pieces[random(std::size(pieces))]);
                    break;
                default:
                    // substr makes a copy first, so the text can be inserted into itself. Up to
                    // 199 bytes end up doubled, which can repeat whole glyphs and their names.
                    damaged.insert(at, damaged.substr(at, random(200)));
                    break;
                }
            }
            const ReadResult read = dialect.read(damaged, {});
            std::size_t lines = 1;  // a line ends with LF, CR LF or a lone CR
            // CR LF is counted once, at its LF; a CR counts only when no LF follows it.
            // "a\r\nb\rc" has three lines.
            for (std::size_t i = 0; i < damaged.size(); ++i)
                lines += damaged[i] == '\n' || (damaged[i] == '\r' && (i + 1 == damaged.size() || damaged[i + 1] != '\n'));
            if (read.problem) {
                EXPECT_TRUE(read.glyphs.empty()) << dialect.name;
                EXPECT_LE(read.problem->line, lines) << dialect.name;
                EXPECT_FALSE(read.problem->message.empty());
            } else {
                // Success without glyphs is not a valid outcome: a reader that finds nothing has
                // to report it.
                EXPECT_FALSE(read.glyphs.empty()) << dialect.name;
                EXPECT_LE(read.glyphs.size(), damaged.size()) << dialect.name;
            }
        }
    }
}

TEST(DialectReadersTest, ASourceOverTheSizeLimitIsRefusedUnread)
{
    // One byte over the limit, and nothing but spaces. The message must be about the size; a
    // reader that looked at the content first would complain of something else.
    const std::string huge(kMaxSourceSize + 1, ' ');
    for (std::string_view dialect : {"c", "dt", "bdf"}) {
        const ReadResult read = Read(dialect, huge);
        ASSERT_TRUE(read.problem) << dialect;
        EXPECT_NE(read.problem->message.find("larger than"), std::string::npos);
    }
}

}  // namespace
}  // namespace pemra
