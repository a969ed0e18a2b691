/*
 * Saves and loads the pair of listing files in a temporary folder and compares bytes, messages and
 * editor state. A pair is a code file and an offset file of the same name with .off added, and the
 * tests hold that a failed save or load leaves files and listings as they were. Loading takes two
 * steps in order: LoadListings fills the listings, then RestoreRunningOffset works out the next
 * offset from the last offset line. Each test starts with its own folder and editor; a second
 * EditorHarness plays the editor after a restart.
 */
#include "editor_harness.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "pending_file.h"
#include "temp_folder.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

namespace pemra {
namespace {

namespace fs = std::filesystem;
using test::EditorHarness;
using test::ReadBytes;
using test::Texts;
using test::WriteBytes;

// One glyph is seven lines: a heading, five RETLW lines with offset and bits in the comment, and a
// line of a single space. The bits repeat the value: 0x7E is 0111 1110.
const std::string kLetterACodeFile =
    " ;znak A   offset = 0\r\n"
    "        RETLW 0x7E  ;0  0111 1110\r\n"
    "        RETLW 0x11  ;1  0001 0001\r\n"
    "        RETLW 0x11  ;2  0001 0001\r\n"
    "        RETLW 0x11  ;3  0001 0001\r\n"
    "        RETLW 0x7E  ;4  0111 1110\r\n"
    " \r\n";
const std::string kLetterAOffsetFile = "OFFSET_A   EQU   0x00  ;0\r\n";

// Inherits the harness, so the tests reach its state, notices and offset field directly.
class ListingFilesTest : public testing::Test, protected EditorHarness {
protected:
    // Files in the folder, temporary leftovers included.
    std::vector<std::string> FolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Returns the message of a FileError. With no failure it returns a text that no expected
    // message equals, so a missing error shows in the comparison; exceptions of other types pass
    // through and fail the test.
    std::string FileErrorText(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const FileError& error) {
            return error.what();
        }
        return "no error";
    }

    test::TempFolder folder;
    // Built from folder, so it must stay declared after it: members are initialized in the order
    // of their declaration.
    fs::path font = folder / "font.kod";
};

TEST_F(ListingFilesTest, SavesTheWorkedExampleByteForByte)
{
    Generate(test::LetterA(), "A");
    SaveListings(state, font);
    EXPECT_EQ(ReadBytes(font), kLetterACodeFile);
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), kLetterAOffsetFile);
    // Nothing but the pair may remain, so a temporary file left behind by the save would show
    // here.
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"font.kod", "font.kod.off"}));
}

TEST_F(ListingFilesTest, EachListingIsSavedAsItsTextWhateverItsLines)
{
    // The files are written from the lines a piece at a time: across the pieces' edges, with a
    // line longer than a piece, with or without a break after the last line, and with a lone CR
    // or LF read in (written as CR LF).
    std::string many;
    // Every third line ends in a lone LF, which grows to CR LF when written.
    for (int line = 0; line < 40000; ++line)
        many += "line " + std::to_string(line) + (line % 3 == 0 ? "\n" : "\r\n");
    const std::string cases[] = {"", "a", "a\r\n", "a\nb\rc", " \r\n\r\n", std::string(600000, 'x'),
                                 "x\r\n" + std::string(300000, 'y') + "\r\nz", many, many + "end"};
    for (const std::string& text : cases) {
        // The offset text differs by one byte, so swapped files would be noticed. Every round
        // saves over the pair of the round before; the text of 300006 bytes follows one of 600000,
        // so leftovers of a longer file would show.
        state.CodeListing().SetText(text);
        state.OffsetListing().SetText(text + "!");
        SaveListings(state, font);
        EXPECT_EQ(ReadBytes(font), state.CodeListing().GetText()) << text.size();
        EXPECT_EQ(ReadBytes(OffsetFilePath(font)), state.OffsetListing().GetText()) << text.size();
    }
}

TEST_F(ListingFilesTest, EmptyListingsGiveEmptyFiles)
{
    SaveListings(state, font);
    EXPECT_EQ(fs::file_size(font), 0u);
    EXPECT_EQ(fs::file_size(folder / "font.kod.off"), 0u);
}

TEST_F(ListingFilesTest, LoadingContinuesAfterTheLastGlyph)
{
    Generate(test::LetterA(), "A");
    SaveListings(state, font);

    EditorHarness restarted;
    LoadListings(restarted.state, font);
    // The last offset line ends in ;0 and a glyph takes five places, so the running offset becomes
    // 0 + 5 = 5.
    RestoreRunningOffset(restarted.state);
    EXPECT_EQ(restarted.state.CodeListing().GetText(), kLetterACodeFile);
    EXPECT_EQ(restarted.state.OffsetListing().GetText(), kLetterAOffsetFile);
    EXPECT_EQ(restarted.state.CurrentOffset(), 5);
    EXPECT_EQ(restarted.offsetField, "5");

    restarted.Generate(test::PatternOf({39}), "B");
    EXPECT_EQ(restarted.Lines(restarted.state.OffsetListing()).back(), "OFFSET_B   EQU   0x05  ;5");
}

TEST_F(ListingFilesTest, ReplacesAnOlderPairAndKeepsItsPermissions)
{
    WriteBytes(font, "old code\r\n");
    WriteBytes(folder / "font.kod.off", "old offsets\r\n");
    // Read and write for the owner, read for the group. A newly created file would not have just
    // these rights by chance, so they must be carried over from the old one.
    fs::permissions(font, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Generate(test::LetterA(), "A");
    SaveListings(state, font);
    EXPECT_EQ(ReadBytes(font), kLetterACodeFile);
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), kLetterAOffsetFile);
    EXPECT_EQ(fs::status(font).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ListingFilesTest, SavingThroughALinkReplacesTheFileItNames)
{
    fs::create_directory(folder / "real");
    WriteBytes(folder / "real" / "font.kod", "old\r\n");
    // A relative link target counts from the folder of the link, not from the current directory.
    fs::create_symlink("real/font.kod", font);
    Generate(test::LetterA(), "A");
    SaveListings(state, font);
    EXPECT_TRUE(fs::is_symlink(font));
    EXPECT_EQ(ReadBytes(folder / "real" / "font.kod"), kLetterACodeFile);
}

// Links are followed for the code file, and the offset file lies beside the file it names,
// whether the link is relative, absolute or one of a chain.
TEST_F(ListingFilesTest, APairSavedThroughALinkStaysSideBySide)
{
    fs::create_directory(folder / "real");
    fs::create_directory(folder / "links");
    WriteBytes(folder / "real" / "font.kod", "old\r\n");
    WriteBytes(folder / "real" / "font.kod.off", "old offsets\r\n");
    fs::create_symlink("../real/font.kod", folder / "links" / "relative.kod");
    fs::create_symlink(folder / "real" / "font.kod", folder / "links" / "absolute.kod");
    // Two steps to the real file: chain.kod leads to relative.kod, and that to ../real/font.kod.
    fs::create_symlink("relative.kod", folder / "links" / "chain.kod");
    // Points to a file that does not exist yet; saving through it must create new.kod and its
    // offset file in the real folder.
    fs::create_symlink("../real/new.kod", folder / "links" / "dangling.kod");

    int glyphs = 0;
    for (const char* link : {"relative.kod", "absolute.kod", "chain.kod"}) {
        // A further glyph on every pass changes both listings, so files left from the pass before
        // cannot satisfy the comparison.
        Generate(test::LetterA(), "G" + std::to_string(glyphs++));
        SaveListings(state, folder / "links" / link);
        EXPECT_EQ(ReadBytes(folder / "real" / "font.kod"), state.CodeListing().GetText()) << link;
        EXPECT_EQ(ReadBytes(folder / "real" / "font.kod.off"), state.OffsetListing().GetText()) << link;
        EXPECT_TRUE(fs::is_symlink(folder / "links" / link));

        EditorHarness loaded;
        // Loading has to follow the link in the same way, or it would look for the offset file
        // beside the link.
        LoadListings(loaded.state, folder / "links" / link);
        EXPECT_EQ(loaded.state.OffsetListing().GetText(), state.OffsetListing().GetText()) << link;
    }
    SaveListings(state, folder / "links" / "dangling.kod");
    EXPECT_EQ(ReadBytes(folder / "real" / "new.kod.off"), state.OffsetListing().GetText());
    std::vector<std::string> links;
    for (const auto& entry : fs::directory_iterator(folder / "links"))
        links.push_back(entry.path().filename().string());
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::string>{"absolute.kod", "chain.kod", "dangling.kod", "relative.kod"}))
        << "no offset file beside a link";
}

TEST_F(ListingFilesTest, ALinkInTheOffsetFilesPlaceIsNotReplaced)
{
    WriteBytes(folder / "elsewhere.off", "elsewhere\r\n");
    fs::create_symlink("elsewhere.off", folder / "font.kod.off");
    Generate(test::LetterA(), "A");
    EXPECT_EQ(FileErrorText([&] { SaveListings(state, font); }),
              "Cannot create file \"" + (folder / "font.kod.off").string() +
                  "\". A symbolic link; the offset file must lie beside its code file");
    EXPECT_TRUE(fs::is_symlink(folder / "font.kod.off"));
    EXPECT_EQ(ReadBytes(folder / "elsewhere.off"), "elsewhere\r\n");
    // The code file could have been written, yet it must not appear: half a pair is not saved.
    EXPECT_FALSE(fs::exists(font));
}

// Pipes, sockets and devices, directly or through a link, are never replaced by a regular file.
TEST_F(ListingFilesTest, SavingOntoAPipeOrADeviceIsRefusedAndLeavesIt)
{
    // The pipes are made beforehand, one in the place of a code file and one in the place of an
    // offset file.
    ASSERT_EQ(::mkfifo((folder / "pipe.kod").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "offsets.kod.off").c_str(), 0600), 0);
    fs::create_symlink("pipe.kod", folder / "to-pipe.kod");
    fs::create_symlink("/dev/null", folder / "null.kod");
    Generate(test::LetterA(), "A");
    // First the path given to the save, then the path the message must name. A link is named
    // itself, not its target, and for offsets.kod the obstacle is the offset file, so that one is
    // named.
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.kod", "pipe.kod"},
        {"to-pipe.kod", "to-pipe.kod"},
        {"null.kod", "null.kod"},
        {"offsets.kod", "offsets.kod.off"},
    };
    for (const auto& [saved, named] : cases)
        EXPECT_EQ(FileErrorText([&] { SaveListings(state, folder / saved); }),
                  "Cannot create file \"" + (folder / named).string() + "\". Not a regular file");
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.kod"));
    EXPECT_TRUE(fs::is_fifo(folder / "offsets.kod.off"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // There is no offsets.kod and no temporary file: the refusal came before anything was left in
    // the folder.
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"null.kod", "offsets.kod.off", "pipe.kod", "to-pipe.kod"}));
}

// NAME_MAX is 255: the longest code file name whose offset file still fits.
TEST_F(ListingFilesTest, TheLongestNameWhoseOffsetFileFitsSavesAndLoads)
{
    // The lengths count the whole code file name with .kod. The longest, 251, reaches 255 once
    // .off is added.
    for (const std::size_t length : {238u, 245u, 251u}) {
        const fs::path code = folder / (std::string(length - 4, 'n') + ".kod");
        Generate(test::LetterA(), "G" + std::to_string(length));
        SaveListings(state, code);
        EditorHarness loaded;
        LoadListings(loaded.state, code);
        EXPECT_EQ(loaded.state.CodeListing().GetText(), state.CodeListing().GetText()) << length;
        EXPECT_EQ(loaded.state.OffsetListing().GetText(), state.OffsetListing().GetText()) << length;
        // Both files are removed, so that the check after the loop sees whatever else the saves
        // left behind.
        fs::remove(code);
        fs::remove(OffsetFilePath(code));
    }
    EXPECT_TRUE(FolderContents().empty());
    // 248 + 4 = 252 bytes would still fit as a code file, but .off makes it 256, so the message
    // names the offset file.
    const fs::path tooLong = folder / (std::string(248, 'n') + ".kod");
    EXPECT_EQ(FileErrorText([&] { SaveListings(state, tooLong); }),
              "Cannot create file \"" + tooLong.string() + ".off\". File name too long");
}

// Whatever the editor lets the listings grow to, it saves, and its own load takes back.
TEST_F(ListingFilesTest, SaveThenLoadAtTheLimits)
{
    // As many lines as leave room for one glyph, and one long line, all with LF breaks.
    std::string lines;
    // Room for exactly one glyph: after "A" the listing stands at kMaxListingLines, and "B" no
    // longer fits.
    for (std::size_t i = 0; i < kMaxListingLines - GeneratedGlyph::kCodeLineCount; ++i)
        lines += "x\n";
    state.CodeListing().SetText(lines);
    // Leaves a little under 100 bytes, enough for one offset line, so the offset listing is not
    // what stops the first glyph.
    state.OffsetListing().SetText(std::string(kMaxListingFileSize - 100, 'o') + "\n");
    Generate(test::LetterA(), "A");
    ASSERT_TRUE(notices.empty());
    Generate(test::LetterA(), "B");
    ASSERT_EQ(notices.size(), 1u) << "the next glyph is refused";
    ASSERT_EQ(state.CodeListing().Count(), kMaxListingLines);

    SaveListings(state, font);
    EditorHarness loaded;
    LoadListings(loaded.state, font);
    // A full listing is still within the limit when loaded; the bound includes its last value on
    // both sides.
    EXPECT_EQ(loaded.state.CodeListing().Count(), kMaxListingLines);
    EXPECT_EQ(loaded.state.CodeListing().GetText(), state.CodeListing().GetText());
    EXPECT_EQ(loaded.state.OffsetListing().GetText(), state.OffsetListing().GetText());
}

TEST_F(ListingFilesTest, AFileThatWouldGrowPastTheLimitWhenSavedIsRefused)
{
    // Within the size limit as a file, but each LF becomes CR LF in the listing.
    std::string lines(kMaxListingFileSize - 10, 'x');
    // Puts an LF at 0, 1000 and so on up to 10000, eleven in all. The file is 10 bytes below the
    // limit, but the listing would be 11 bytes longer than the file and so one byte too large.
    for (std::size_t i = 0; i < 11; ++i)
        lines[i * 1000] = '\n';
    WriteBytes(font, lines);
    WriteBytes(folder / "font.kod.off", "");
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, font); }),
              "Cannot open file \"" + font.string() + "\". File too large");
    // Takes out the eleventh LF. Ten breaks add ten bytes, which is exactly the limit.
    lines[10000] = 'x';
    WriteBytes(font, lines);
    LoadListings(state, font);
    EXPECT_EQ(state.CodeListing().GetText().size(), kMaxListingFileSize);
}

TEST_F(ListingFilesTest, AnOffsetFileEndingInTwoBreaksIsAConversionError)
{
    WriteBytes(font, kLetterACodeFile);
    // The second break makes an empty line, and it is now the last one, from which the running
    // offset is read.
    WriteBytes(folder / "font.kod.off", kLetterAOffsetFile + "\r\n");
    WriteOffsetField("40");
    LoadListings(state, font);
    try {
        RestoreRunningOffset(state);
        ADD_FAILURE() << "no conversion error";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'' is not a valid integer value");
    }
    // The error comes from the second step alone: the listings are already loaded, while the
    // offset stays at the 40 entered before.
    EXPECT_EQ(state.CodeListing().GetText(), kLetterACodeFile);
    EXPECT_EQ(Lines(state.OffsetListing()), (Texts{"OFFSET_A   EQU   0x00  ;0", ""}));
    EXPECT_EQ(state.CurrentOffset(), 40);
    EXPECT_EQ(offsetField, "40");
}

TEST_F(ListingFilesTest, AGlyphNameWithASemicolonStillLoads)
{
    // The offset line now has two semicolons, one in the name and one before the number. The 5
    // below shows that the number is taken after the last one.
    Generate(test::LetterA(), "x;y");
    SaveListings(state, font);
    EditorHarness restarted;
    LoadListings(restarted.state, font);
    RestoreRunningOffset(restarted.state);
    EXPECT_EQ(restarted.state.CurrentOffset(), 5);
}

TEST_F(ListingFilesTest, ReachingTheLimitOnLoadWarns)
{
    WriteBytes(font, "");
    WriteBytes(folder / "font.kod.off", "OFFSET_Z   EQU   0xFF  ;255\r\n");
    LoadListings(state, font);
    RestoreRunningOffset(state);
    // 255 + 5 = 260 is put in the field as it is, and the notice is given once.
    EXPECT_EQ(offsetField, "260");
    EXPECT_EQ(notices, Texts{std::string(notices::kOffsetLimit)});
}

TEST_F(ListingFilesTest, LoadingKeepsTheLastGlyphName)
{
    EditorHarness other;
    other.Generate(test::LetterA(), "B");
    SaveListings(other.state, font);

    // "A" is the last name generated in this editor, while the files to be loaded end with "B".
    Generate(test::LetterA(), "A");
    LoadListings(state, font);
    RestoreRunningOffset(state);
    // Refused, since the name to compare with is still the "A" generated here and not the "B"
    // loaded. The refusal uses up no offset, so "B" is accepted next and gets 5.
    state.GenerateGlyph("A");
    EXPECT_EQ(notices, Texts{std::string(notices::kRepeatedName)});
    state.GenerateGlyph("B");
    EXPECT_EQ(Lines(state.OffsetListing()).back(), "OFFSET_B   EQU   0x05  ;5");
}

TEST_F(ListingFilesTest, ACodeFileWithoutAFinalBreakIsExtendedWithoutOne)
{
    WriteBytes(font, " ;znak A   offset = 0\r\n \r\n ;last line");
    WriteBytes(folder / "font.kod.off", "OFFSET_A   EQU   0x00  ;0");
    LoadListings(state, font);
    RestoreRunningOffset(state);
    Generate(GlyphPattern{}, "B");
    SaveListings(state, font);
    // The old last line gains a CR LF because lines now follow it, and the missing break moves to
    // the new end of the file.
    std::string expected = " ;znak A   offset = 0\r\n \r\n ;last line\r\n ;znak B   offset = 5\r\n";
    for (int offset = 5; offset < 10; ++offset)
        expected += "        RETLW 0x00  ;" + std::to_string(offset) + "  0000 0000\r\n";
    // The closing line of the glyph, a single space, stands last and so has no break.
    expected += " ";
    EXPECT_EQ(ReadBytes(font), expected);
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5");
}

TEST_F(ListingFilesTest, EveryByteButTheBreaksSurvivesLoadAndSave)
{
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            bytes += static_cast<char>(byte);
    // The same 254 bytes twice, so one line has a neighbour after it and the other ends the text.
    const std::string file = bytes + "\r\n" + bytes + "\r\n";
    WriteBytes(font, file);
    // The added line gives RestoreRunningOffset a number to read: 7 + 5 = 12. Without it the last
    // line would be the arbitrary bytes.
    WriteBytes(folder / "font.kod.off", file + "x ;7\r\n");
    LoadListings(state, font);
    RestoreRunningOffset(state);
    EXPECT_EQ(state.CurrentOffset(), 12);
    // Saved under another name, so the comparison cannot be met by the file that was loaded.
    const fs::path copy = folder / "copy.kod";
    SaveListings(state, copy);
    EXPECT_EQ(ReadBytes(copy), file);
    EXPECT_EQ(ReadBytes(folder / "copy.kod.off"), file + "x ;7\r\n");
}

TEST_F(ListingFilesTest, LoadingSplitsAtEveryKindOfBreak)
{
    WriteBytes(font, "a\rb\nc\r\nd");
    // A single line with a lone LF: it must not yield an empty second line, which would upset the
    // running offset.
    WriteBytes(folder / "font.kod.off", "x ;0\n");
    LoadListings(state, font);
    EXPECT_EQ(Lines(state.CodeListing()), (Texts{"a", "b", "c", "d"}));
    EXPECT_EQ(Lines(state.OffsetListing()), (Texts{"x ;0"}));
}

TEST_F(ListingFilesTest, FailuresToCreateNameTheFileAndTheReason)
{
    Generate(test::LetterA(), "A");
    // The folder is missing, not just the file; saving does not create folders.
    const fs::path missingFolder = folder / "missing" / "font.kod";
    EXPECT_EQ(FileErrorText([&] { SaveListings(state, missingFolder); }),
              "Cannot create file \"" + missingFolder.string() + "\". No such file or directory");

    fs::create_directory(folder / "dir.kod");
    EXPECT_EQ(FileErrorText([&] { SaveListings(state, folder / "dir.kod"); }),
              "Cannot create file \"" + (folder / "dir.kod").string() + "\". Is a directory");
}

TEST_F(ListingFilesTest, AFailedSaveLeavesBothOldFilesAsTheyWere)
{
    WriteBytes(font, "old code\r\n");
    // A directory cannot be replaced by a file. The code file beside it could be, so its old
    // content shows that neither is replaced until both can be.
    fs::create_directory(folder / "font.kod.off");  // the offset file cannot be written
    Generate(test::LetterA(), "A");
    EXPECT_EQ(FileErrorText([&] { SaveListings(state, font); }),
              "Cannot create file \"" + (folder / "font.kod.off").string() + "\". Is a directory");
    EXPECT_EQ(ReadBytes(font), "old code\r\n");
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"font.kod", "font.kod.off"}));
}

TEST_F(ListingFilesTest, ASaveFailingInTheMiddleOfWritingLeavesTheOldPair)
{
    WriteBytes(font, "old code\r\n");
    WriteBytes(folder / "font.kod.off", "old offsets\r\n");
    // Makes the code listing far longer than the 100 bytes that will be let through.
    for (int glyph = 0; glyph < 50; ++glyph)
        Generate(test::LetterA(), "G" + std::to_string(glyph));

    // The disk takes 100 bytes, then is full.
    static std::size_t room;
    // Set here rather than where it is declared. The variable is static because a lambda passed as
    // a plain function pointer cannot capture a local one.
    room = 100;
    SetWriteFunctionForTesting([](int fd, const void* data, std::size_t size) -> ssize_t {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        // The first call may accept fewer bytes than offered, as write() is allowed to; the caller
        // has to offer the rest, and that call meets the full disk.
        const std::size_t now = std::min(size, room);
        room -= now;
        return ::write(fd, data, now);
    });
    const std::string error = FileErrorText([&] { SaveListings(state, font); });
    // The function is shared by everything that saves, so the real one is put back before the
    // results are checked.
    SetWriteFunctionForTesting(nullptr);

    EXPECT_EQ(error, "Cannot create file \"" + font.string() + "\". No space left on device");
    EXPECT_EQ(ReadBytes(font), "old code\r\n");
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "old offsets\r\n");
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"font.kod", "font.kod.off"}));
}

TEST_F(ListingFilesTest, AMissingOffsetFileChangesNothing)
{
    Generate(test::LetterA(), "A");
    const Text code = state.CodeListing().GetText();
    // The code file can be read and differs from the listing, so a load that stored it before
    // opening the offset file would show below.
    WriteBytes(font, "other code\r\n");
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, font); }),
              "Cannot open file \"" + (folder / "font.kod.off").string() + "\". No such file or directory");
    EXPECT_EQ(state.CodeListing().GetText(), code);
    EXPECT_EQ(Lines(state.OffsetListing()), (Texts{"OFFSET_A   EQU   0x00  ;0"}));
    EXPECT_EQ(state.CurrentOffset(), 5);
}

TEST_F(ListingFilesTest, FailuresToOpenNameTheFileAndTheReason)
{
    Generate(test::LetterA(), "A");
    const Text code = state.CodeListing().GetText();
    const fs::path missing = folder / "missing.kod";
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, missing); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
    fs::create_directory(folder / "dir.kod");
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, folder / "dir.kod"); }),
              "Cannot open file \"" + (folder / "dir.kod").string() + "\". Is a directory");
    // A pipe with no writer: an ordinary blocking open for reading would wait without end, so the
    // load has to refuse it without waiting.
    ASSERT_EQ(::mkfifo((folder / "pipe.kod").c_str(), 0600), 0);
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, folder / "pipe.kod"); }),
              "Cannot open file \"" + (folder / "pipe.kod").string() + "\". Not a regular file");
    // Three refused loads have not touched the listing.
    EXPECT_EQ(state.CodeListing().GetText(), code);
}

TEST_F(ListingFilesTest, FilesFarLargerThanAnyListingAreRefused)
{
    WriteBytes(font, "");
    fs::resize_file(font, kMaxListingFileSize + 1);  // sparse: no real 32 MiB are written
    WriteBytes(folder / "font.kod.off", "");
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, font); }),
              "Cannot open file \"" + font.string() + "\". File too large");
    // Exactly the limit is accepted, one byte more was not. The file holds no break, so nothing
    // grows on reading.
    fs::resize_file(font, kMaxListingFileSize);
    LoadListings(state, font);
    EXPECT_EQ(state.CodeListing().Count(), 1u) << "32 MiB of NUL bytes are one line";
}

TEST_F(ListingFilesTest, FilesOfFarMoreLinesThanAnyListingAreRefused)
{
    WriteBytes(font, "x");
    // One line more than allowed, though in bytes the file is small: lines are limited apart from
    // size.
    WriteBytes(folder / "font.kod.off", std::string(kMaxListingLines + 1, '\n'));
    EXPECT_EQ(FileErrorText([&] { LoadListings(state, font); }),
              "Cannot open file \"" + (folder / "font.kod.off").string() + "\". Too many lines");
    // The code file was fine and still is not taken, because its offset file was refused.
    EXPECT_TRUE(state.CodeListing().Empty());
    // One break less than the limit and a last line without a break make exactly kMaxListingLines
    // lines.
    WriteBytes(folder / "font.kod.off", std::string(kMaxListingLines - 1, '\n') + "last");
    LoadListings(state, font);
    EXPECT_EQ(state.OffsetListing().Count(), kMaxListingLines);
}

// A real small file system that fills up while the pair is written. Mounting needs root.
TEST_F(ListingFilesTest, ADiskFillingUpWhileSavingLeavesTheOldPair)
{
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    // Without the right to mount, the test is skipped rather than failed.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); the write seam test covers this";
    const fs::path code = disk / "font.kod";
    WriteBytes(code, "old code\r\n");
    WriteBytes(disk / "font.kod.off", "old offsets\r\n");
    for (int glyph = 0; glyph < 600; ++glyph)  // about 130 kB of code
        Generate(test::LetterA(), "G" + std::to_string(glyph));

    const std::string error = FileErrorText([&] { SaveListings(state, code); });
    // Everything needed is read before the unmount, because the files of a tmpfs vanish with it.
    // The comparisons come after, so the disk is gone before the temporary folder is removed.
    const std::string oldCode = ReadBytes(code);
    const std::string oldOffsets = ReadBytes(disk / "font.kod.off");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk))
        names.push_back(entry.path().filename().string());
    ::umount2(disk.c_str(), MNT_DETACH);

    EXPECT_EQ(error, "Cannot create file \"" + code.string() + "\". No space left on device");
    EXPECT_EQ(oldCode, "old code\r\n");
    EXPECT_EQ(oldOffsets, "old offsets\r\n");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"font.kod", "font.kod.off"}));
}

TEST_F(ListingFilesTest, ARelativePathIsNamedInFull)
{
    // The current directory belongs to the whole process, so it is put back before the result is
    // compared.
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    const std::string error = FileErrorText([&] { LoadListings(state, "nothing.kod"); });
    fs::current_path(before);
    // The system reports the current directory with its links resolved, so the expected path has
    // to be resolved as well; the temporary folder may lie behind a link.
    EXPECT_EQ(error, "Cannot open file \"" + (fs::canonical(folder.Path()) / "nothing.kod").string() +
                         "\". No such file or directory");
}

}  // namespace
}  // namespace pemra
