/*
 * Turns characters into ASCII glyph names and names back into characters. GlyphNameFor tries the
 * label characters, the punctuation, the marked letters and at last the hexadecimal form;
 * CharacterOfGlyphName undoes the same four forms, so a change to one needs the matching change in
 * the other. Both read the same two tables, for which look-up arrays by character are built at
 * compile time. ChosenCharacters filters a text down to the characters of a run, and RunGlyphNames
 * names such a run without repeats.
 */
#include "character_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <unordered_set>

namespace pemra {

namespace {

struct PunctuationName {
    char character;
    const char* name;
};

// Covers the printable ASCII characters that IsLabelCharacter refuses; "_" is missing because it
// names itself. Each name has two letters or more, so none is mistaken for a name of one byte, and
// none has "_" in second place, the sign of a marked letter.
constexpr PunctuationName kPunctuation[] = {
    {' ', "SPACE"},     {'!', "EXCL"},      {'"', "QUOTE"},     {'#', "HASH"},     {'$', "DOLLAR"},
    {'%', "PERCENT"},   {'&', "AMP"},       {'\'', "APOS"},     {'(', "LPAREN"},   {')', "RPAREN"},
    {'*', "STAR"},      {'+', "PLUS"},      {',', "COMMA"},     {'-', "MINUS"},    {'.', "DOT"},
    {'/', "SLASH"},     {':', "COLON"},     {';', "SEMICOLON"}, {'<', "LESS"},     {'=', "EQUAL"},
    {'>', "GREATER"},   {'?', "QUEST"},     {'@', "AT"},        {'[', "LBRACKET"}, {'\\', "BACKSLASH"},
    {']', "RBRACKET"},  {'^', "CARET"},     {'`', "GRAVE"},     {'{', "LBRACE"},   {'|', "BAR"},
    {'}', "RBRACE"},    {'~', "TILDE"},
};

// The name is the letter, "_" and the mark. The pair of letter and mark must be unique in the
// table, because the way back from a name takes the first entry that matches.
struct MarkedLetter {
    char32_t character;
    char letter;
    const char* mark;
};

// The letters with marks that Windows-1250 holds.
constexpr MarkedLetter kMarkedLetters[] = {
    {U'Á', 'A', "acute"},     {U'á', 'a', "acute"},     {U'Â', 'A', "circumflex"}, {U'â', 'a', "circumflex"},
    {U'Ă', 'A', "breve"},     {U'ă', 'a', "breve"},     {U'Ä', 'A', "diaeresis"},  {U'ä', 'a', "diaeresis"},
    {U'Ą', 'A', "ogonek"},    {U'ą', 'a', "ogonek"},    {U'Ć', 'C', "acute"},      {U'ć', 'c', "acute"},
    {U'Ç', 'C', "cedilla"},   {U'ç', 'c', "cedilla"},   {U'Č', 'C', "caron"},      {U'č', 'c', "caron"},
    {U'Ď', 'D', "caron"},     {U'ď', 'd', "caron"},     {U'Đ', 'D', "stroke"},     {U'đ', 'd', "stroke"},
    {U'É', 'E', "acute"},     {U'é', 'e', "acute"},     {U'Ę', 'E', "ogonek"},     {U'ę', 'e', "ogonek"},
    {U'Ë', 'E', "diaeresis"}, {U'ë', 'e', "diaeresis"}, {U'Ě', 'E', "caron"},      {U'ě', 'e', "caron"},
    {U'Í', 'I', "acute"},     {U'í', 'i', "acute"},     {U'Î', 'I', "circumflex"}, {U'î', 'i', "circumflex"},
    {U'Ĺ', 'L', "acute"},     {U'ĺ', 'l', "acute"},     {U'Ľ', 'L', "caron"},      {U'ľ', 'l', "caron"},
    {U'Ł', 'L', "stroke"},    {U'ł', 'l', "stroke"},    {U'Ń', 'N', "acute"},      {U'ń', 'n', "acute"},
    {U'Ň', 'N', "caron"},     {U'ň', 'n', "caron"},     {U'Ó', 'O', "acute"},      {U'ó', 'o', "acute"},
    {U'Ô', 'O', "circumflex"}, {U'ô', 'o', "circumflex"}, {U'Ő', 'O', "double_acute"}, {U'ő', 'o', "double_acute"},
    {U'Ö', 'O', "diaeresis"}, {U'ö', 'o', "diaeresis"}, {U'Ŕ', 'R', "acute"},      {U'ŕ', 'r', "acute"},
    {U'Ř', 'R', "caron"},     {U'ř', 'r', "caron"},     {U'Ś', 'S', "acute"},      {U'ś', 's', "acute"},
    {U'Ş', 'S', "cedilla"},   {U'ş', 's', "cedilla"},   {U'Š', 'S', "caron"},      {U'š', 's', "caron"},
    {U'Ţ', 'T', "cedilla"},   {U'ţ', 't', "cedilla"},   {U'Ť', 'T', "caron"},      {U'ť', 't', "caron"},
    {U'Ú', 'U', "acute"},     {U'ú', 'u', "acute"},     {U'Ů', 'U', "ring"},       {U'ů', 'u', "ring"},
    {U'Ű', 'U', "double_acute"}, {U'ű', 'u', "double_acute"}, {U'Ü', 'U', "diaeresis"}, {U'ü', 'u', "diaeresis"},
    {U'Ý', 'Y', "acute"},     {U'ý', 'y', "acute"},     {U'Ź', 'Z', "acute"},      {U'ź', 'z', "acute"},
    {U'Ż', 'Z', "dot"},       {U'ż', 'z', "dot"},       {U'Ž', 'Z', "caron"},      {U'ž', 'z', "caron"},
};

// The names of the punctuation, by character: a look-up instead of a search of the table.
constexpr auto kPunctuationByCharacter = [] {
    // Characters without an entry keep a null pointer, which GlyphNameFor tests before using the
    // name.
    std::array<const char*, 0x80> names{};
    for (const PunctuationName& entry : kPunctuation)
        names[static_cast<unsigned char>(entry.character)] = entry.name;
    return names;
}();

// The entry of kMarkedLetters, plus one, of each character below the end of Latin Extended-A,
// where all of them lie; 0 for the other characters.
constexpr auto kMarkedLetterByCharacter = [] {
    // Positions are stored one higher so that 0 can mean no entry: U'Á' is entry 0 of the table
    // and is stored as 1.
    std::array<std::uint8_t, 0x180> entries{};
    for (std::size_t i = 0; i < std::size(kMarkedLetters); ++i)
        entries[kMarkedLetters[i].character] = static_cast<std::uint8_t>(i + 1);
    return entries;
}();
// The position plus one must fit the uint8_t it is stored in.
static_assert(std::size(kMarkedLetters) < 0xFF);
// A character from 0x180 on would be an index past the end of the array.
static_assert(std::ranges::all_of(kMarkedLetters, [](const MarkedLetter& entry) { return entry.character < 0x180; }),
              "kMarkedLetterByCharacter covers every marked letter");

bool IsLabelCharacter(char32_t c)
{
    // Plain ASCII ranges, so the answer does not depend on the locale and a letter such as č is
    // refused here.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
}

// Windows-1250's bytes from 0x80 on; below that it is ASCII.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Small letters are refused, since GlyphNameFor writes capitals: "U20ac" is not a name it gives.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Control characters lie in two runs, below 0x20 and from 0x7F to 0x9F; 0xA0, the no-break space,
// is no longer one.
bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Each code above the one before: every character once.
bool Rising(std::u32string_view text)
{
    // Looks for a neighbour pair whose left code is not below the right one. Equal neighbours
    // count as such a pair, so "AAB" does not rise; an empty text does.
    return std::ranges::adjacent_find(text, std::greater_equal<>()) == text.end();
}

bool AllDistinct(std::u32string_view text)
{
    // A rising text needs no copy and no sorting. In any other, sorting brings equal characters
    // side by side, where one pass finds them.
    if (Rising(text))
        return true;
    std::u32string sorted(text);
    std::ranges::sort(sorted);
    return std::ranges::adjacent_find(sorted) == sorted.end();
}

}  // namespace

Text GlyphNameFor(char32_t character)
{
    // The cast loses nothing, as the characters accepted here are all ASCII.
    if (IsLabelCharacter(character))
        return Text(1, static_cast<char>(character));
    if (character < kPunctuationByCharacter.size() && kPunctuationByCharacter[character])
        return kPunctuationByCharacter[character];
    // For č (0x10D) the array holds 16, which is entry 15 of kMarkedLetters: 'c' and "caron",
    // giving "c_caron".
    if (character < kMarkedLetterByCharacter.size() && kMarkedLetterByCharacter[character] != 0) {
        const MarkedLetter& entry = kMarkedLetters[kMarkedLetterByCharacter[character] - 1];
        const std::string_view mark = entry.mark;
        // Filled with "_" at first, so that the second place is already right once the letter and
        // the mark are written around it.
        Text name(2 + mark.size(), '_');
        name[0] = entry.letter;
        mark.copy(name.data() + 2, mark.size());
        return name;
    }
    // "U" and the code in capitals, at least four digits.
    const auto code = static_cast<std::uint32_t>(character);
    // Adds a digit while bits remain above those counted: 0x20AC stays at 4, 0x1F600 takes 5. The
    // limit of 8 is tested first, because shifting a 32-bit value by 32 is undefined.
    std::size_t digits = 4;
    while (digits < 8 && (code >> (4 * digits)) != 0)
        ++digits;
    Text name(1 + digits, 'U');
    // Writes the digits from the lowest, right to left: for 0x20AC the C goes to name[4] first and
    // the 2 to name[1] last. name[0] keeps its "U".
    for (std::size_t i = 0; i < digits; ++i)
        name[digits - i] = "0123456789ABCDEF"[(code >> (4 * i)) & 0x0Fu];
    return name;
}

char32_t Cp1250Character(unsigned char byte)
{
    // The table starts at byte 0x80, so 0x80 reads entry 0 and gives 0x20AC, the euro sign.
    return byte < 0x80 ? char32_t{byte} : char32_t{kCp1250High[byte - 0x80]};
}

std::optional<char32_t> CharacterOfGlyphName(std::string_view name)
{
    // Comes first, so that every name of one byte is settled here, marked letters in Windows-1250
    // included.
    if (name.size() == 1)
        return Cp1250Character(static_cast<unsigned char>(name[0]));
    for (const PunctuationName& entry : kPunctuation) {
        if (name == entry.name)
            return static_cast<char32_t>(static_cast<unsigned char>(entry.character));
    }
    // "c_caron" splits into 'c' and "caron". A name that matches no entry falls through to the
    // hexadecimal test and fails there, "_" being no hex digit.
    if (name.size() > 2 && name[1] == '_') {
        const std::string_view mark = name.substr(2);
        for (const MarkedLetter& entry : kMarkedLetters) {
            if (entry.letter == name[0] && mark == entry.mark)
                return entry.character;
        }
    }
    // "U" and at least four capital hex digits, without a leading zero past the fourth, as
    // GlyphNameFor writes them.
    if (name.size() >= 5 && name.size() <= 9 && name[0] == 'U' &&
        std::all_of(name.begin() + 1, name.end(), IsHexDigit) && (name.size() == 5 || name[1] != '0')) {
        // Cannot throw: there are four to eight characters, all hex digits, and eight of them fit
        // 32 bits.
        const unsigned long code = std::stoul(std::string(name.substr(1)), nullptr, 16);
        // Naming the code again refuses a code that has another name: "U0041" is refused because
        // 0x41 is named "A", and "U010D" because that is "c_caron".
        if (code <= 0x10FFFF && GlyphNameFor(static_cast<char32_t>(code)) == name)
            return static_cast<char32_t>(code);
    }
    return std::nullopt;
}

std::u32string ChosenCharacters(std::u32string_view text)
{
    std::u32string chosen;
    chosen.reserve(text.size());
    if (Rising(text)) {
        // Rising codes (a whole font, ranges in order) come once each: nothing to look up.
        std::ranges::copy_if(text, std::back_inserter(chosen), [](char32_t c) { return !IsControl(c); });
        return chosen;
    }
    // A set of the characters seen, so that a long text (a whole font, a range of the command
    // line) costs its length, not its length squared.
    std::unordered_set<char32_t> seen;
    seen.reserve(text.size());
    for (const char32_t c : text) {
        // insert reports true just for the first appearance, so "BAB" gives "BA".
        if (!IsControl(c) && seen.insert(c).second)
            chosen.push_back(c);
    }
    return chosen;
}

std::vector<Text> RunGlyphNames(std::u32string_view characters, std::string_view lastGlyphName)
{
    std::vector<Text> names;
    names.reserve(characters.size());
    if (AllDistinct(characters)) {
        // Distinct characters have distinct names, and no name GlyphNameFor gives ends in a
        // suffix the run adds ("_2"): only the name equal to the last glyph's takes one, "_2".
        for (const char32_t c : characters) {
            names.push_back(GlyphNameFor(c));
            // Being distinct, the names can equal lastGlyphName once at most: after a glyph "A",
            // the run "AB" gives "A_2" and "B".
            if (names.back() == lastGlyphName)
                names.back() += "_2";
        }
        return names;
    }
    // Starts with the last glyph's name, so that the run avoids it in the same way as its own
    // names.
    std::unordered_set<Text> taken;
    if (!lastGlyphName.empty())
        taken.insert(Text(lastGlyphName));
    for (const char32_t c : characters) {
        const Text base = GlyphNameFor(c);
        Text name = base;
        // Each try starts from the base again, giving "A_3" and not "A_2_3". After a glyph "A",
        // the run "AA" becomes "A_2" and "A_3".
        for (int suffix = 2; taken.count(name) != 0; ++suffix)
            name = base + "_" + std::to_string(suffix);
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace pemra
