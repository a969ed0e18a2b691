/*
 * Checks LineList and the functions that split and count lines against hand-written cases and
 * against a plain byte-by-byte reader. Text enters a list through SetText, directly or as a
 * SplitText made beforehand, and both ways must give the same lines, break marks and sizes. Edits
 * such as Append, Insert, ReplaceLines and RemoveAt are then compared with the text that GetText
 * writes, where each break becomes CR LF and an unbroken last line stays unbroken. The observer
 * tests record the notifications as strings, so that their order and their agreement with the
 * revision number can be compared too.
 */
#include "line_batch.h"
#include "line_list.h"
#include "listing_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pemra {
namespace {

using Lines = std::vector<std::string>;

// Copies the lines out, so the result can be compared after the list has changed.
Lines LinesOf(const LineList& list)
{
    Lines lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.emplace_back(list.Get(i));
    return lines;
}

struct SplitCase {
    std::string text;
    Lines lines;
    std::string textForm;  // what the list gives back after reading the text
};

// Only CR followed by LF is one break. In "a\n\rb" the order is reversed, so there are two breaks
// with an empty line between them. A break at the end closes the last line and does not open
// another.
TEST(LineListTest, ReadingSplitsAtEveryKindOfBreak)
{
    const SplitCase cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a"},
        {"a\r\n", {"a"}, "a\r\n"},
        {"a\n", {"a"}, "a\r\n"},
        {"a\r", {"a"}, "a\r\n"},
        {"a\r\nb", {"a", "b"}, "a\r\nb"},
        {"a\rb\nc\r\nd\r\n", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"\r\n", {""}, "\r\n"},
        {"a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
        {"\r\r", {"", ""}, "\r\n\r\n"},
        {" \r\n \r\n", {" ", " "}, " \r\n \r\n"},
    };
    for (const SplitCase& c : cases) {
        LineList list;
        // An earlier line shows that SetText replaces the content instead of adding to it.
        list.Append("old");
        list.SetText(c.text);
        EXPECT_EQ(LinesOf(list), c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(CountLines(c.text), c.lines.size()) << testing::PrintToString(c.text);
        EXPECT_EQ(list.GetText(), c.textForm) << testing::PrintToString(c.text);
    }
}

TEST(LineListTest, TextFormEndsEveryAppendedLineWithCrLf)
{
    LineList list;
    EXPECT_EQ(list.GetText(), "");
    list.Append("first");
    list.Append("");
    // A line of one space is not an empty line; both must come back as they were.
    list.Append(" ");
    EXPECT_EQ(list.GetText(), "first\r\n\r\n \r\n");
}

TEST(LineListTest, AnUnbrokenLastLineStaysUnbrokenAfterAppending)
{
    LineList list;
    // The missing break belongs to the end of the list, not to the line "y": once "z" follows, "y"
    // gets its CR LF and "z" is the unbroken one.
    list.SetText("x\r\ny");
    list.Append("z");
    EXPECT_EQ(LinesOf(list), (Lines{"x", "y", "z"}));
    EXPECT_EQ(list.GetText(), "x\r\ny\r\nz");

    // Clear also forgets that the last line was unbroken, so "w" is written with a break.
    list.Clear();
    list.Append("w");
    EXPECT_EQ(list.GetText(), "w\r\n");
}

TEST(LineListTest, RemoveAtTakesOneLineAndIgnoresIndicesPastTheEnd)
{
    LineList list;
    list.SetText("a\r\nb\r\nc\r\n");
    list.RemoveAt(1);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "c"}));
    // Two lines are left, so index 2 is the first one past the end.
    list.RemoveAt(2);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "c"}));
    list.RemoveAt(1);
    list.RemoveAt(0);
    // By now the list is empty, and even index 0 is past its end.
    list.RemoveAt(0);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.GetText(), "");
}

TEST(LineListTest, EveryByteButTheBreaksSurvivesReadingAndWriting)
{
    std::string text;
    // 256 values less CR and LF leave the 254 bytes counted below. NUL is among them, so no step
    // may take it for the end of the text.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            text += static_cast<char>(byte);
    }
    text += "\r\n";
    LineList list;
    list.SetText(text);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Get(0).size(), 254u);
    EXPECT_EQ(list.GetText(), text);
}

TEST(LineListTest, LinesAreReplacedInPlaceKeepingTheirBreaks)
{
    LineList list;
    list.SetText("a\nbb\r\nccc\rdddd");
    // Replaces "bb" and "ccc", one line for one line; the count of lines does not change, whatever
    // their lengths.
    list.ReplaceLines(1, {"B", "long line"});
    EXPECT_EQ(LinesOf(list), (Lines{"a", "B", "long line", "dddd"}));
    list.ReplaceLines(3, {"end"});
    list.Append("more");
    EXPECT_EQ(list.GetText(), "a\r\nB\r\nlong line\r\nend\r\nmore");
    EXPECT_THROW(list.ReplaceLines(4, {"x", "y"}), std::out_of_range);
    // An index beyond the end is refused even with nothing to write; an index equal to the count
    // is still accepted with no lines.
    EXPECT_THROW(list.ReplaceLines(6, {}), std::out_of_range);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "B", "long line", "end", "more"}));
}

TEST(LineListTest, LinesOfABatchReplaceLinesAsTheirTextsDo)
{
    LineBatch batch;
    for (const char* line : {"x", "B", "long line", "y"})
        batch.push_back(line);
    LineList fromTexts;
    LineList fromBatch;
    for (LineList* list : {&fromTexts, &fromBatch})
        list->SetText("a\nbb\r\nccc\rdddd");
    fromTexts.ReplaceLines(1, {"B", "long line"});
    fromBatch.ReplaceLines(1, batch, 1, 2);
    EXPECT_EQ(LinesOf(fromBatch), (Lines{"a", "B", "long line", "dddd"}));
    // The breaks kept: the lone LF and CR are still one byte each.
    EXPECT_EQ(fromBatch.Contents().Bytes(), fromTexts.Contents().Bytes());
    // The LF after "a" and the CR after "long line", which was the break of "ccc".
    EXPECT_EQ(fromBatch.Contents().ShortBreaks(), 2u);

    // First the range in the batch goes too far (3 + 2 > 4 lines), then the range in the list
    // does. Both are checked before anything is written.
    EXPECT_THROW(fromBatch.ReplaceLines(0, batch, 3, 2), std::out_of_range);
    EXPECT_THROW(fromBatch.ReplaceLines(3, batch, 0, 2), std::out_of_range);
    EXPECT_EQ(LinesOf(fromBatch), (Lines{"a", "B", "long line", "dddd"}));
}

TEST(LineListTest, CountsLinesAndTheBreaksThatGrowWhenWritten)
{
    struct Case {
        const char* text;
        std::size_t lines;
        std::size_t shortBreaks;
    };
    // In "\r\r\n\n\r" the breaks are CR, CR LF, LF and CR: four lines, three of them with a
    // one-byte break that grows by a byte when written as CR LF.
    const Case cases[] = {
        {"", 0, 0},
        {"a", 1, 0},
        {"a\r\nb\r\n", 2, 0},
        {"a\nb\rc", 3, 2},
        {"\r\r\n\n\r", 4, 3},
        {"0123456789abcdef\r\n0123456789abcdef\n0123456789abcdef0123456789abcdef\r", 3, 2},
    };
    for (const Case& c : cases) {
        const LineCounts counts = CountLinesAndBreaks(c.text);
        EXPECT_EQ(counts.lines, c.lines) << c.text;
        EXPECT_EQ(counts.lines, CountLines(c.text)) << c.text;
        EXPECT_EQ(counts.shortBreaks, c.shortBreaks) << c.text;
    }
}

TEST(LineListTest, ATextSplitBeforehandGivesWhatSplittingInTheListGives)
{
    using namespace std::string_literals;
    // The case with NUL bytes needs the s suffix; without it the string would end at the first
    // NUL.
    const std::string texts[] = {
        "",
        "a",
        "a\r\nb\r\n",
        "a\nb\rc",
        "\r\r\n\n\r",
        "a\n\rb",
        "\r\n",
        "last line unbroken\r\nx",
        "NUL\0bytes\r\n\0\0\n\0"s,
        "0123456789abcdef\r\n0123456789abcdef\n0123456789abcdef0123456789abcdef\r"
        "0123456789abcdef0123456789abcde\r\n\r0123456789abcdef",
    };
    for (const std::string& text : texts) {
        // The braces matter: with parentheses this line would declare a function taking a
        // parameter named text.
        const SplitText split{std::string(text)};
        const LineCounts counts = CountLinesAndBreaks(text);
        EXPECT_TRUE(split.Complete()) << testing::PrintToString(text);
        EXPECT_EQ(split.Lines(), counts.lines) << testing::PrintToString(text);
        EXPECT_EQ(split.ShortBreaks(), counts.shortBreaks) << testing::PrintToString(text);
        EXPECT_EQ(split.Bytes(), text.size()) << testing::PrintToString(text);

        LineList taken;
        taken.Append("old");
        // Handing over a finished split must replace "old" and leave the list in the same state as
        // reading the text directly, down to the break marks.
        taken.SetText(SplitText(std::string(text)));
        EXPECT_EQ(LinesOf(taken), SplitLines(text)) << testing::PrintToString(text);
        LineList read;
        read.SetText(std::string_view(text));
        EXPECT_EQ(taken.GetText(), read.GetText()) << testing::PrintToString(text);
        EXPECT_EQ(taken.LastLineBroken(), read.LastLineBroken()) << testing::PrintToString(text);
        EXPECT_EQ(taken.TextBytes(), read.TextBytes()) << testing::PrintToString(text);
        for (std::size_t i = 0; i < read.Count(); ++i)
            EXPECT_EQ(taken.HasForeignBreak(i), read.HasForeignBreak(i)) << testing::PrintToString(text) << i;
    }
}

// The lines of a text as one reads them byte by byte: each with the length of its break.
struct ReadLine {
    std::string bytes;
    // 2 for CR LF, 1 for a lone CR or LF, 0 for a last line without a break.
    std::size_t breakLength = 0;
};

// The slow and plain reader that the block-wise split is measured against.
std::vector<ReadLine> ReadByteByByte(const std::string& text)
{
    std::vector<ReadLine> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        // The test on i + 1 keeps a CR at the very end from looking past the text; it counts as a
        // lone break.
        const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        lines.push_back({line, length});
        line.clear();
        // The loop itself steps over one byte, so only the LF of a CR LF is skipped here.
        i += length - 1;
    }
    // A text ending in a break has nothing pending, so no empty line is added after it.
    if (!line.empty())
        lines.push_back({line, 0});
    return lines;
}

// The split looks at 64 bytes at a time: breaks at every place of a block and across the
// border of two, a CR LF cut by it, long and empty lines, and line limits anywhere, must give
// what reading byte by byte gives.
TEST(LineListTest, SplittingGivesWhatReadingByteByByteGives)
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(1250);
    const char alphabet[] = {'a', '\r', '\n', '\0', ' ', '\xFF'};
    std::vector<std::string> texts;
    // Sizes just below, at and just above one and two blocks of 64, so that the tail after the
    // last full block is empty, one byte long or nearly full.
    for (const std::size_t size : {63, 64, 65, 127, 128, 129, 200}) {
        // Moves a CR LF through every position. At 63 in a longer text the CR ends one block and
        // the LF begins the next; at the last byte only a lone CR fits.
        for (std::size_t at = 0; at < size; ++at) {
            std::string text(size, 'x');
            text[at] = '\r';
            if (at + 1 < size)
                text[at + 1] = '\n';
            texts.push_back(text);
            // Now the CR is an LF too, which makes two separate breaks side by side where there
            // was one.
            text[at] = '\n';
            texts.push_back(text);
        }
    }
    for (int i = 0; i < 3000; ++i) {
        std::string text(random() % 300, 'a');
        // Few breaks in some texts, mostly breaks in others.
        const unsigned breaks = random() % 4;
        // With breaks at 0 the text is all 'a'; with 3, about three bytes in four are drawn from
        // the alphabet, which also holds NUL and 0xFF.
        for (char& c : text)
            c = random() % 4 < breaks ? alphabet[random() % 6] : 'a';
        texts.push_back(text);
    }
    texts.push_back(std::string(1000, '\r'));
    texts.push_back(std::string(1000, '\n'));
    // Adds to the last text, so 1000 lone LFs run straight into 500 CR LF pairs: 1500 empty lines.
    for (int i = 0; i < 500; ++i)
        texts.back() += "\r\n";

    for (const std::string& text : texts) {
        const std::vector<ReadLine> read = ReadByteByByte(text);
        std::size_t shortBreaks = 0;
        // A last line without a break has length 0 and does not count as short.
        for (const ReadLine& line : read)
            shortBreaks += line.breakLength == 1 ? 1 : 0;

        LineList list;
        list.SetText(SplitText(std::string_view(text)));
        ASSERT_EQ(list.Count(), read.size()) << testing::PrintToString(text);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(list.Get(i), read[i].bytes) << testing::PrintToString(text) << " " << i;
            EXPECT_EQ(list.HasForeignBreak(i), read[i].breakLength == 1) << testing::PrintToString(text) << " " << i;
            bytes += read[i].bytes.size();
        }
        EXPECT_EQ(list.TextBytes(), bytes) << testing::PrintToString(text);
        // An empty list counts as broken at its end, which is why an append to it gets its CR LF.
        EXPECT_EQ(list.LastLineBroken(), read.empty() || read.back().breakLength != 0) << testing::PrintToString(text);
        EXPECT_EQ(CountLinesAndBreaks(text).lines, read.size()) << testing::PrintToString(text);
        EXPECT_EQ(CountLinesAndBreaks(text).shortBreaks, shortBreaks) << testing::PrintToString(text);
        const std::vector<Text> split = SplitLines(text);
        ASSERT_EQ(split.size(), read.size()) << testing::PrintToString(text);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(split[i], read[i].bytes) << testing::PrintToString(text) << " " << i;

        // A limit anywhere: the lines past it are counted all the same.
        const std::size_t limit = random() % (read.size() + 2);
        // The limit lies between 0 and one more than the number of lines, so none, some, exactly
        // all and more than all are tried. Complete must turn true just when the limit reaches the
        // line count.
        const SplitText limited(std::string_view(text), limit);
        EXPECT_EQ(limited.Lines(), read.size()) << testing::PrintToString(text) << " " << limit;
        EXPECT_EQ(limited.ShortBreaks(), shortBreaks) << testing::PrintToString(text) << " " << limit;
        EXPECT_EQ(limited.Complete(), read.size() <= limit) << testing::PrintToString(text) << " " << limit;
        EXPECT_EQ(limited.Bytes(), text.size());
    }
}

TEST(LineListTest, ASplitPastItsLineLimitCountsOnButCannotBeTaken)
{
    // The lone breaks follow a, c and d, which makes three; they are counted although only two
    // lines are within the limit.
    const SplitText split(std::string("a\nb\r\nc\rd\ne"), 2);
    EXPECT_FALSE(split.Complete());
    EXPECT_EQ(split.Lines(), 5u);
    EXPECT_EQ(split.ShortBreaks(), 3u);

    LineList list;
    list.Append("kept");
    // An incomplete split is refused as a whole, so the list cannot end up with a text cut short.
    EXPECT_THROW(list.SetText(SplitText(std::string("a\nb\nc"), 2)), std::length_error);
    EXPECT_EQ(LinesOf(list), Lines{"kept"});
    // Two lines with a limit of two: reaching the limit is not passing it.
    EXPECT_TRUE(SplitText(std::string("a\nb"), 2).Complete());
}

// A buffer of size bytes whose last bytes are these, the rest never written (and so, for a
// buffer this large, never given memory by the system).
ByteBuffer UnwrittenBufferEndingIn(std::size_t size, std::string_view last)
{
    ByteBuffer buffer;
    buffer.Reserve(size);
    // The tail is written into reserved space first and becomes part of the buffer with Grow.
    // Reserve has to come before both, and last must not be longer than size.
    std::copy(last.begin(), last.end(), buffer.SpareData() + (size - last.size()));
    buffer.Grow(size);
    return buffer;
}

TEST(LineListTest, TheLineEndsHoldTheLastByteAListMayHoldAndATextPastItIsRefused)
{
    // Every listing the editor loads or makes fits a list many times over.
    static_assert(kMaxListingFileSize <= kMaxLineListBytes);
    // The line ends have to hold positions up to the limit in these four bytes; the checks at the
    // limit below depend on that.
    static_assert(sizeof(LineEnd) == 4, "four bytes a line");

    // At the limit: the last line ends at the very last byte, the line before it with a lone LF.
    LineList list;
    list.SetText(SplitText(UnwrittenBufferEndingIn(kMaxLineListBytes, "\nbefore\rend")));
    // The unwritten bytes make up at least one line before "before". Their number of lines is not
    // assumed, so the test counts back from the end.
    ASSERT_GE(list.Count(), 2u);
    const std::size_t last = list.Count() - 1;
    EXPECT_EQ(list.Line(last), "end");
    EXPECT_EQ(list.Line(last - 1), "before");
    EXPECT_TRUE(list.HasForeignBreak(last - 1));
    EXPECT_FALSE(list.HasForeignBreak(last));
    EXPECT_FALSE(list.LastLineBroken());
    // "end" has three bytes, so data() + 3 is the end of the text; measured from the first line it
    // must be the limit exactly.
    EXPECT_EQ(list.Line(last).data() + 3 - list.Line(0).data(), static_cast<std::ptrdiff_t>(kMaxLineListBytes));

    // Nothing grows it further; each refusal leaves the list as it was.
    const std::uint64_t revision = list.Revision();
    // Four ways to grow a full list. The replacement is refused too, as "longer" has six bytes
    // where "end" had three.
    EXPECT_THROW(list.Append("more"), std::length_error);
    EXPECT_THROW(list.Insert(0, "more"), std::length_error);
    EXPECT_THROW(list.ReplaceLines(last, {"longer"}), std::length_error);
    EXPECT_THROW(list.AppendAll(std::vector<Text>{"a", "b"}), std::length_error);
    // An unchanged revision shows that the refusals did not count as changes.
    EXPECT_EQ(list.Revision(), revision);
    EXPECT_EQ(list.Line(last), "end");
    EXPECT_EQ(list.Line(last - 1), "before");
    // A change that does not grow it still works, at the top of the line ends.
    list.ReplaceLines(last, {"END"});
    EXPECT_EQ(list.Line(last), "END");
    list.RemoveAt(last);
    EXPECT_EQ(list.Line(list.Count() - 1), "before");
    list.Clear();

    // One byte past it: refused before a line is split.
    EXPECT_THROW(SplitText(UnwrittenBufferEndingIn(kMaxLineListBytes + 1, "end")), std::length_error);
}

TEST(LineListTest, LinesAreReadWithoutCopiesAndPastTheEndIsAnError)
{
    LineList list;
    Text text = "first\r\n\r\nthird";
    list.SetText(std::move(text));
    EXPECT_EQ(list.Line(0), "first");
    EXPECT_EQ(list.Line(1), "");
    EXPECT_EQ(list.Line(2), "third");
    // Five bytes, none and five: the breaks are not part of the sum.
    EXPECT_EQ(list.TextBytes(), 10u);
    EXPECT_THROW(list.Line(3), std::out_of_range);
    EXPECT_THROW(list.Get(3), std::out_of_range);
    // A line that holds a break byte (only an append can make one) stays one line.
    list.Append("x\ry\n");
    // Append takes its text as one line and does not search it for breaks; reading the written
    // text again would split it.
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.Line(3), "x\ry\n");
    list.RemoveAt(0);
    EXPECT_EQ(LinesOf(list), (Lines{"", "third", "x\ry\n"}));
    // Takes away the line that holds the breaks. The list still counts as unbroken at its end, as
    // the text first read did, so "after" is written without CR LF.
    list.RemoveAt(2);
    list.Append("after");
    EXPECT_EQ(list.GetText(), "\r\nthird\r\nafter");
}

// Writes each notification down as a short text, so one comparison checks kind, position and order
// together.
struct RecordingObserver : LineListObserver {
    void LinesAppended(std::size_t first) override { events.push_back("append from " + std::to_string(first)); }
    void LineRemoved(std::size_t index) override { events.push_back("remove " + std::to_string(index)); }
    void LinesReplaced() override { events.push_back("replace"); }
    std::vector<std::string> events;
};

// Knows only the three original kinds of change.
struct PlainObserver : RecordingObserver {};

// Overrides the finer notification, so it hears which lines changed. An observer without this
// override gets LinesReplaced in its place.
struct InPlaceObserver : RecordingObserver {
    void LinesChanged(std::size_t first, std::size_t count) override
    {
        events.push_back("change " + std::to_string(first) + "+" + std::to_string(count));
    }
};

TEST(LineListTest, ReplacingLinesRewritesThemInPlaceAsOneChange)
{
    LineList list;
    list.SetText("a\r\nb\r\nc\r\nd");
    InPlaceObserver inPlace;
    PlainObserver plain;
    list.AddObserver(&inPlace);
    list.AddObserver(&plain);
    const std::uint64_t revision = list.Revision();

    list.ReplaceLines(1, {"B", "C"});
    EXPECT_EQ(LinesOf(list), (Lines{"a", "B", "C", "d"}));
    EXPECT_EQ(list.GetText(), "a\r\nB\r\nC\r\nd") << "the unbroken last line stays so";
    // Two lines rewritten by one call are one step of the revision.
    EXPECT_EQ(list.Revision(), revision + 1);
    EXPECT_EQ(inPlace.events, (Lines{"change 1+2"}));
    EXPECT_EQ(plain.events, (Lines{"replace"})) << "an observer that cannot do better reads it all again";

    list.ReplaceLines(3, {"D"});
    // Nothing to write at the very end is accepted and passes without a notification, as the last
    // comparison of events shows.
    list.ReplaceLines(4, {});
    EXPECT_EQ(LinesOf(list), (Lines{"a", "B", "C", "D"}));
    EXPECT_THROW(list.ReplaceLines(3, {"x", "y"}), std::out_of_range);
    EXPECT_THROW(list.ReplaceLines(5, {"x"}), std::out_of_range);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "B", "C", "D"}));
    EXPECT_EQ(inPlace.events, (Lines{"change 1+2", "change 3+1"}));
}

TEST(LineListTest, LinesReadWithALoneCrOrLfAreKnownAsSuch)
{
    LineList list;
    list.SetText("crlf\r\ncr\rlf\ncrlf\r\nlast");
    const auto foreign = [&] {
        std::vector<bool> marks;
        for (std::size_t i = 0; i < list.Count(); ++i)
            marks.push_back(list.HasForeignBreak(i));
        return marks;
    };
    // The second and third lines ended in a lone CR and a lone LF. The last line has no break at
    // all, which is not a foreign one.
    EXPECT_EQ(foreign(), (std::vector<bool>{false, true, true, false, false}));
    list.RemoveAt(1);
    EXPECT_EQ(foreign(), (std::vector<bool>{false, true, false, false})) << "the marks move with their lines";
    // A replaced line keeps its break, so the mark stays; GetText writes CR LF for it all the
    // same.
    list.ReplaceLines(1, {"rewritten"});
    list.Append("new");
    EXPECT_EQ(foreign(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(list.GetText(), "crlf\r\nrewritten\r\ncrlf\r\nlast\r\nnew");
    // The marks go with the lines: a new line at index 0 must not inherit one.
    list.Clear();
    list.Append("x");
    EXPECT_FALSE(list.HasForeignBreak(0));
}

TEST(LineListTest, EveryObserverHearsOfEveryChangeAndTheRevisionFollows)
{
    LineList list;
    RecordingObserver first;
    RecordingObserver second;
    list.AddObserver(&first);
    list.AddObserver(&second);
    std::vector<std::uint64_t> revisions{list.Revision()};
    // Notes the revision after every step, also after those expected to change nothing.
    const auto change = [&](auto&& step) {
        step();
        revisions.push_back(list.Revision());
    };
    change([&] { list.Append("a"); });
    change([&] { list.AppendAll(Lines{"b", "c"}); });
    change([&] { list.AppendAll(Lines{}); });
    change([&] { list.SetText("b\r\nc"); });
    change([&] { list.RemoveAt(1); });
    change([&] { list.RemoveAt(5); });
    change([&] { list.ReplaceLines(0, {"B"}); });
    // From here on the second observer hears nothing, so the final "replace" of Clear is missing
    // from its events.
    list.RemoveObserver(&second);
    change([&] { list.Clear(); });
    EXPECT_EQ(first.events, (Lines{"append from 0", "append from 1", "replace", "remove 1", "replace", "replace"}));
    EXPECT_EQ(second.events, (Lines{"append from 0", "append from 1", "replace", "remove 1", "replace"}));
    // Only a real change advances the revision.
    EXPECT_EQ(revisions, (std::vector<std::uint64_t>{0, 1, 2, 2, 3, 4, 4, 5, 6}));
}

// Also hears what a change is about to take away, while the list still holds it.
struct ForewarnedObserver : RecordingObserver {
    explicit ForewarnedObserver(const LineList& list) : list(list) {}
    // Reads the line through the list itself, which works only because the call comes before the
    // removal.
    void LineRemoving(std::size_t index) override { events.push_back("removing " + Text(list.Get(index))); }
    void LinesReplacing() override { events.push_back("replacing " + std::to_string(list.Count())); }
    void LinesInserted(std::size_t first, std::size_t count) override
    {
        events.push_back("insert " + std::to_string(count) + " at " + std::to_string(first));
    }
    const LineList& list;
};

TEST(LineListTest, ObserversHearBeforehandWhatAChangeTakesAway)
{
    LineList list;
    ForewarnedObserver observer(list);
    list.AddObserver(&observer);
    list.AppendAll(Lines{"a", "b"});
    list.Insert(1, "x");
    list.Insert(3, "z");  // at the end: an append
    list.RemoveAt(1);
    // The false leaves the last line without a break, as the text below shows. Three lines, a, b
    // and z, are still in the list when "replacing 3" is recorded.
    list.Assign(Lines{"p", "q"}, false);
    EXPECT_EQ(list.GetText(), "p\r\nq");
    list.SetText("r\n");
    list.Clear();
    EXPECT_EQ(observer.events, (Lines{"append from 0", "insert 1 at 1", "append from 3", "removing x", "remove 1",
                                      "replacing 3", "replace", "replacing 2", "replace", "replacing 1", "replace"}));
}

}  // namespace
}  // namespace pemra
