/*
 * Checks that generated glyph lines can be read back, and that a reader which splits a listing
 * into glyphs and runs of other lines keeps up with each edit. The generator supplies the expected
 * text, which the tests damage, edit or reload through a LineList. A reader attached to that list
 * is then compared with one made anew, and an observer rebuilds the same parts from notifications
 * alone. The last tests pick a glyph from the reader, write a new drawing over it in the listing,
 * and use a journal to take that back and make it again.
 */
#include "glyph_blocks.h"
#include "listing_journal.h"
#include "test_patterns.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pemra {
namespace {

using Lines = std::vector<std::string>;

// Leaves out the EQU line and keeps the seven code lines: index 0 is the header, 1 to 5 are the
// data lines and 6 is the separator. Tests below rely on these positions.
Lines CodeLinesOf(const GlyphPattern& pattern, const std::string& name, std::int32_t offset)
{
    const GeneratedGlyph glyph = GenerateListingLines(pattern, name, offset);
    return Lines(glyph.codeLines.begin(), glyph.codeLines.end());
}

// The break follows every line, the last one too. CR LF is the default because a block loaded with
// lone CR or lone LF is not read as a glyph.
std::string Joined(const Lines& lines, const char* lineBreak = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + lineBreak;
    return text;
}

// The generator is passed by reference so that each call moves it on; a copy would give the same
// pattern every time. The sequence of mt19937 is fixed by the standard, so a failing step comes
// back with the same seed.
GlyphPattern RandomPattern(std::mt19937& random)
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        pattern.SetCell(cell, random() % 2 == 1);
    return pattern;
}

TEST(GlyphBlocksTest, ReadingBackGivesThePatternNameAndOffsetGenerated)
{
    std::mt19937 random(13);
    const std::vector<GlyphPattern> patterns = {GlyphPattern(), test::AllCellsOn(), test::LetterA(),
                                                test::PatternOf({0}), test::PatternOf({39}), test::PatternOf({3, 4}),
                                                RandomPattern(random), RandomPattern(random)};
    // Several names imitate the format itself. "x   offset = 5" puts two offset parts in one
    // header, and only the last may be taken as the offset. The bytes E8 9E E1 are not valid
    // UTF-8, so names must come back as plain bytes.
    const std::vector<std::string> names = {
        "A", "two words", "a;b", ";", "x   offset = 5", "   offset = ", "ends in spaces  ", " ",
        "OFFSET_B   EQU   0x05  ;5", "\xE8\x9E\xE1", std::string(50'000, 'n'),
    };
    // Near the top of the range the data lines run out of 32-bit offsets: from the maximum minus
    // 2, the third line is at the maximum and two more follow. Such blocks must still read back.
    const std::vector<std::int32_t> offsets = {0, 255, -5, 256, 1, -1, std::numeric_limits<std::int32_t>::max() - 2,
                                               std::numeric_limits<std::int32_t>::max(),
                                               std::numeric_limits<std::int32_t>::min()};
    for (const GlyphPattern& pattern : patterns) {
        for (const std::string& name : names) {
            for (const std::int32_t offset : offsets) {
                const GeneratedGlyph glyph = GenerateListingLines(pattern, name, offset);
                LineList listing;
                listing.SetText("junk before\r\n" + Joined(Lines(glyph.codeLines.begin(), glyph.codeLines.end())));
                // The name is shortened because one of them has 50,000 characters and would flood
                // a failure message.
                const std::string label = name.substr(0, 30) + " at " + std::to_string(offset);

                const std::optional<GlyphBlock> block = ReadGlyphBlock(listing, 1);
                ASSERT_TRUE(block) << label;
                EXPECT_EQ(block->name, name) << label;
                EXPECT_EQ(block->offset, offset) << label;
                EXPECT_EQ(block->bytes, BytesOf(pattern)) << label;
                for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
                    ASSERT_EQ(PatternOf(block->bytes).Cell(cell), pattern.Cell(cell)) << label << " cell " << cell;

                // The EQU line carries the name and offset but no drawing, so only those two are
                // compared.
                const std::optional<OffsetLineGlyph> equ = ReadOffsetLine(glyph.offsetLine);
                ASSERT_TRUE(equ) << label;
                EXPECT_EQ(equ->name, name) << label;
                EXPECT_EQ(equ->offset, offset) << label;
            }
        }
    }
}

TEST(GlyphBlocksTest, TheWorkedExampleReadsAsTheLetterA)
{
    LineList listing;
    listing.AppendAll(Lines(test::kLetterACodeLines));
    const GlyphReader reader(listing);
    ASSERT_EQ(reader.PartCount(), 1u);
    const ListingPart& part = reader.Part(0);
    ASSERT_TRUE(part.glyph);
    EXPECT_EQ(part.firstLine, 0u);
    // The seven lines include the separator, so a listing of one glyph leaves no run of other
    // lines behind it.
    EXPECT_EQ(part.lineCount, 7u);
    EXPECT_EQ(part.glyph->name, "A");
    EXPECT_EQ(part.glyph->offset, 0);
    EXPECT_EQ(part.glyph->bytes, (GlyphBytes{0x7E, 0x11, 0x11, 0x11, 0x7E}));
    EXPECT_EQ(ReadOffsetLine(test::kLetterAOffsetLine)->name, "A");
}

struct NearMiss {
    const char* what;
    std::string text;  // the code file's bytes
};

// The letter A at offset 255, with one line made different.
std::string LetterAWith(std::size_t line, const std::string& replacement)
{
    Lines lines = CodeLinesOf(test::LetterA(), "A", 255);
    lines[line] = replacement;
    return Joined(lines);
}

TEST(GlyphBlocksTest, BlocksThatLookAlmostRightAreNotGlyphs)
{
    const Lines good = CodeLinesOf(test::LetterA(), "A", 255);
    // Pins the exact format, so that each case below differs from a good line only in what it
    // names.
    ASSERT_EQ(good[1], "        RETLW 0x7E  ;255  0111 1110");
    Lines sixData = good;
    sixData.insert(sixData.begin() + 3, good[3]);
    Lines fourData = good;
    fourData.erase(fourData.begin() + 3);
    // The offset 4294967551 is 2^32 + 255, which would pass as 255 if it were cut to 32 bits. In
    // the last case, position 20 of the joined text is the header's single "0", so only the header
    // changes to "-0".
    const NearMiss cases[] = {
        {"bit text disagrees with the byte", LetterAWith(2, "        RETLW 0x11  ;256  0001 0011")},
        {"hex byte disagrees with the bit text", LetterAWith(2, "        RETLW 0x12  ;256  0001 0001")},
        {"lowercase hex digits", LetterAWith(1, "        RETLW 0x7e  ;255  0111 1110")},
        {"not a hex digit", LetterAWith(1, "        RETLW 0x7G  ;255  0111 1110")},
        {"decimal offset of a data line off by one", LetterAWith(3, "        RETLW 0x11  ;258  0001 0001")},
        {"data offset with a leading zero", LetterAWith(1, "        RETLW 0x7E  ;0255  0111 1110")},
        {"data line with a trailing space", LetterAWith(5, "        RETLW 0x7E  ;259  0111 1110 ")},
        {"data line with one space fewer in front", LetterAWith(5, "       RETLW 0x7E  ;259  0111 1110")},
        {"bit text without its space", LetterAWith(5, "        RETLW 0x7E  ;259  01111110")},
        {"header with no offset part", LetterAWith(0, " ;znak A")},
        {"header with two spaces before offset", LetterAWith(0, " ;znak A  offset = 255")},
        {"header offset with a plus", LetterAWith(0, " ;znak A   offset = +255")},
        {"header offset with a leading zero", LetterAWith(0, " ;znak A   offset = 0255")},
        {"header offset in hexadecimal", LetterAWith(0, " ;znak A   offset = 0xFF")},
        {"header offset beyond 32 bits", LetterAWith(0, " ;znak A   offset = 4294967551")},
        {"header without its leading space", LetterAWith(0, ";znak A   offset = 255")},
        {"header with an empty name", LetterAWith(0, " ;znak    offset = 255")},
        {"header and data offsets disagree", LetterAWith(0, " ;znak A   offset = 250")},
        {"separator of two spaces", LetterAWith(6, "  ")},
        {"empty separator", LetterAWith(6, "")},
        {"six data lines", Joined(sixData)},
        {"four data lines", Joined(fourData)},
        {"CR-only line ends", Joined(good, "\r")},
        {"LF-only line ends", Joined(good, "\n")},
        {"one line ended by a lone CR", " ;znak A   offset = 255\r" + Joined(Lines(good.begin() + 1, good.end()))},
        {"minus zero", Joined(CodeLinesOf(test::LetterA(), "A", 0)).replace(20, 1, "-0")},
    };
    for (const NearMiss& c : cases) {
        LineList listing;
        listing.SetText(c.text);
        const GlyphReader reader(listing);
        EXPECT_EQ(reader.GlyphCount(), 0u) << c.what;
        // Neighbouring lines that belong to no glyph form one part, however many of them look like
        // pieces of a block.
        ASSERT_EQ(reader.PartCount(), 1u) << c.what;
        EXPECT_EQ(reader.Part(0).lineCount, listing.Count()) << c.what << ": all its lines are one run of other lines";
        // Nothing picked up from it, so replacing cannot touch it.
        EXPECT_FALSE(PickGlyph(reader, 0)) << c.what;
    }
    // The untouched block, with the same line ends, is one.
    LineList listing;
    // This is the control: it shows that the cases above fail for their one change and not because
    // of the way they are loaded.
    listing.SetText(Joined(good));
    EXPECT_EQ(GlyphReader(listing).GlyphCount(), 1u);
}

TEST(GlyphBlocksTest, OffsetLinesThatLookAlmostRightNameNoGlyph)
{
    // The hexadecimal and decimal offsets must agree as 32-bit values: 0xFFFFFFFB is -5, so ";5"
    // is refused here and ";-5" is accepted below. The hexadecimal form has at least two digits,
    // in upper case.
    const char* misses[] = {
        "OFFSET_A   EQU   0x0  ;0",     "OFFSET_A   EQU   0x01  ;0",  "OFFSET_A   EQU   0x0a  ;10",
        "OFFSET_A  EQU   0x00  ;0",     "OFFSET_A   EQU   0x00 ;0",   "OFFSET_A   EQU   0x00  ;0 ",
        "OFFSET_   EQU   0x00  ;0",     "offset_A   EQU   0x00  ;0",  "OFFSET_A   EQU   0xFFFFFFFB  ;5",
        "OFFSET_A   EQU   0x00  ;+0",   "",                           " ",
    };
    for (const char* line : misses)
        EXPECT_FALSE(ReadOffsetLine(line)) << line;
    EXPECT_EQ(ReadOffsetLine("OFFSET_A   EQU   0xFFFFFFFB  ;-5")->offset, -5);
    EXPECT_EQ(ReadOffsetLine("OFFSET_A   EQU   0x100  ;256")->offset, 256);
}

TEST(GlyphBlocksTest, OtherLinesBetweenGlyphsAreRunsOfTheirOwn)
{
    LineList listing;
    listing.AppendAll(CodeLinesOf(test::LetterA(), "A", 0));
    listing.Append("; a comment someone wrote");
    listing.Append("");
    listing.AppendAll(CodeLinesOf(test::AllCellsOn(), "B", 5));
    // A block's header inside a run of other lines still starts a block.
    listing.Append(" ;znak C   offset = 10");
    listing.AppendAll(CodeLinesOf(GlyphPattern(), "C", 10));
    const GlyphReader reader(listing);
    ASSERT_EQ(reader.PartCount(), 5u);
    EXPECT_EQ(reader.GlyphCount(), 3u);
    EXPECT_EQ(reader.Part(0).glyph->name, "A");
    EXPECT_EQ(reader.Part(1), (ListingPart{7, 2, std::nullopt}));
    EXPECT_EQ(reader.Part(2).glyph->name, "B");
    EXPECT_EQ(reader.Part(3), (ListingPart{16, 1, std::nullopt}));
    EXPECT_EQ(reader.Part(4).glyph->name, "C");
    EXPECT_EQ(reader.Part(4).firstLine, 17u);

    for (std::size_t line = 0; line < 7; ++line)
        EXPECT_EQ(reader.PartAtLine(9 + line), 2u) << "any line of a block finds it";
    EXPECT_EQ(reader.PartAtLine(8), 1u);
    // The line just past the end belongs to no part, which is told by returning the part count.
    EXPECT_EQ(reader.PartAtLine(listing.Count()), reader.PartCount());
}

TEST(GlyphBlocksTest, ALongNameAndAListingOfSeparatorsReadQuickly)
{
    LineList listing;
    // No time is asserted. Work that grew with the square of the line count would show up as a
    // test that takes very long.
    listing.SetText(Joined(Lines(300'000, " ")));
    const GlyphReader separators(listing);
    ASSERT_EQ(separators.PartCount(), 1u);
    EXPECT_EQ(separators.Part(0).lineCount, 300'000u);

    LineList named;
    named.AppendAll(CodeLinesOf(test::LetterA(), std::string(50'000, 'x'), 0));
    const GlyphReader reader(named);
    ASSERT_EQ(reader.GlyphCount(), 1u);
    EXPECT_EQ(reader.Part(0).glyph->name.size(), 50'000u);
}

// Keeps a copy of the parts up to date from the notifications alone.
struct MirroringObserver : GlyphReaderObserver {
    // The parts are copied here, so the mirror must be added as an observer before the listing
    // changes again; a missed notification would leave its indexes wrong.
    explicit MirroringObserver(const GlyphReader& reader) : reader(reader), parts(reader.Parts()) {}
    // Relies on the reader having updated its own parts before it notifies: the inserted parts are
    // copied from the reader at their new places. Erasing comes first, so that first means the
    // same position in both lists.
    void PartsChanged(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        changes.push_back({first, removed, inserted});
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(first),
                    parts.begin() + static_cast<std::ptrdiff_t>(first + removed));
        parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(first),
                     reader.Parts().begin() + static_cast<std::ptrdiff_t>(first),
                     reader.Parts().begin() + static_cast<std::ptrdiff_t>(first + inserted));
        // The parts after the change are the old ones, moved.
        for (std::size_t i = first + inserted; i < parts.size(); ++i)
            parts[i].firstLine = reader.Part(i).firstLine;
    }
    // After a reset no index from before applies, so the whole list is taken again.
    void PartsReset() override
    {
        ++resets;
        parts = reader.Parts();
    }

    struct Change {
        std::size_t first, removed, inserted;
        friend bool operator==(const Change&, const Change&) = default;
    };
    const GlyphReader& reader;
    std::vector<ListingPart> parts;
    std::vector<Change> changes;
    int resets = 0;
};

// Makes 3000 random edits and after each one compares the followed reader, and the mirror fed by
// its notifications, with a reader made from scratch.
TEST(GlyphBlocksTest, FollowingEveryChangeGivesWhatReadingAnewGives)
{
    std::mt19937 random(2026);
    LineList listing;
    GlyphReader reader(listing);
    MirroringObserver mirror(reader);
    reader.AddObserver(&mirror);
    std::int32_t offset = 0;
    for (int step = 0; step < 3000; ++step) {
        // On an empty listing the kinds that need a line fall through to later branches: 42 to 71
        // insert a line, and 80 to 96 load.
        const unsigned kind = random() % 100;
        std::string what;
        if (kind < 35) {
            what = "append a glyph";
            listing.AppendAll(CodeLinesOf(RandomPattern(random), "G" + std::to_string(step), offset));
            offset += 5;
        } else if (kind < 42) {
            what = "append other lines";
            // These are pieces of blocks as well as plain text: a separator appended after a block
            // that has just lost its own makes it a glyph again.
            const Lines others = {" ", "; note", " ;znak X   offset = 0", "        RETLW 0x00  ;0  0000 0000"};
            listing.Append(others[random() % others.size()]);
        } else if (kind < 62 && !listing.Empty()) {
            what = "remove the last line";
            listing.RemoveAt(listing.Count() - 1);
        } else if (kind < 72 && !listing.Empty()) {
            what = "remove a line";
            listing.RemoveAt(random() % listing.Count());
        } else if (kind < 80) {
            what = "insert a line";
            const Lines source = CodeLinesOf(RandomPattern(random), "I", 0);
            // The + 1 allows an insertion after the last line, and makes the modulo valid for an
            // empty listing.
            listing.Insert(random() % (listing.Count() + 1), source[random() % 7]);
        } else if (kind < 97 && !listing.Empty()) {
            what = "rewrite lines in place";
            const std::size_t first = random() % listing.Count();
            // Rewrites one to six lines but never past the end. Since first is below the count,
            // the minimum is at least 1 and the modulo is never by zero.
            const std::size_t count = 1 + random() % std::min<std::size_t>(6, listing.Count() - first);
            Lines lines;
            for (std::size_t i = 0; i < count; ++i) {
                // Mostly a glyph's own lines, so blocks come and go.
                const Lines source = CodeLinesOf(RandomPattern(random), "R", static_cast<std::int32_t>(random() % 20) * 5);
                lines.push_back(random() % 4 == 0 ? std::string("x") : source[(first + i) % 7]);
            }
            listing.ReplaceLines(first, lines);
        } else {
            what = "load";
            const std::string text = listing.GetText();
            // Half of the loads put the same text back, which must still be followed as a load;
            // the others empty the listing.
            listing.SetText(random() % 2 ? text : std::string());
        }
        const GlyphReader fresh(listing);
        ASSERT_EQ(reader.Parts(), fresh.Parts()) << "step " << step << ": " << what;
        ASSERT_EQ(reader.GlyphCount(), fresh.GlyphCount()) << "step " << step;
        ASSERT_EQ(mirror.parts, reader.Parts()) << "step " << step << ": " << what;
    }
    // The mirror is declared after the reader and so is destroyed first; it has to be removed
    // while both still exist.
    reader.RemoveObserver(&mirror);
}

// After a load, a reader nobody observes reads the parts when first asked: asked now and
// then, after loads, Generuj, Zmaž and their undoing, it answers as a reader made anew.
TEST(GlyphBlocksTest, AReaderAskedLateAfterALoadGivesWhatReadingAnewGives)
{
    std::mt19937 random(16);
    LineList listing;
    // No observer is added to this reader, since having one would not exercise the late reading
    // described above.
    GlyphReader reader(listing);
    std::int32_t offset = 0;
    for (int step = 0; step < 400; ++step) {
        const unsigned kind = random() % 100;
        std::string what;
        if (kind < 15) {
            what = "load";
            Lines lines;
            for (int glyph = 0, count = static_cast<int>(random() % 6); glyph < count; ++glyph) {
                const Lines block = CodeLinesOf(RandomPattern(random), "L" + std::to_string(glyph), glyph * 5);
                lines.insert(lines.end(), block.begin(), block.end());
                if (random() % 3 == 0)
                    lines.push_back("; note");
            }
            // About one load in five has LF line ends, whose blocks are not glyphs, so the reader
            // also meets listings made of a single run.
            listing.SetText(Joined(lines, random() % 5 == 0 ? "\n" : "\r\n"));
            offset = 0;
        } else if (kind < 55) {
            what = "Generuj";
            listing.AppendAll(CodeLinesOf(RandomPattern(random), "G" + std::to_string(step), offset));
            offset += 5;
        } else if (kind < 75) {
            what = "Zmaž";
            for (int line = 0; line < 7 && !listing.Empty(); ++line)
                listing.RemoveAt(listing.Count() - 1);
        } else if (kind < 85) {
            what = "a load, taken back";
            // The journal must exist before the load in order to record it. Undoing brings the
            // earlier lines back, so the offset for the next glyph stays as it was.
            ListingJournal journal(listing);
            listing.SetText(Joined(CodeLinesOf(RandomPattern(random), "J", 0)));
            journal.Stop();
            journal.Undo();
        } else if (kind < 92 && !listing.Empty()) {
            what = "Zmaž, taken back";
            ListingJournal journal(listing);
            listing.RemoveAt(listing.Count() - 1);
            journal.Stop();
            journal.Undo();
        } else {
            what = "a line rewritten";
            if (!listing.Empty())
                listing.ReplaceLines(random() % listing.Count(), {"x"});
        }
        // About two steps in three go unasked, so several changes pile up between questions.
        // Asking each time would read the parts at once and never test that.
        if (random() % 3 != 0)
            continue;  // not asked this time
        const GlyphReader fresh(listing);
        ASSERT_EQ(reader.Parts(), fresh.Parts()) << "step " << step << ": " << what;
        ASSERT_EQ(reader.GlyphCount(), fresh.GlyphCount()) << "step " << step;
        // An empty listing has no last line to ask about.
        if (!listing.Empty()) {
            ASSERT_EQ(reader.PartAtLine(listing.Count() - 1), fresh.PartAtLine(listing.Count() - 1)) << "step " << step;
        }
    }
}

TEST(GlyphBlocksTest, GeneratingAndTakingBackTouchOnlyTheLastGlyph)
{
    LineList listing;
    for (int glyph = 0; glyph < 4; ++glyph)
        listing.AppendAll(CodeLinesOf(test::LetterA(), "G" + std::to_string(glyph), glyph * 5));
    GlyphReader reader(listing);
    MirroringObserver mirror(reader);
    reader.AddObserver(&mirror);

    listing.AppendAll(CodeLinesOf(test::LetterA(), "New", 20));
    // Seven lines appended together arrive as one change: at part 4, nothing removed and one part
    // inserted.
    EXPECT_EQ(mirror.changes, (std::vector<MirroringObserver::Change>{{4, 0, 1}}));
    EXPECT_EQ(reader.GlyphCount(), 5u);

    mirror.changes.clear();
    for (int line = 0; line < 7; ++line)
        listing.RemoveAt(listing.Count() - 1);
    // The block turns into a run of other lines that shrinks and goes; no other part changes.
    for (const MirroringObserver::Change& change : mirror.changes)
        EXPECT_EQ(change.first, 4u);
    // Removing the separator turns the glyph into a run of six lines, and removing the last of
    // those takes away the part itself.
    EXPECT_EQ(mirror.changes.back(), (MirroringObserver::Change{4, 1, 0}));
    EXPECT_EQ(reader.PartCount(), 4u);
    EXPECT_EQ(mirror.resets, 0);

    const std::uint64_t generation = reader.Generation();
    // Loading the same text still counts as a load: one reset, and the generation goes up by
    // exactly one.
    listing.SetText(listing.GetText());
    EXPECT_EQ(mirror.resets, 1);
    EXPECT_EQ(reader.Generation(), generation + 1);
    reader.RemoveObserver(&mirror);
}

TEST(GlyphBlocksTest, AnEquLineFindsItsGlyph)
{
    LineList code;
    LineList offsets;
    // Adds to both listings together, so that the EQU line at index n belongs to the glyph at
    // index n.
    const auto add = [&](const std::string& name, std::int32_t offset) {
        GeneratedGlyph glyph = GenerateListingLines(test::LetterA(), name, offset);
        code.AppendAll(glyph.codeLines);
        offsets.Append(glyph.offsetLine);
    };
    add("A", 0);
    add("B", 5);
    add("A", 0);  // the same name and offset again, after the offset was set back
    GlyphReader reader(code);
    // While the listings are in step, position decides; that is what tells the two glyphs named A
    // at offset 0 apart.
    EXPECT_EQ(FindGlyphOfOffsetLine(reader, offsets, 0), 0u);
    EXPECT_EQ(FindGlyphOfOffsetLine(reader, offsets, 1), 1u);
    EXPECT_EQ(FindGlyphOfOffsetLine(reader, offsets, 2), 2u);
    EXPECT_FALSE(FindGlyphOfOffsetLine(reader, offsets, 3));

    // With other lines in the code listing the glyphs are found by name and offset.
    code.RemoveAt(3);
    // Appended last, this line leaves the earlier indexes alone and gives index 3 a line that
    // exists but names no glyph.
    offsets.Append("; not an EQU line");
    ASSERT_EQ(reader.PartCount(), 3u);  // the first A is a run of six other lines now
    EXPECT_EQ(FindGlyphOfOffsetLine(reader, offsets, 1), 1u);
    EXPECT_EQ(FindGlyphOfOffsetLine(reader, offsets, 2), 2u);
    EXPECT_EQ(FindGlyphOfOffsetLine(reader, offsets, 0), 2u) << "the only A left";
    EXPECT_FALSE(FindGlyphOfOffsetLine(reader, offsets, 3));
}

class ReplaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        text = "; a hand-written comment\r\n";
        for (int glyph = 0; glyph < 3; ++glyph)
            text += Joined(CodeLinesOf(test::LetterA(), "G;" + std::to_string(glyph), 250 + 5 * glyph));
        text += "    END";  // no break after the last line
        listing.SetText(text);
    }

    std::string text;
    LineList listing;
};

TEST_F(ReplaceTest, ReplacingKeepsEveryOtherByteOfTheListing)
{
    GlyphReader reader(listing);
    ASSERT_EQ(reader.GlyphCount(), 3u);
    const std::optional<GlyphPick> pick = PickGlyph(reader, 2);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->name, "G;1");
    EXPECT_EQ(pick->firstLine, 8u);

    const GlyphPattern drawing = test::PatternOf({0, 9, 18, 27, 36, 39});
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, pick, drawing), ReplaceResult::Replaced);

    // The expected text is built from the generator with the old name and offset, so only the data
    // lines of the middle glyph may differ. The missing last line break must stay missing.
    std::string expected = "; a hand-written comment\r\n";
    expected += Joined(CodeLinesOf(test::LetterA(), "G;0", 250));
    expected += Joined(CodeLinesOf(drawing, "G;1", 255));
    expected += Joined(CodeLinesOf(test::LetterA(), "G;2", 260));
    expected += "    END";
    EXPECT_EQ(listing.GetText(), expected);
    EXPECT_EQ(reader.Part(2).glyph->bytes, BytesOf(drawing));
    EXPECT_TRUE(PickStillHolds(reader, *pick)) << "the block stays picked up";
}

TEST_F(ReplaceTest, ReplacingWithTheSameDrawingChangesNothing)
{
    GlyphReader reader(listing);
    const std::uint64_t revision = listing.Revision();
    // An unchanged revision shows that nothing was written at all, which comparing the text alone
    // could not tell.
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, PickGlyph(reader, 1), test::LetterA()), ReplaceResult::AlreadyEqual);
    EXPECT_EQ(listing.Revision(), revision);
    EXPECT_EQ(listing.GetText(), text);
}

// The stages share one listing, and each starts from what the one before left, so their order
// matters.
TEST_F(ReplaceTest, NothingPickedOrABlockChangedSinceIsRefused)
{
    GlyphReader reader(listing);
    const GlyphPattern drawing = test::AllCellsOn();
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, std::nullopt, drawing), ReplaceResult::NothingPicked);

    // Taken back: the block is gone.
    const std::optional<GlyphPick> last = PickGlyph(reader, 3);
    listing.RemoveAt(listing.Count() - 1);  // "    END"
    listing.RemoveAt(listing.Count() - 1);  // its separator
    // Without its separator the block is no longer a glyph, only six lines of a run, so the pick
    // has nothing to match.
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, last, drawing), ReplaceResult::BlockChanged);

    // Loaded anew, even with the same lines: it is another file's block.
    const std::optional<GlyphPick> first = PickGlyph(reader, 1);
    listing.SetText(listing.GetText());
    const std::string loaded = listing.GetText();
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, first, drawing), ReplaceResult::BlockChanged);
    EXPECT_EQ(listing.GetText(), loaded);

    // A block that now has another name at that place.
    const std::optional<GlyphPick> second = PickGlyph(reader, 2);
    // The new header keeps offset 255, so the block is still a glyph and only the name tells that
    // it is not the one picked.
    listing.ReplaceLines(second->firstLine, {" ;znak other   offset = 255"});
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, second, drawing), ReplaceResult::BlockChanged);

    // Its bytes changed, by a replace and its undoing: still the same block.
    const std::optional<GlyphPick> again = PickGlyph(reader, 1);
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, again, drawing), ReplaceResult::Replaced);
    const Lines before = CodeLinesOf(test::LetterA(), "G;0", 250);
    // Puts back the five data lines, indexes 1 to 5, and leaves the header and separator alone.
    // The drawing then differs again, so the next replace writes instead of answering that it is
    // already equal.
    listing.ReplaceLines(again->firstLine + 1, Lines(before.begin() + 1, before.begin() + 6));
    EXPECT_EQ(ReplacePickedGlyph(listing, reader, again, drawing), ReplaceResult::Replaced);
}

TEST_F(ReplaceTest, TheJournalTakesAReplaceBackAndMakesItAgain)
{
    GlyphReader reader(listing);
    const std::optional<GlyphPick> pick = PickGlyph(reader, 1);
    // Made just before the replace, so the replace is what it records. Undo and Redo below change
    // the listing, and the reader has to follow both.
    ListingJournal journal(listing);
    ASSERT_EQ(ReplacePickedGlyph(listing, reader, pick, test::AllCellsOn()), ReplaceResult::Replaced);
    journal.Stop();
    const std::string replaced = listing.GetText();
    journal.Undo();
    EXPECT_EQ(listing.GetText(), text);
    EXPECT_EQ(reader.Part(1).glyph->bytes, BytesOf(test::LetterA()));
    EXPECT_TRUE(PickStillHolds(reader, *pick)) << "undoing a replace keeps the block picked up";
    journal.Redo();
    EXPECT_EQ(listing.GetText(), replaced);
    EXPECT_EQ(reader.Part(1).glyph->bytes, BytesOf(test::AllCellsOn()));
}

}  // namespace
}  // namespace pemra
