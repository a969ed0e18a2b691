#include "character_names.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace pemra {
namespace {

struct NameCase {
    char32_t character;
    const char* name;
};

TEST(GlyphNames, FollowTheScheme)
{
    const NameCase cases[] = {
        {U'A', "A"},           {U'z', "z"},          {U'7', "7"},           {U'_', "_"},
        {U' ', "SPACE"},       {U'!', "EXCL"},       {U'"', "QUOTE"},       {U'#', "HASH"},
        {U'\'', "APOS"},       {U';', "SEMICOLON"},  {U'\\', "BACKSLASH"},  {U'~', "TILDE"},
        {U'č', "c_caron"},     {U'Č', "C_caron"},    {U'ô', "o_circumflex"}, {U'ä', "a_diaeresis"},
        {U'ĺ', "l_acute"},     {U'ľ', "l_caron"},    {U'ů', "u_ring"},      {U'Ő', "O_double_acute"},
        {U'ł', "l_stroke"},    {U'ż', "z_dot"},      {U'€', "U20AC"},       {U'ß', "U00DF"},
        {U'\u00A0', "U00A0"},  {U'▒', "U2592"},      {U'\U0001F600', "U1F600"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GlyphNameFor(c.character), c.name) << static_cast<unsigned>(c.character);
}

// Every printable character of ASCII and Windows-1250 (as Unicode) and a few beyond: distinct
// names, each a valid label after "OFFSET_", so in ASCII.
TEST(GlyphNames, AreDistinctLabels)
{
    std::u32string characters;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        characters += c;
    characters += U"€‚„…†‡‰Š‹ŚŤŽŹ‘’“”•–—™š›śťžź\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľż"
                  U"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙▒☺";
    const std::regex label("[A-Za-z0-9_]+");
    std::set<Text> names;
    for (const char32_t c : characters) {
        const Text name = GlyphNameFor(c);
        EXPECT_TRUE(std::regex_match(name, label)) << name;
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    }
}

TEST(GlyphNames, ChosenCharactersAreEachPrintableOneOnce)
{
    EXPECT_EQ(ChosenCharacters(U"ABAB\tC\nč\u0085čD"), U"ABCčD");
    EXPECT_EQ(ChosenCharacters(U" a a"), U" a");
    EXPECT_EQ(ChosenCharacters(U""), U"");
}

TEST(GlyphNames, RunNamesAreUniqueAndNeverRepeatTheLastGlyph)
{
    EXPECT_EQ(RunGlyphNames(U"012", ""), (std::vector<Text>{"0", "1", "2"}));
    // The glyph generated just before the run was named A: the run's A may not repeat it.
    EXPECT_EQ(RunGlyphNames(U"AB", "A"), (std::vector<Text>{"A_2", "B"}));
    EXPECT_EQ(RunGlyphNames(U"BA", "A"), (std::vector<Text>{"B", "A_2"}));
    // Only when one character comes twice (the chosen characters never do).
    EXPECT_EQ(RunGlyphNames(U"AAA", ""), (std::vector<Text>{"A", "A_2", "A_3"}));
    EXPECT_EQ(RunGlyphNames(U"čč", "c_caron"), (std::vector<Text>{"c_caron_2", "c_caron_3"}));
}

// Past the table of letters with marks, controls, and the largest codes: "U" and the code.
TEST(GlyphNames, OtherCharactersAreTheirCodes)
{
    const NameCase cases[] = {
        {U'\u0001', "U0001"}, {U'\u007F', "U007F"}, {U'\u0085', "U0085"}, {U'\u017F', "U017F"},
        {U'\u0180', "U0180"}, {U'\uFFFF', "UFFFF"}, {U'\U00010000', "U10000"}, {U'\U0010FFFF', "U10FFFF"},
        {char32_t{0xFFFFFFFF}, "UFFFFFFFF"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GlyphNameFor(c.character), c.name) << static_cast<unsigned>(c.character);
}

TEST(GlyphNames, ChosenCharactersInRisingOrderLeaveOutOnlyControls)
{
    EXPECT_EQ(ChosenCharacters(U"\u0001ABC\u007F\u0085\u00A0č"), U"ABC\u00A0č");
    EXPECT_EQ(ChosenCharacters(U"\u0001\u0002"), U"");
    EXPECT_EQ(ChosenCharacters(U"z"), U"z");
}

// The names of the rule itself: a name already taken gets the first free "_2", "_3", ...
std::vector<Text> NamesTakingTheFirstFree(std::u32string_view characters, std::string_view lastGlyphName)
{
    std::vector<Text> names;
    std::set<Text> taken;
    if (!lastGlyphName.empty())
        taken.insert(Text(lastGlyphName));
    for (const char32_t c : characters) {
        Text name = GlyphNameFor(c);
        for (int suffix = 2; taken.count(name) != 0; ++suffix)
            name = GlyphNameFor(c) + "_" + std::to_string(suffix);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

TEST(GlyphNames, RunNamesFollowTheRuleForAnyCharactersAndLastName)
{
    std::u32string rising;
    for (char32_t c = 0x20; c < 0x250; ++c)
        rising += c;
    const std::u32string runs[] = {rising, U"ZYXčČ_a", U"AB", U"BA", U"AAA", U"čAč", U"€", U""};
    const std::string lastNames[] = {"", "A", "A_2", "A_3", "c_caron", "c_caron_2", "U20AC", "_", "SPACE", "Q_9"};
    for (const std::u32string& run : runs)
        for (const std::string& last : lastNames)
            EXPECT_EQ(RunGlyphNames(run, last), NamesTakingTheFirstFree(run, last))
                << "after " << last << ", " << run.size() << " characters";
}

}  // namespace
}  // namespace pemra

namespace {

// Every name the import gives maps back to its character, and a one-byte name is its
// Windows-1250 character.
TEST(CharacterOfGlyphName, EveryImportedNameMapsBack)
{
    const std::u32string characters = U" !\"#09AZaz_~čšžÁŐőŁ€ß▒\U0001F600";
    for (const char32_t c : characters)
        EXPECT_EQ(pemra::CharacterOfGlyphName(pemra::GlyphNameFor(c)), c) << pemra::GlyphNameFor(c);
}

TEST(CharacterOfGlyphName, OneByteNamesAreWindows1250)
{
    EXPECT_EQ(pemra::CharacterOfGlyphName("\x9a"), U'š');
    EXPECT_EQ(pemra::CharacterOfGlyphName("\x80"), U'€');
    EXPECT_EQ(pemra::CharacterOfGlyphName("\x81"), char32_t{0x81});
    EXPECT_EQ(pemra::CharacterOfGlyphName("!"), U'!');
}

TEST(CharacterOfGlyphName, OtherNamesStandForNothing)
{
    for (const char* name : {"", "A_2", "SPACE_2", "c_foo", "x_caron", "U20ac", "U0041x", "U00041",
                             "U110000", "U0041", "Hello", "OFFSET_A"})
        EXPECT_EQ(pemra::CharacterOfGlyphName(name), std::nullopt) << name;
}

}  // namespace
