#include "bitmap_font.h"
#include "temp_folder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace pemra {
namespace {

namespace fs = std::filesystem;

const fs::path kData = PEMRA_FONT_DATA;
const fs::path kMiscFixed = PEMRA_MISC_FIXED_5X8;

using Fit = FontGlyph::Fit;

// Cell (column, row) of a pattern.
bool Dot(const GlyphPattern& pattern, int column, int row)
{
    return pattern.Cell(column * GlyphPattern::kRows + row);
}

// The picture rows of a pattern, "#" for a dot: readable in a failure.
std::string Picture(const GlyphPattern& pattern)
{
    std::string picture;
    for (int row = 0; row < GlyphPattern::kRows; ++row) {
        for (int column = 0; column < GlyphPattern::kColumns; ++column)
            picture += Dot(pattern, column, row) ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

// The character as FreeType itself gives it from the packed file, placed by the rule
// row = ascent - bitmap_top + r, column = bitmap_left + c: what the reader must agree with.
class FreeTypeReference {
public:
    explicit FreeTypeReference(const fs::path& file)
    {
        EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
        EXPECT_EQ(FT_New_Face(m_library, file.c_str(), 0, &m_face), 0);
        EXPECT_EQ(FT_Select_Size(m_face, 0), 0);
        EXPECT_EQ(FT_Select_Charmap(m_face, FT_ENCODING_UNICODE), 0);
    }
    ~FreeTypeReference()
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }

    int Ascent() const { return static_cast<int>(m_face->size->metrics.ascender / 64); }

    GlyphPattern Pattern(char32_t character, int& dotsOutside) const
    {
        GlyphPattern pattern;
        dotsOutside = 0;
        EXPECT_EQ(FT_Load_Char(m_face, character, FT_LOAD_RENDER | FT_LOAD_MONOCHROME), 0);
        const FT_GlyphSlot slot = m_face->glyph;
        for (unsigned r = 0; r < slot->bitmap.rows; ++r) {
            for (unsigned c = 0; c < slot->bitmap.width; ++c) {
                const unsigned char byte = slot->bitmap.buffer[r * slot->bitmap.pitch + c / 8];
                if (!(byte & (0x80 >> (c % 8))))
                    continue;
                const int row = Ascent() - slot->bitmap_top + static_cast<int>(r);
                const int column = slot->bitmap_left + static_cast<int>(c);
                if (row < 0 || row > 7 || column < 0 || column > 4)
                    ++dotsOutside;
                else
                    pattern.SetCell(column * 8 + row, true);
            }
        }
        return pattern;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

TEST(MiscFixedFont, IsOneStrikeEightHighWithAscentSeven)
{
    const BitmapFont font = BitmapFont::Open(kMiscFixed);
    EXPECT_EQ(font.StrikeHeight(), 8);
    EXPECT_EQ(font.Ascent(), 7);
    EXPECT_GE(font.CharacterCount(), 1400u);
}

TEST(MiscFixedFont, CharactersMatchFreeTypesOwnBitmaps)
{
    const BitmapFont font = BitmapFont::Open(kMiscFixed);
    const FreeTypeReference reference(kMiscFixed);
    std::u32string characters;
    for (char32_t c = U' '; c <= U'~'; ++c)
        characters += c;
    characters += U"áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ€§°";
    for (const char32_t c : characters) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        int outside = 0;
        const GlyphPattern expected = reference.Pattern(c, outside);
        const FontGlyph glyph = font.Glyph(c);
        EXPECT_EQ(glyph.fit, outside == 0 ? Fit::Whole : Fit::Clipped);
        EXPECT_EQ(glyph.cutDotCount, static_cast<std::size_t>(outside));
        EXPECT_EQ(Picture(glyph.pattern), Picture(expected));
    }
}

TEST(MiscFixedFont, LetterAIsItsBitmapAndUsesNoDescenderRow)
{
    const BitmapFont font = BitmapFont::Open(kMiscFixed);
    const FreeTypeReference reference(kMiscFixed);
    int outside = 0;
    const GlyphPattern expected = reference.Pattern(U'A', outside);
    const FontGlyph a = font.Glyph(U'A');
    ASSERT_EQ(a.fit, Fit::Whole);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(a.pattern.ColumnByte(column), expected.ColumnByte(column)) << column;
        EXPECT_EQ(a.pattern.ColumnByte(column) & 0x80, 0) << "row 7 is below the baseline";
        EXPECT_EQ(a.pattern.ColumnByte(column) & 0x01, 0) << "capitals leave row 0 free";
    }
    EXPECT_NE(a.pattern.ColumnByte(0), 0);
}

TEST(MiscFixedFont, DescenderOfGIsRowSeven)
{
    const FontGlyph g = BitmapFont::Open(kMiscFixed).Glyph(U'g');
    ASSERT_EQ(g.fit, Fit::Whole);
    bool rowSeven = false;
    for (int column = 0; column < 5; ++column)
        rowSeven = rowSeven || Dot(g.pattern, column, 7);
    EXPECT_TRUE(rowSeven) << Picture(g.pattern);
}

TEST(MiscFixedFont, ReportsCharactersItLacks)
{
    const BitmapFont font = BitmapFont::Open(kMiscFixed);
    for (const char32_t c : {U'\u4E00', U'\U0001F600', U'\uE000'}) {
        const FontGlyph glyph = font.Glyph(c);
        EXPECT_EQ(glyph.fit, Fit::Missing) << static_cast<unsigned>(c);
        EXPECT_EQ(Picture(glyph.pattern), Picture(GlyphPattern{}));
    }
}

TEST(MiscFixedFont, ReadsTheSameFromMemory)
{
    const BitmapFont fromFile = BitmapFont::Open(kMiscFixed);
    const BitmapFont fromBytes = BitmapFont::FromBytes(test::ReadBytes(kMiscFixed));
    for (const char32_t c : std::u32string(U"Ag0~ž"))
        EXPECT_EQ(Picture(fromBytes.Glyph(c).pattern), Picture(fromFile.Glyph(c).pattern));
}

// Ascent 7, descent 1: A fills rows 0-6, the period sits on the baseline (row 6) at its left
// bearing 2, and g's descender goes to row 7.
TEST(BdfPlacement, PlacesBitmapsByBearingAndAscent)
{
    const BitmapFont font = BitmapFont::Open(kData / "placement.bdf");
    EXPECT_EQ(font.StrikeHeight(), 8);
    EXPECT_EQ(font.Ascent(), 7);
    EXPECT_EQ(font.CharacterCount(), 4u);

    struct Case {
        char32_t character;
        const char* picture;
    };
    const Case cases[] = {
        {U'A', ".###.\n#...#\n#...#\n#####\n#...#\n#...#\n#...#\n.....\n"},
        {U'.', ".....\n.....\n.....\n.....\n.....\n.....\n..#..\n.....\n"},
        {U'g', ".....\n.....\n.....\n.###.\n#..#.\n.###.\n...#.\n###..\n"},
        {U'č', ".....\n.#.#.\n..#..\n.....\n..##.\n.#...\n..##.\n.....\n"},
    };
    for (const Case& c : cases) {
        const FontGlyph glyph = font.Glyph(c.character);
        EXPECT_EQ(glyph.fit, Fit::Whole) << static_cast<unsigned>(c.character);
        EXPECT_EQ(Picture(glyph.pattern), c.picture) << static_cast<unsigned>(c.character);
    }
    EXPECT_EQ(font.Glyph(U'A').pattern.ColumnByte(0), 0x7E);
    EXPECT_EQ(font.Glyph(U'B').fit, Fit::Missing);
}

TEST(BdfPlacement, CutsWhatFallsOutsideTheCellAndSaysWhich)
{
    const BitmapFont font = BitmapFont::Open(kData / "clipping.bdf");

    // 6 x 9 from row -1: row -1 and column 5 are cut, the whole cell stays lit.
    const FontGlyph big = font.Glyph(U'B');
    EXPECT_EQ(big.fit, Fit::Clipped);
    EXPECT_EQ(big.cutDotCount, 6u + 8u);
    EXPECT_EQ(big.cutDots.size(), big.cutDotCount);
    for (int column = 0; column <= 5; ++column)
        EXPECT_NE(std::find(big.cutDots.begin(), big.cutDots.end(), CellDot{column, -1}), big.cutDots.end()) << column;
    for (int row = 0; row <= 7; ++row)
        EXPECT_NE(std::find(big.cutDots.begin(), big.cutDots.end(), CellDot{5, row}), big.cutDots.end()) << row;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_TRUE(big.pattern.Cell(cell)) << cell;

    // A left bearing of -1 puts the first dot left of the cell.
    const FontGlyph left = font.Glyph(U'L');
    EXPECT_EQ(left.fit, Fit::Clipped);
    EXPECT_EQ(left.cutDots, (std::vector<CellDot>{{-1, 6}}));
    EXPECT_EQ(Picture(left.pattern), ".....\n.....\n.....\n.....\n.....\n.....\n#....\n.....\n");
}

// A bitmap of no columns (FreeType gives it rows but no buffer) is a glyph of no dots, read
// without touching its missing rows; the glyph beside it is read as ever.
TEST(BdfPlacement, ABitmapOfNoColumnsHasNoDots)
{
    const BitmapFont font = BitmapFont::Open(kData / "zero_width.bdf");
    const FontGlyph empty = font.Glyph(U'E');
    EXPECT_EQ(empty.fit, Fit::Whole);
    EXPECT_EQ(empty.pattern, GlyphPattern{});
    EXPECT_EQ(empty.cutDotCount, 0u);
    const FontGlyph period = font.Glyph(U'.');
    EXPECT_EQ(period.fit, Fit::Whole);
    EXPECT_EQ(Picture(period.pattern), ".....\n.....\n.....\n.....\n.....\n.....\n..#..\n.....\n");
}

// A 13-pixel strike is offered as it is: placed by its ascent of 11, not scaled, and cut.
TEST(BdfPlacement, TallerStrikeIsPlacedUnscaledAndCut)
{
    const BitmapFont font = BitmapFont::Open(kData / "tall.bdf");
    EXPECT_EQ(font.StrikeHeight(), 13);
    EXPECT_EQ(font.Ascent(), 11);
    const FontGlyph bar = font.Glyph(U'|');
    EXPECT_EQ(bar.fit, Fit::Clipped);
    EXPECT_EQ(bar.cutDotCount, 5u);
    EXPECT_EQ(bar.pattern.ColumnByte(2), 0xFF);
    EXPECT_EQ(bar.cutDots.front(), (CellDot{2, 8}));
}

// FreeType ignores a CHARS count that the file does not hold: one glyph, read at once.
TEST(BdfPlacement, AbsurdCharacterCountReadsTheGlyphsThereAre)
{
    const auto start = std::chrono::steady_clock::now();
    const BitmapFont font = BitmapFont::Open(kData / "absurd_count.bdf");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(font.CharacterCount(), 1u);
    EXPECT_EQ(font.Glyph(U'A').fit, Fit::Whole);
}

struct BadFile {
    const char* what;
    fs::path file;
    FontProblem problem;
};

class BadFontFileTest : public testing::TestWithParam<BadFile> {
};

// Refused with the reason, and at once.
TEST_P(BadFontFileTest, IsRefusedWithItsReason)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        BitmapFont::Open(GetParam().file);
        ADD_FAILURE() << "opened";
    } catch (const FontError& error) {
        EXPECT_EQ(error.Problem(), GetParam().problem) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFontFileTest,
    testing::Values(BadFile{"RandomBytes", kData / "random.bin", FontProblem::NotAFont},
                    BadFile{"TruncatedPcfGz", kData / "truncated.pcf.gz", FontProblem::NotAFont},
                    BadFile{"GzipThatUnpacksPastTheLimit", kData / "unpacks_too_large.pcf.gz", FontProblem::TooLarge},
                    BadFile{"BdfGlyphOf60000Squared", kData / "absurd_bitmap.bdf", FontProblem::TooLarge},
                    BadFile{"BdfWithoutUnicodeMap", kData / "no_unicode_map.bdf", FontProblem::NoUnicodeMap},
                    BadFile{"OutlineFont", PEMRA_OUTLINE_FONT, FontProblem::NoBitmapStrike},
                    BadFile{"MissingFile", kData / "no such font.bdf", FontProblem::Unreadable},
                    BadFile{"Folder", kData, FontProblem::Unreadable}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.what; });

TEST(BadFontFile, FiftyMegabytesAreRefusedUnread)
{
    test::TempFolder folder;
    const fs::path file = folder / "huge.bdf";
    test::WriteBytes(file, "STARTFONT 2.1\n");
    fs::resize_file(file, 50u << 20);
    const auto start = std::chrono::steady_clock::now();
    try {
        BitmapFont::Open(file);
        ADD_FAILURE() << "opened";
    } catch (const FontError& error) {
        EXPECT_EQ(error.Problem(), FontProblem::TooLarge);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(BadFontFile, EmptyFileAndPipeAreRefused)
{
    test::TempFolder folder;
    test::WriteBytes(folder / "empty.pcf", "");
    ASSERT_EQ(::mkfifo((folder / "pipe.bdf").c_str(), 0600), 0);
    try {
        BitmapFont::Open(folder / "empty.pcf");
        ADD_FAILURE() << "opened the empty file";
    } catch (const FontError& error) {
        EXPECT_EQ(error.Problem(), FontProblem::NotAFont);
    }
    try {
        BitmapFont::Open(folder / "pipe.bdf");  // would wait for a writer if it were opened blocking
        ADD_FAILURE() << "opened the pipe";
    } catch (const FontError& error) {
        EXPECT_EQ(error.Problem(), FontProblem::Unreadable);
    }
}

TEST(BadFontFile, ManyWideGlyphsAreRefusedBeforeTheEngineAllocatesThem)
{
    // 4 000 x 16 per glyph without its rows: small in the file, 8 kB each in the engine.
    std::string bdf = "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\nCHARS 30000\n";
    for (int i = 0; i < 30000; ++i)
        bdf += "STARTCHAR c\nENCODING " + std::to_string(32 + i) + "\nDWIDTH 5 0\nBBX 1000 64 0 0\nBITMAP\nENDCHAR\n";
    bdf += "ENDFONT\n";
    ASSERT_LT(bdf.size(), kMaxFontFileSize);
    try {
        BitmapFont::FromBytes(bdf);
        ADD_FAILURE() << "opened";
    } catch (const FontError& error) {
        EXPECT_EQ(error.Problem(), FontProblem::TooLarge);
    }
}

// The font engine ends BDF lines at CR, LF or CR LF; the guard reads them the same way, so
// huge bitmaps are refused whatever the line ends, and a small font reads with any of them.
TEST(BadFontFile, HugeBitmapsAreRefusedWhateverTheLineEnds)
{
    struct LineEnd {
        const char* what;
        const char* bytes;
    };
    const LineEnd ends[] = {{"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}};
    const auto font = [](const std::string& end, int glyphs, const char* bbx, const std::string& rows) {
        std::string bdf = "STARTFONT 2.1" + end + "FONT x" + end + "SIZE 8 75 75" + end + "FONTBOUNDINGBOX 5 8 0 -1" +
                          end + "STARTPROPERTIES 4" + end + "FONT_ASCENT 7" + end + "FONT_DESCENT 1" + end +
                          "CHARSET_REGISTRY \"ISO10646\"" + end + "CHARSET_ENCODING \"1\"" + end + "ENDPROPERTIES" + end + "CHARS " + std::to_string(glyphs) + end;
        for (int i = 0; i < glyphs; ++i)
            bdf += "STARTCHAR c" + end + "ENCODING " + std::to_string(65 + i) + end + "SWIDTH 500 0" + end +
                   "DWIDTH 5 0" + end + "BBX " + bbx + end + "BITMAP" + end + rows + "ENDCHAR" + end;
        return bdf + "ENDFONT" + end;
    };
    for (const LineEnd& end : ends) {
        SCOPED_TRACE(end.what);
        // 300 glyphs of 1024 x 511 without their rows: 20 MB in the engine, from 30 kB of file.
        const std::string huge = font(end.bytes, 300, "1024 511 0 0", "");
        ASSERT_LT(huge.size(), kMaxFontFileSize);
        try {
            BitmapFont::FromBytes(huge);
            ADD_FAILURE() << "opened";
        } catch (const FontError& error) {
            EXPECT_EQ(error.Problem(), FontProblem::TooLarge) << error.what();
        }
        // One 1 x 2 glyph, a dot in each of rows 5 and 6 of column 0: the engine reads it.
        const std::string small = font(end.bytes, 1, "1 2 0 0", std::string("80") + end.bytes + "80" + end.bytes);
        const BitmapFont read = BitmapFont::FromBytes(small);
        const FontGlyph glyph = read.Glyph(U'A');
        EXPECT_EQ(glyph.fit, Fit::Whole);
        EXPECT_EQ(Picture(glyph.pattern), ".....\n.....\n.....\n.....\n.....\n#....\n#....\n.....\n");
    }
}

// What a font's name leads to is judged by the open file: links to a device or a pipe are
// refused at once, unread and unwaited for; a link to a font file is read.
TEST(BadFontFile, LinksAreJudgedByWhatTheyLeadTo)
{
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.pcf");
    fs::create_symlink("/dev/urandom", folder / "random.bdf");
    fs::create_symlink(folder / "pipe", folder / "pipe.pcf.gz");
    fs::create_symlink(kData / "placement.bdf", folder / "linked.bdf");
    for (const char* name : {"zero.pcf", "random.bdf", "pipe.pcf.gz"}) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        try {
            BitmapFont::Open(folder / name);
            ADD_FAILURE() << "opened";
        } catch (const FontError& error) {
            EXPECT_EQ(error.Problem(), FontProblem::Unreadable) << error.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    EXPECT_EQ(BitmapFont::Open(folder / "linked.bdf").Glyph(U'A').pattern,
              BitmapFont::Open(kData / "placement.bdf").Glyph(U'A').pattern);
}

}  // namespace
}  // namespace pemra
