// pemra-znak as a build or CI job runs it: a table of command lines against the built program,
// each with its standard output, standard error and exit status, and the folder it works in
// unchanged unless the command is one that writes.
#include "bitmap_font.h"
#include "cli_runner.h"
#include "dialects/dialect.h"
#include "editor_state.h"
#include "listing_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace pemra {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = PEMRA_ZNAK;
// Must stay above kCases, which copies it while being initialised: globals of one file are
// initialised in the order they are defined.
const std::string kFont = PEMRA_MISC_FIXED_5X8;

// Every file of the folder and its bytes (a pipe or a folder by its kind only).
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Names are kept relative to the folder, such as slow/gpasm, so a failed comparison shows
        // them without the temporary path.
        const std::string name = fs::relative(entry.path(), folder).string();
        // The kind is settled before any bytes are read, since opening a named pipe for reading
        // would block until something opened it for writing. Files of 1 MiB and more are recorded
        // by size, so the 33 MiB big.kod becomes "<34603008 bytes>" instead of being loaded twice
        // for each case.
        if (entry.is_directory())
            files[name] = "<folder>";
        else if (!entry.is_regular_file())
            files[name] = "<other>";
        else if (entry.file_size() < (1u << 20))
            files[name] = test::ReadBytes(entry.path());
        else
            files[name] = "<" + std::to_string(entry.file_size()) + " bytes>";
    }
    return files;
}

// Makes a pair with the core's own classes and not with the program under test. Each glyph is a
// SetPattern followed by a GenerateGlyph, so the order of the list is the order in the listings.
// One call leaves two files, such as good.kod and good.kod.off. A glyph takes 5 bytes, so three of
// them fill offsets 0 to 14.
void SavePair(const fs::path& file, const std::vector<std::pair<Text, GlyphPattern>>& glyphs)
{
    EditorState state;
    for (const auto& [name, pattern] : glyphs) {
        state.SetPattern(pattern);
        state.GenerateGlyph(name);
    }
    SaveListings(state, file);
}

// The folder every case starts from.
class CliFolder {
public:
    // Lays out the inputs the cases name by relative path. The folder member is declared below,
    // yet it is constructed before this body runs. Many expected texts depend on the glyph counts,
    // names and order chosen here, so a change to a pair changes the numbers in kCases and in the
    // tests after it.
    CliFolder()
    {
        const BitmapFont font = BitmapFont::Open(kFont);
        SavePair(folder / "good.kod", {{"A", font.Glyph(U'A').pattern}, {"B", font.Glyph(U'B').pattern},
                                       {"C", font.Glyph(U'C').pattern}});
        // The space in "A B" ends up in the label OFFSET_A B, which gpasm cannot assemble. It is
        // the second glyph, hence the bad.kod.off:2 in the expected messages.
        SavePair(folder / "bad.kod", {{"A", font.Glyph(U'A').pattern}, {"A B", font.Glyph(U'B').pattern}});
        SavePair(folder / "twice.kod", {{"X", {}}, {"Y", {}}, {"X", {}}});
        SavePair(folder / "stale.kod", {{"P", {}}, {"Q", {}}});
        // The offset file lacks the last glyph.
        std::string offsets = test::ReadBytes(folder / "stale.kod.off");
        // Cuts from the label of Q to the end of the file, leaving the code listing with two
        // glyphs and the offset listing with one. If the label were not found, erase would throw
        // std::out_of_range and the fixture would fail at once instead of testing an intact pair.
        offsets.erase(offsets.find("OFFSET_Q"));
        test::WriteBytes(folder / "stale.kod.off", offsets);
        test::WriteBytes(folder / "notafont.bdf", "hello, this is no font\n");
        // A folder and, below, two named pipes carry names a listing or an export could have. The
        // cases read from them and write onto them, and expect a refusal with status 1.
        fs::create_directory(folder / "folder.kod");
        ::mkfifo((folder / "fifo.kod").c_str(), 0600);
        ::mkfifo((folder / "fifo.txt").c_str(), 0600);
        // 33 MiB, more than a pair loads, without writing them.
        test::WriteBytes(folder / "big.kod", "");
        // 33u << 20 is 34603008 bytes, 1 MiB over the 32 MiB limit. resize_file needs a file that
        // exists, which is why an empty one is written first.
        fs::resize_file(folder / "big.kod", 33u << 20);
        test::WriteBytes(folder / "big.kod.off", "");
        // A gpasm that answers for its processors, then never ends.
        fs::create_directory(folder / "slow");
        // Both commands are run with exec, so the script's process becomes gpasm or sleep and
        // stopping it leaves no child of the shell behind. The paths are absolute because PATH
        // holds just this folder during the run. The -l14 call must still be answered, so that the
        // check gets past the processor list and reaches the assembly that hangs.
        test::WriteBytes(folder / "slow/gpasm", "#!/bin/sh\n[ \"$1\" = -l14 ] && exec " GPASM_EXECUTABLE " -l14\nexec /bin/sleep 30\n");
        // Without the execute bit the script could not be started as gpasm. owner_all replaces the
        // whole mode with 0700.
        fs::permissions(folder / "slow/gpasm", fs::perms::owner_all);
        // Left empty: with PATH set to it, a search for gpasm finds nothing, even on a machine
        // that has gputils.
        fs::create_directory(folder / "no-gpasm");
    }

    test::TempFolder folder;
};

// One row of kCases. The rows are filled by position, so a row that sets path must spell out
// writes before it.
struct CommandCase {
    const char* title;
    // Without the program's name, which RunCommand puts in front as the first argument.
    std::vector<std::string> arguments;
    int status;
    const char* out;     // a regular expression the whole of standard output matches
    const char* err;     // the same for standard error
    // Left false, it also demands that the run change nothing in the folder, which is how the
    // refused imports are shown to have written nothing.
    bool writes = false;  // the folder may change
    const char* path = nullptr;  // PATH for the run ("slow", "no-gpasm" are folders of the fixture)
};

// GoogleTest finds this overload by the type of its argument and prints the title in its messages,
// instead of the bytes of the structure.
void PrintTo(const CommandCase& command, std::ostream* os)
{
    *os << command.title;
}

// For cases where the exact wording is left open: one line that starts with the program's name and
// ends by pointing to --help. [^\n]* cannot cross a line end, so a second line fails the match.
const char kUsage[] = "pemra-znak: [^\n]*; see pemra-znak --help\n";

// The expected texts are ECMAScript expressions: [^]* runs across line ends, [^\n]* stays within
// one line, and a literal parenthesis is escaped. Status 0 means done, 1 a finding or refused
// input, 2 a usage error, 3 trouble with gpasm. Offsets follow from 5 bytes a glyph: A-Z,a-z gives
// 52 glyphs and 260 bytes, so 0 to 259, which passes 255 and warns but still ends with 0. Several
// read cases name kod, which has no reader, yet expect a complaint about another option: those
// options must be checked before the format.
const CommandCase kCases[] = {
    // Done.
    {"version", {"--version"}, 0, "pemra-znak " PEMRA_VERSION "\n", ""},
    {"help", {"--help"}, 0, "[^]*import[^]*info[^]*show[^]*check[^]*export[^]*formats[^]*Exit status: 0 done[^]*", ""},
    {"import help", {"import", "--help"}, 0, "[^]*--chars[^]*--append[^]*--force[^]*Exit status[^]*", ""},
    {"help command", {"help", "check"}, 0, "[^]*--processor[^]*", ""},
    {"formats", {"formats"}, 0, "kod +the code listing[^\n]*\noff +the offset listing[^\n]*\n[^]*", ""},
    {"import digits", {"import", kFont, "--chars", "0-9", "-o", "new.kod"}, 0, "new.kod: 10 glyphs, offsets 0 to 49\n", "", true},
    {"import over with force", {"import", kFont, "--chars", "A", "-o", "good.kod", "--force"}, 0, "good.kod: 1 glyphs, offsets 0 to 4\n", "", true},
    {"import appended", {"import", kFont, "--chars", "D-E", "--append", "-o", "good.kod"}, 0, "good.kod: 2 glyphs, offsets 15 to 24\n", "", true},
    {"import at an offset", {"import", kFont, "--chars", "U+0041", "--offset", "0x10", "-o", "new.kod"}, 0, "new.kod: 1 glyphs, offsets 16 to 20\n", "", true},
    {"import past 255 warns", {"import", kFont, "--chars", "A-Z,a-z", "-o", "new.kod"}, 0, "new.kod: 52 glyphs, offsets 0 to 259\n",
     "pemra-znak: new.kod: warning: the table reaches offset 259, past 255[^\n]*\n", true},
    {"info", {"info", "good.kod"}, 0, "glyphs: 3\ngaps: 0\nbytes: 15\noffset: 15\nbytes past 255: 0\nproblems: 0\n", ""},
    {"show one", {"show", "good.kod", "B"}, 0, "B  offset 5  line 8\n.....\n###..\n#..#.\n###..\n#..#.\n#..#.\n###..\n.....\n", ""},
    {"export code", {"export", "good.kod", "--format", "off"}, 0, "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B[^]*;10\r\n", ""},
    {"read help", {"read", "--help"}, 0, "[^]*SOURCE[^]*--format[^]*--order[^]*--invert[^]*--first-char[^]*--append[^]*--force[^]*Exit status[^]*", ""},
    {"check a good pair", {"check", "good.kod"}, 0, "good.kod: assembled for p16f628a, [0-9]+ of 2048 program words\n", ""},
    {"check for another processor", {"check", "good.kod", "--processor", "PIC16F877A"}, 0, "good.kod: assembled for p16f877a[^]*", ""},

    // Findings and refused input.
    {"info of a bad name", {"info", "bad.kod"}, 1,
     "[^]*problems: 1\nbad.kod.off:2: glyph A B: will not assemble: the EQU line of OFFSET_A B is a syntax error \\(a space\\)\n", ""},
    {"info of a name used twice", {"info", "twice.kod"}, 1,
     "[^]*twice.kod.off:3: glyph X: the name is used twice: line 1 gives OFFSET_X the offset 0[^\n]*\n", ""},
    {"info of a stale pair", {"info", "stale.kod"}, 1,
     "[^]*stale.kod:8: glyph Q: the two files do not belong together[^\n]*the offset file looks stale[^\n]*\n", ""},
    {"check a bad name", {"check", "bad.kod"}, 1, "bad.kod.off:2: glyph A B: error: [^]*",
     "pemra-znak: bad.kod: gpasm does not assemble the pair for p16f628a \\([1-9][0-9]* errors\\)\n"},
    {"show a missing name", {"show", "good.kod", "Z"}, 1, "", "pemra-znak: good.kod: no glyph named \"Z\"\n"},
    {"import onto a pair", {"import", kFont, "--chars", "0", "-o", "good.kod"}, 1, "",
     "pemra-znak: good.kod: the pair exists; --append adds to it, --force replaces it\n"},
    {"import a character the font lacks", {"import", kFont, "--chars", "A,U+4E00", "-o", "new.kod"}, 1, "",
     "pemra-znak: " PEMRA_MISC_FIXED_5X8 ": the font lacks \xE4\xB8\x80 \\(U\\+4E00\\); nothing was written\n"},
    // The whole of Unicode: read in the time of its length (the choice of characters once took
    // its length squared), and refused for what the font lacks.
    {"import every code there is", {"import", kFont, "--chars", "U+0020-U+10FFFF", "-o", "new.kod"}, 1, "",
     "pemra-znak: " PEMRA_MISC_FIXED_5X8 ": the font lacks [^\n]* \\(U\\+0180\\)[^\n]* and [0-9]+ more; nothing was written\n"},
    {"import what is no font", {"import", "notafont.bdf", "-o", "new.kod"}, 1, "",
     "pemra-znak: notafont.bdf: not a BDF or PCF font, or a broken or cut one\n"},
    {"import a missing font", {"import", "missing.pcf", "-o", "new.kod"}, 1, "",
     "pemra-znak: missing.pcf: cannot be opened or read[^\n]*\n"},
    {"import from a folder", {"import", "folder.kod", "-o", "new.kod"}, 1, "", "pemra-znak: folder.kod: cannot be opened or read[^\n]*\n"},
    {"import onto a pipe", {"import", kFont, "--chars", "0", "--force", "-o", "fifo.kod"}, 1, "",
     "pemra-znak: fifo.kod: cannot write: Not a regular file\n"},
    {"info of a missing pair", {"info", "missing.kod"}, 1, "", "pemra-znak: missing.kod: cannot read: No such file or directory\n"},
    {"info of a folder", {"info", "folder.kod"}, 1, "", "pemra-znak: folder.kod: cannot read: Is a directory\n"},
    {"info of a pipe", {"info", "fifo.kod"}, 1, "", "pemra-znak: fifo.kod: cannot read: Not a regular file\n"},
    {"info of a pair too large", {"info", "big.kod"}, 1, "", "pemra-znak: big.kod: cannot read: File too large\n"},
    {"export onto a pipe", {"export", "good.kod", "--format", "kod", "-o", "fifo.txt"}, 1, "",
     "pemra-znak: fifo.txt: cannot write: Not a regular file\n"},
    {"export onto a folder", {"export", "good.kod", "--format", "kod", "-o", "folder.kod"}, 1, "",
     "pemra-znak: folder.kod: cannot write: Is a directory\n"},

    // Usage errors: one line each.
    {"no command", {}, 2, "", kUsage},
    {"unknown command", {"frobnicate"}, 2, "", "pemra-znak: no command \"frobnicate\"; see pemra-znak --help\n"},
    {"unknown option", {"info", "--bogus", "good.kod"}, 2, "", kUsage},
    {"missing argument", {"import", kFont}, 2, "", kUsage},
    {"help of no command", {"help", "frobnicate"}, 2, "", "pemra-znak: no command \"frobnicate\"; see pemra-znak --help\n"},
    {"empty spec", {"import", kFont, "--chars", "", "-o", "new.kod"}, 2, "", "pemra-znak: --chars \"\": column 1: no characters\n"},
    {"reversed range", {"import", kFont, "--chars", "0-9,F-A", "-o", "new.kod"}, 2, "",
     "pemra-znak: --chars \"0-9,F-A\": column 5: a range that ends before it starts\n"},
    {"range without its end", {"import", kFont, "--chars", "A-", "-o", "new.kod"}, 2, "",
     "pemra-znak: --chars \"A-\": column 3: \"-\" needs a character on each side[^\n]*\n"},
    {"empty part", {"import", kFont, "--chars", "0,,1", "-o", "new.kod"}, 2, "",
     "pemra-znak: --chars \"0,,1\": column 3: an empty part \\(nothing between commas\\)\n"},
    {"code without digits", {"import", kFont, "--chars", "U+", "-o", "new.kod"}, 2, "",
     "pemra-znak: --chars \"U\\+\": column 1: a code without its hexadecimal digits\n"},
    {"code past Unicode", {"import", kFont, "--chars", "U+110000", "-o", "new.kod"}, 2, "",
     "pemra-znak: --chars \"U\\+110000\": column 1: a code past U\\+10FFFF[^\n]*\n"},
    {"only control characters", {"import", kFont, "--chars", "10-31", "-o", "new.kod"}, 2, "",
     "pemra-znak: the characters asked for hold no printable character\n"},
    {"offset that is no number", {"import", kFont, "--offset", "12abc", "-o", "new.kod"}, 2, "",
     "pemra-znak: --offset \"12abc\" is not a whole number\n"},
    {"a pair on standard output", {"import", kFont, "-o", "-"}, 2, "", "pemra-znak: a pair is two files[^\n]*\n"},
    {"unknown format", {"export", "good.kod", "--format", "nope"}, 2, "",
     "pemra-znak: no format \"nope\" to write \\(see pemra-znak formats\\)\n"},
    {"unknown order", {"export", "good.kod", "--format", "kod", "--order", "sideways"}, 2, "", "pemra-znak: --order \"sideways\" is none of[^\n]*\n"},
    {"read in a format without a reader", {"read", "good.kod", "--format", "nope", "-o", "new.kod"}, 2, "",
     "pemra-znak: no format \"nope\" to read \\(see pemra-znak formats\\)\n"},
    {"read the listing format, which is only written", {"read", "good.kod", "--format", "kod", "-o", "new.kod"}, 2, "",
     "pemra-znak: no format \"kod\" to read \\(see pemra-znak formats\\)\n"},
    {"read in an unknown order", {"read", "good.kod", "--format", "kod", "--order", "sideways", "-o", "new.kod"}, 2, "",
     "pemra-znak: --order \"sideways\" is none of[^\n]*\n"},
    {"read from a first character that is two", {"read", "good.kod", "--format", "kod", "--first-char", "ab", "-o", "new.kod"}, 2, "",
     "pemra-znak: --first-char \"ab\" is neither a character nor its code \\(0 to 1114111\\)\n"},
    {"read with append and force", {"read", "good.kod", "--format", "kod", "--append", "--force", "-o", "new.kod"}, 2, "",
     "pemra-znak: --append and --force cannot be given together\n"},
    {"read into standard output", {"read", "good.kod", "--format", "kod", "-o", "-"}, 2, "", "pemra-znak: a pair is two files[^\n]*\n"},
    {"unknown processor", {"check", "good.kod", "--processor", "p99zz"}, 2, "",
     "pemra-znak: gpasm knows no mid-range processor \"p99zz\" \\(gpasm -l14 lists them\\)\n"},

    // The outside tool.
    {"check without gpasm", {"check", "good.kod"}, 3, "", "pemra-znak: gpasm is not installed \\(it comes with gputils[^\n]*\n",
     false, "no-gpasm"},
    {"check out of time", {"check", "good.kod", "--time-limit", "0.5"}, 3, "",
     "pemra-znak: good.kod: gpasm \\(gputils\\) did not finish within 0.5 s and was stopped\n", false, "slow"},
};

// Holds no state: the test body builds a new CliFolder for each case, so a case that writes cannot
// disturb the next one.
class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, GivesItsOutputAndStatus)
{
    const CommandCase& command = GetParam();
    CliFolder fixture;
    // Taken after the fixture is complete and before the program starts, so that any difference
    // later comes from the run.
    const auto before = Snapshot(fixture.folder.Path());
    test::CommandSetup setup{fixture.folder.Path(), {}, {}};
    // Replaces the whole PATH of the child and not just its front, so the gpasm installed on the
    // machine is out of reach. The program itself is still found, because it is started by its
    // path and not through a search.
    if (command.path)
        setup.env["PATH"] = (fixture.folder / command.path).string();
    const test::CommandResult result = test::RunCommand(kProgram, command.arguments, setup);
    EXPECT_EQ(result.status, command.status) << result.err;
    // regex_match must cover the whole text, so an empty expression demands empty output. A stray
    // extra line fails the case even when the expected one is there.
    EXPECT_TRUE(std::regex_match(result.out, std::regex(command.out))) << "standard output:\n" << result.out;
    EXPECT_TRUE(std::regex_match(result.err, std::regex(command.err))) << "standard error:\n" << result.err;
    if (!command.writes) {
        // Compares names and contents together, so a file added, removed or rewritten with other
        // bytes shows up.
        EXPECT_EQ(Snapshot(fixture.folder.Path()), before) << "the folder changed";
    }
}

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique.
// "info of a pipe" becomes info_of_a_pipe, so two titles must differ in more than their
// punctuation.
std::string CaseName(const testing::TestParamInfo<CommandCase>& info)
{
    std::string name;
    // The cast matters because isalnum is undefined for a negative char other than EOF, which a
    // non-ASCII byte can be.
    for (const char c : std::string(info.param.title))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, testing::ValuesIn(kCases), CaseName);

// What the run writes is what the core's own run writes: the same pair as a load, the run of
// "Generuj všetky" and a save.
TEST(CommandLineImportTest, WritesWhatTheEditorStateWrites)
{
    CliFolder fixture;
    const test::CommandResult result =
        test::RunCommand(kProgram, {"import", kFont, "--chars", "0-9", "-o", "digits.kod"}, {fixture.folder.Path(), {}, {}});
    // ASSERT and not EXPECT: after a failed import there would be no digits.kod to compare.
    ASSERT_EQ(result.status, 0) << result.err;
    const BitmapFont font = BitmapFont::Open(kFont);
    EditorState state;
    // The digits are taken in the order of their codes, as the range 0-9 asks. This also shows
    // that "0-9" means the characters 0 to 9 and not the codes 0 to 9.
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        state.SetPattern(font.Glyph(digit).pattern);
        // The glyph's name is the character itself, "0" for U+0030, and it goes into the listings.
        // A different naming would break the comparison even with equal patterns.
        state.GenerateGlyph(std::string(1, static_cast<char>(digit)));
    }
    SaveListings(state, fixture.folder / "expected.kod");
    EXPECT_EQ(test::ReadBytes(fixture.folder / "digits.kod"), test::ReadBytes(fixture.folder / "expected.kod"));
    EXPECT_EQ(test::ReadBytes(fixture.folder / "digits.kod.off"), test::ReadBytes(fixture.folder / "expected.kod.off"));
}

TEST(CommandLineImportTest, ReadsTheFontFromStandardInput)
{
    CliFolder fixture;
    const std::string font = test::ReadBytes(kFont);
    // The reference pair comes from the same font by path, with the range spelled out. The run
    // below gives no --chars, so the test also fixes the default choice as codes 32 to 126.
    ASSERT_EQ(test::RunCommand(kProgram, {"import", kFont, "--chars", "32-126", "-o", "file.kod"}, {fixture.folder.Path(), {}, {}}).status, 0);
    const test::CommandResult result =
        test::RunCommand(kProgram, {"import", "-", "-o", "stdin.kod"}, {fixture.folder.Path(), {}, font});
    ASSERT_EQ(result.status, 0) << result.err;
    // 126 - 32 + 1 is 95 glyphs, and 95 * 5 is 475 bytes, so the last offset is 474.
    EXPECT_EQ(result.out, "stdin.kod: 95 glyphs, offsets 0 to 474\n");
    EXPECT_EQ(test::ReadBytes(fixture.folder / "stdin.kod"), test::ReadBytes(fixture.folder / "file.kod"));
}

TEST(CommandLineImportTest, TakesTheWholeFont)
{
    CliFolder fixture;
    const BitmapFont font = BitmapFont::Open(kFont);
    const test::CommandResult result = test::RunCommand(kProgram, {"import", kFont, "--all", "-o", "all.kod"}, {fixture.folder.Path(), {}, {}});
    ASSERT_EQ(result.status, 0) << result.err;
    // The exit status of info is left aside here. More than 51 glyphs pass offset 255, which info
    // reports as a problem with status 1, while the JSON still holds the counts.
    const test::CommandResult info = test::RunCommand(kProgram, {"info", "all.kod", "--json"}, {fixture.folder.Path(), {}, {}});
    const nlohmann::json summary = nlohmann::json::parse(info.out);
    // The control characters the font holds are left out, as the dialog leaves them out.
    std::size_t printable = 0;
    // Skips 0x00 to 0x1F, 0x7F, and 0x80 to 0x9F: U+0085 is not counted, U+00A0 is. The rule is
    // written out here independently of the program, so a change on one side makes the counts
    // differ.
    for (const char32_t c : font.Characters())
        printable += c >= 0x20 && (c < 0x7F || c >= 0xA0) ? 1 : 0;
    EXPECT_EQ(summary["glyphs"], printable);
    EXPECT_EQ(summary["bytes"], 5 * printable);
}

TEST(CommandLineInfoTest, JsonHoldsTheCountsAndEachProblem)
{
    CliFolder fixture;
    const test::CommandResult result = test::RunCommand(kProgram, {"info", "bad.kod", "--json"}, {fixture.folder.Path(), {}, {}});
    EXPECT_EQ(result.status, 1);
    // Problems are part of the JSON on standard output, so standard error stays empty although the
    // status is 1.
    EXPECT_EQ(result.err, "");
    const nlohmann::json info = nlohmann::json::parse(result.out);
    EXPECT_EQ(info["glyphs"], 2);
    EXPECT_EQ(info["gaps"], 0);
    EXPECT_EQ(info["bytes"], 10);
    // The offset the next glyph would take: two glyphs of 5 bytes fill 0 to 9.
    EXPECT_EQ(info["offset"], 10);
    // Has to stop the test on failure, since indexing a constant JSON array past its end is
    // undefined.
    ASSERT_EQ(info["problems"].size(), 1u);
    EXPECT_EQ(info["problems"][0]["glyph"], "A B");
    EXPECT_EQ(info["problems"][0]["line"], 2);
    EXPECT_EQ(info["problems"][0]["file"], "bad.kod.off");
    EXPECT_NE(info["problems"][0]["reason"].get<std::string>().find("will not assemble"), std::string::npos);
}

TEST(CommandLineInfoTest, CountsGapsAndBytesPast255)
{
    CliFolder fixture;
    std::vector<std::pair<Text, GlyphPattern>> glyphs;
    // G0 to G52 with empty patterns: 53 glyphs are enough to pass offset 255 with more than one
    // glyph, which the last check below relies on.
    for (int i = 0; i < 53; ++i)
        glyphs.push_back({"G" + std::to_string(i), {}});
    SavePair(fixture.folder / "long.kod", glyphs);
    // A line edited by hand between two glyphs.
    std::string code = test::ReadBytes(fixture.folder / "long.kod");
    // The space after G1 keeps the search from matching G10 to G19. The added line ends in \r\n
    // like those of the listing. If the text were not found, insert would throw and the test would
    // fail.
    code.insert(code.find(" ;znak G1 "), "; my own line\r\n");
    test::WriteBytes(fixture.folder / "long.kod", code);
    const test::CommandResult result = test::RunCommand(kProgram, {"info", "long.kod", "--json"}, {fixture.folder.Path(), {}, {}});
    EXPECT_EQ(result.status, 1);
    const nlohmann::json info = nlohmann::json::parse(result.out);
    EXPECT_EQ(info["glyphs"], 53);
    EXPECT_EQ(info["gaps"], 1);
    EXPECT_EQ(info["bytes"], 265);
    // 53 * 5 is 265 bytes at offsets 0 to 264, and 256 to 264 are nine of them.
    EXPECT_EQ(info["bytes_past_255"], 9);
    ASSERT_EQ(info["problems"].size(), 1u);
    // G51 starts at 51 * 5 = 255 and ends at 259, so it is the first glyph with bytes past 255.
    // G52 lies wholly past it, but one problem is expected for the table and not one for each
    // glyph.
    EXPECT_EQ(info["problems"][0]["glyph"], "G51");
}

TEST(CommandLineExportTest, WritesTheListingsAsSavedToStandardOutputOrAWholeFile)
{
    CliFolder fixture;
    for (const char* format : {"kod", "off"}) {
        // The format picks the file of the pair: kod is the code listing, off the offset listing
        // beside it.
        const std::string saved = test::ReadBytes(fixture.folder / (format == std::string("kod") ? "good.kod" : "good.kod.off"));
        const test::CommandResult out = test::RunCommand(kProgram, {"export", "good.kod", "--format", format}, {fixture.folder.Path(), {}, {}});
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, saved) << format;
        // Written anew for each format, so the second round cannot pass on what the first one
        // left. The mode 0640 set next is one the export has to carry over.
        test::WriteBytes(fixture.folder / "old.txt", "old");
        ::chmod((fixture.folder / "old.txt").c_str(), 0640);
        // Unlike import and read, export replaces an existing file without --force.
        const test::CommandResult file =
            test::RunCommand(kProgram, {"export", "good.kod", "--format", format, "-o", "old.txt"}, {fixture.folder.Path(), {}, {}});
        EXPECT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(test::ReadBytes(fixture.folder / "old.txt"), saved);
        // The mask drops the set-user, set-group and sticky bits, so the nine permission bits
        // alone are compared with 0640. An export that put a new file in place without copying the
        // mode would fail here.
        EXPECT_EQ(fs::status(fixture.folder / "old.txt").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    // No temporary is left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(fixture.folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".pemra-"), std::string::npos) << entry.path();
}

// Every format that is also read: what export writes, read reads back into the same pair.
TEST(CommandLineReadTest, ReadsBackWhatExportWroteIntoTheSamePair)
{
    int readers = 0;
    for (const Dialect& dialect : Dialects()) {
        // A round trip needs both directions, so a format that is only written, such as kod, is
        // passed over.
        if (!dialect.read || !dialect.write)
            continue;
        ++readers;
        const std::string format(dialect.name);
        // New for each format, because the steps below build on one another: new.kod must be
        // missing for the first read and present for the second, and the append changes good.kod.
        CliFolder fixture;
        const test::CommandSetup in{fixture.folder.Path(), {}, {}};
        ASSERT_EQ(test::RunCommand(kProgram, {"export", "good.kod", "--format", format, "-o", "font.src"}, in).status, 0) << format;
        const test::CommandResult read = test::RunCommand(kProgram, {"read", "font.src", "--format", format, "-o", "new.kod"}, in);
        EXPECT_EQ(read.status, 0) << format << ": " << read.err;
        EXPECT_EQ(read.out, "new.kod: 3 glyphs from font.src, offsets 0 to 14\n") << format;
        // Has to come before the append below, after which good.kod holds six glyphs and no longer
        // matches.
        EXPECT_EQ(test::ReadBytes(fixture.folder / "new.kod"), test::ReadBytes(fixture.folder / "good.kod")) << format;
        EXPECT_EQ(test::ReadBytes(fixture.folder / "new.kod.off"), test::ReadBytes(fixture.folder / "good.kod.off")) << format;

        // The pair is there now: refused without --force, and left as it was.
        const test::CommandResult again = test::RunCommand(kProgram, {"read", "font.src", "--format", format, "-o", "new.kod"}, in);
        // The same command as before, now refused because its own output exists. The status is 1
        // and not 2, since the command line is valid and the state of the folder is what stops it.
        EXPECT_EQ(again.status, 1) << format;
        EXPECT_EQ(again.err, "pemra-znak: new.kod: the pair exists; --append adds to it, --force replaces it\n") << format;
        // Appended, the running offset goes on.
        const test::CommandResult appended =
            test::RunCommand(kProgram, {"read", "-", "--format", format, "--append", "-o", "good.kod"},
                             {fixture.folder.Path(), {}, test::ReadBytes(fixture.folder / "font.src")});
        // The last glyph before the run is C, the run's first A: no name repeats the one before.
        EXPECT_EQ(appended.status, 0) << format << ": " << appended.err;
        // good.kod ends at offset 14, so three more glyphs take 15 to 29. Read through "-", the
        // source is called <stdin> in the message.
        EXPECT_EQ(appended.out, "good.kod: 3 glyphs from <stdin>, offsets 15 to 29\n") << format;

        // What the reader cannot read (binary bytes on line 3) is named with its line; nothing is written.
        test::WriteBytes(fixture.folder / "bin.src", std::string("/* a */\n\n\x00\x01\xFF\n", 13));
        // The length 13 is passed for bin.src because the text holds a zero byte, at which a plain
        // C string would end after 9 characters.
        const test::CommandResult bad = test::RunCommand(kProgram, {"read", "bin.src", "--format", format, "-o", "bad-new.kod"}, in);
        EXPECT_EQ(bad.status, 1) << format;
        EXPECT_TRUE(std::regex_match(bad.err, std::regex("pemra-znak: bin\\.src:3: [^\n]+; nothing was written\n"))) << format << ": " << bad.err;
        EXPECT_FALSE(fs::exists(fixture.folder / "bad-new.kod")) << format;
        EXPECT_FALSE(fs::exists(fixture.folder / "bad-new.kod.off")) << format;

        // A source larger than a listing is not read.
        test::WriteBytes(fixture.folder / "big.src", "");
        // The size alone has to cause the refusal, so the file is stretched to 33 MiB and never
        // filled.
        fs::resize_file(fixture.folder / "big.src", 33u << 20);
        const test::CommandResult big = test::RunCommand(kProgram, {"read", "big.src", "--format", format, "-o", "big-new.kod"}, in);
        EXPECT_EQ(big.status, 1) << format;
        EXPECT_EQ(big.err, "pemra-znak: big.src: larger than 32 MiB, the most a listing holds; nothing was written\n") << format;
        EXPECT_FALSE(fs::exists(fixture.folder / "big-new.kod")) << format;
    }
    // With no such format the loop checks nothing, and the test would pass without having tested
    // anything. Skipping makes that visible.
    if (readers == 0)
        GTEST_SKIP() << "no format of this build is read back";
}

TEST(CommandLineCheckTest, RemovesItsFolderAfterwards)
{
    CliFolder fixture;
    test::TempFolder temporary;
    // TMPDIR points the program at an empty folder of its own, so anything left there comes from
    // the run. The good pair covers the path where gpasm succeeds, the bad one the path where it
    // reports errors.
    for (const char* pair : {"good.kod", "bad.kod"}) {
        test::RunCommand(kProgram, {"check", pair}, {fixture.folder.Path(), {{"TMPDIR", temporary.Path().string()}}, {}});
        EXPECT_TRUE(fs::is_empty(temporary.Path())) << pair;
    }
    // The third way out: gpasm is stopped at the time limit while still running, and the temporary
    // folder must be gone then too. The 0.3 s is far below the script's 30 s sleep, so the limit
    // ends the run.
    test::RunCommand(kProgram, {"check", "good.kod", "--time-limit", "0.3"},
                     {fixture.folder.Path(), {{"TMPDIR", temporary.Path().string()}, {"PATH", (fixture.folder / "slow").string()}}, {}});
    EXPECT_TRUE(fs::is_empty(temporary.Path()));
}

}  // namespace
}  // namespace pemra
