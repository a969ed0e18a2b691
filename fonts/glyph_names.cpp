/*
 * Turns typed characters into names fit for labels and keeps the names distinct within a run.
 * ChosenCharacters reduces the text to its printable characters; RunGlyphNames then names them
 * through GlyphNameFor and numbers repeats. GlyphNameFor tries the character itself, then the two
 * tables, then its code, so every character gets a name made of letters, digits and underscores.
 */
#include "glyph_names.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace pemra {

namespace {

struct PunctuationName {
    char character;
    const char* name;
};

// The ASCII characters that cannot stand in a label; the underscore can, so it has no entry.
constexpr PunctuationName kPunctuation[] = {
    {' ', "SPACE"},     {'!', "EXCL"},      {'"', "QUOTE"},     {'#', "HASH"},     {'$', "DOLLAR"},
    {'%', "PERCENT"},   {'&', "AMP"},       {'\'', "APOS"},     {'(', "LPAREN"},   {')', "RPAREN"},
    {'*', "STAR"},      {'+', "PLUS"},      {',', "COMMA"},     {'-', "MINUS"},    {'.', "DOT"},
    {'/', "SLASH"},     {':', "COLON"},     {';', "SEMICOLON"}, {'<', "LESS"},     {'=', "EQUAL"},
    {'>', "GREATER"},   {'?', "QUEST"},     {'@', "AT"},        {'[', "LBRACKET"}, {'\\', "BACKSLASH"},
    {']', "RBRACKET"},  {'^', "CARET"},     {'`', "GRAVE"},     {'{', "LBRACE"},   {'|', "BAR"},
    {'}', "RBRACE"},    {'~', "TILDE"},
};

// A letter is named by its base letter and its mark, Á as A_acute and á as a_acute, so case alone
// tells the two apart.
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

// Plain ranges, independent of the locale; digits count too, so 7 is named just 7.
bool IsLabelCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
}

// Both control ranges, 0 to 1F and 7F to 9F; the space and the no-break space A0 are outside them
// and can be chosen.
bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

Text GlyphNameFor(char32_t character)
{
    if (IsLabelCharacter(character))
        return Text(1, static_cast<char>(character));
    for (const PunctuationName& entry : kPunctuation) {
        if (static_cast<char32_t>(static_cast<unsigned char>(entry.character)) == character)
            return entry.name;
    }
    for (const MarkedLetter& entry : kMarkedLetters) {
        if (entry.character == character)
            return Text(1, entry.letter) + "_" + entry.mark;
    }
    // A euro sign becomes U20AC. Codes above FFFF print more digits, and even eight of them with
    // the U and the terminator fit in 16.
    char code[16];
    std::snprintf(code, sizeof code, "U%04X", static_cast<unsigned>(character));
    return code;
}

// Keeps first appearances: "ABBA" with a line break in it gives "AB". The search walks what was
// already chosen, so its cost grows with the number of distinct characters.
std::u32string ChosenCharacters(std::u32string_view text)
{
    std::u32string chosen;
    for (const char32_t c : text) {
        if (!IsControl(c) && chosen.find(c) == std::u32string::npos)
            chosen.push_back(c);
    }
    return chosen;
}

// After a last glyph named A, the characters A and B become A_2 and B. An empty lastGlyphName
// reserves nothing.
std::vector<Text> RunGlyphNames(std::u32string_view characters, std::string_view lastGlyphName)
{
    std::vector<Text> names;
    std::unordered_set<Text> taken;
    if (!lastGlyphName.empty())
        taken.insert(Text(lastGlyphName));
    names.reserve(characters.size());
    for (const char32_t c : characters) {
        const Text base = GlyphNameFor(c);
        Text name = base;
        // Counts up until the name is free, from 2 since the bare name is the first; X given three
        // times becomes X, X_2 and X_3.
        for (int suffix = 2; taken.count(name) != 0; ++suffix)
            name = base + "_" + std::to_string(suffix);
        // Copied into the set first, because the next line moves the name away.
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace pemra
