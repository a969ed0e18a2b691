// The character lists of pemra-znak import --chars, in the forms other font tools use.
#include "character_spec.h"

#include <gtest/gtest.h>

namespace pemra {
namespace {

// One readable spec and the characters it must give, compared in order and with repeats kept.
struct SpecCase {
    const char* spec;  // UTF-8
    std::u32string characters;
};

// A lone digit is itself, so "5" gives U'5', while "10" is a decimal code and gives a newline. A
// comma and a hyphen are written as 44 and 45, since both have a meaning in a spec. "Pemra" is
// taken letter by letter, and "A-A,A" keeps both As.
const SpecCase kReadable[] = {
    {"0-9A-F", U"0123456789ABCDEF"},
    {"32-36", U" !\"#$"},
    {"U+0100-U+0103", U"\u0100\u0101\u0102\u0103"},
    {"0x41-0x43,u+61", U"ABCa"},
    {"0-2, x , 44,45", U"012x,-"},
    {"č-ď", U"\u010D\u010E\u010F"},
    {"5", U"5"},
    {"Pemra", U"Pemra"},
    {"A-A,A", U"AA"},
    {"10", U"\n"},
    {"€", U"€"},
    {"U+10FFFF", U"\U0010FFFF"},
};

class ReadableSpecTest : public testing::TestWithParam<SpecCase> {};

TEST_P(ReadableSpecTest, GivesItsCharactersInOrder)
{
    EXPECT_EQ(ParseCharacterSpec(GetParam().spec), GetParam().characters) << GetParam().spec;
}

INSTANTIATE_TEST_SUITE_P(Forms, ReadableSpecTest, testing::ValuesIn(kReadable));

struct BadSpecCase {
    const char* spec;
    // Counted from 1. "A-" fails at 3, one past its end, where the missing character would be;
    // "A,0x" also at 3, where the faulty part starts.
    std::size_t column;
    const char* message;
};

const BadSpecCase kMalformed[] = {
    {"", 1, "no characters"},
    {"   ", 1, "no characters"},
    {"9-0", 1, "a range that ends before it starts"},
    {"A-", 3, "\"-\" needs a character on each side (the hyphen itself is 45 or U+002D)"},
    {"-A", 1, "\"-\" needs a character on each side (the hyphen itself is 45 or U+002D)"},
    {"A--B", 3, "\"-\" needs a character on each side (the hyphen itself is 45 or U+002D)"},
    {"0,,1", 3, "an empty part (nothing between commas)"},
    {",A", 1, "an empty part (nothing between commas)"},
    {"A,", 3, "an empty part (nothing between commas)"},
    {"U+", 1, "a code without its hexadecimal digits"},
    {"A,0x", 3, "a code without its hexadecimal digits"},
    {"U+110000", 1, "a code past U+10FFFF, the last of Unicode"},
    {"99999999999999999999", 1, "a code past U+10FFFF, the last of Unicode"},
    {"U+D800", 1, "a surrogate code, which is no character"},
    {"A\xFF", 2, "not UTF-8 text"},
    {"\xC0\x80", 1, "not UTF-8 text"},
};

class MalformedSpecTest : public testing::TestWithParam<BadSpecCase> {};

TEST_P(MalformedSpecTest, IsRefusedWhereItStopsMakingSense)
{
    try {
        ParseCharacterSpec(GetParam().spec);
        // Reached only if the spec was accepted. It records a failure without throwing, so the
        // handler below does not run.
        ADD_FAILURE() << "read " << GetParam().spec;
    } catch (const CharacterSpecError& error) {
        EXPECT_EQ(error.Column(), GetParam().column) << GetParam().spec;
        EXPECT_STREQ(error.what(), GetParam().message) << GetParam().spec;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, MalformedSpecTest, testing::ValuesIn(kMalformed));

TEST(CharacterSpecTest, TheDefaultIsThePrintableAsciiRange)
{
    const std::u32string characters = ParseCharacterSpec(kPrintableAsciiSpec);
    // From 0x20 to 0x7E is 126 - 32 + 1 = 95. The assertion ends the test on a wrong size, so
    // front() and back() never read an empty string.
    ASSERT_EQ(characters.size(), 95u);
    EXPECT_EQ(characters.front(), U' ');
    EXPECT_EQ(characters.back(), U'~');
}

TEST(CharacterSpecTest, ARangeOverSurrogatesLeavesThemOut)
{
    // U+D800 to U+DFFF are skipped inside a range, though U+D800 alone is refused.
    EXPECT_EQ(ParseCharacterSpec("U+D7FF-U+E000"), U"\uD7FF\uE000");
}

}  // namespace
}  // namespace pemra
