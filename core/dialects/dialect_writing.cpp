/*
 * Gives table writers their shared text pieces: symbols that compilers and assemblers accept,
 * glyph names that survive inside a comment, and numbers. LayTable ties them together: it settles
 * the layout, table name and prefix, lays every glyph's bytes, then gives each glyph a symbol no
 * other glyph has. A glyph's own name is used where it fits and is free; otherwise PortableForm
 * and a counter make one. NameSet records the names taken, and relies on the viewed text staying
 * where it is.
 */
#include "dialect_writing.h"

#include <algorithm>
#include <array>

namespace pemra {

namespace {

constexpr std::string_view kKeywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast",
    "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local",
    // SDCC's storage classes, and the PIC assemblers' working register and destination.
    "__code", "__data", "__idata", "__xdata", "__pdata", "__bit", "__sfr", "__sbit", "W", "F", "w", "f",
};

bool IsSymbolByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char HexDigit(unsigned nibble)
{
    return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

// The length and first-letter test skips the keyword search for symbols that cannot match. A
// keyword added to kKeywords must fit that test, and the matching one in LayTable, or it will pass
// as a symbol.
bool IsPortableSymbol(std::string_view symbol)
{
    if (symbol.empty() || symbol.size() > kMaxSymbolLength || (symbol[0] >= '0' && symbol[0] <= '9'))
        return false;
    if (!std::all_of(symbol.begin(), symbol.end(), IsSymbolByte))
        return false;
    // Every keyword starts with a small letter, "_", "W" or "F", and is at most 16 bytes.
    const char first = symbol[0];
    if (symbol.size() > 16 || !((first >= 'a' && first <= 'z') || first == '_' || first == 'W' || first == 'F'))
        return true;
    return std::find(std::begin(kKeywords), std::end(kKeywords), symbol) == std::end(kKeywords);
}

// Each byte outside letters, digits and "_" becomes "x" and two hex digits, so "1/2" turns into
// "1x2F2" and then "g1x2F2", since a symbol cannot start with a digit. Keywords get the "g" too:
// "int" becomes "gint". Different texts can share a form ("/" and "x2F" both give "x2F"), so
// callers needing unique symbols must check for that.
Text PortableForm(std::string_view text)
{
    Text form;
    for (char c : text) {
        if (IsSymbolByte(c)) {
            form += c;
        } else {
            form += 'x';
            form += HexDigit(static_cast<unsigned char>(c) >> 4);
            form += HexDigit(static_cast<unsigned char>(c) & 0xFu);
        }
    }
    if (form.empty() || (form[0] >= '0' && form[0] <= '9'))
        form.insert(form.begin(), 'g');
    if (form.size() > kMaxSymbolLength)
        form.resize(kMaxSymbolLength);
    if (!IsPortableSymbol(form))
        form.insert(form.begin(), 'g');
    return form;
}

void AppendCommentName(Text& out, std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const bool escape = byte < 0x20 || byte == 0x7F || byte == '\\' ||
                            (byte == '*' && i + 1 < name.size() && name[i + 1] == '/') ||
                            (byte == '?' && i > 0 && name[i - 1] == '?') ||
                            (byte == ' ' && (i == 0 || i + 1 == name.size()));
        if (escape) {
            const char digits[4] = {'\\', 'x', HexDigit(byte >> 4), HexDigit(byte & 0xFu)};
            out.append(digits, 4);
        } else {
            out += static_cast<char>(byte);
        }
    }
}

Text CommentName(std::string_view name)
{
    Text out;
    out.reserve(name.size());
    AppendCommentName(out, name);
    return out;
}

// Undoes AppendCommentName. A backslash must be followed by "x" and two hex digits, in either
// case; a cut-off or different escape gives nothing instead of a guessed name.
std::optional<Text> NameOfComment(std::string_view comment)
{
    Text name;
    name.reserve(comment.size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
        if (comment[i] != '\\') {
            name += comment[i];
            continue;
        }
        if (i + 3 >= comment.size())
            return std::nullopt;
        if (comment[i + 1] != 'x')
            return std::nullopt;
        const int high = HexValue(comment[i + 2]);
        const int low = HexValue(comment[i + 3]);
        if (high < 0 || low < 0)
            return std::nullopt;
        name += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return name;
}

void AppendHexByte(Text& out, std::uint8_t byte)
{
    const char digits[4] = {'0', 'x', HexDigit(byte >> 4), HexDigit(byte & 0xFu)};
    out.append(digits, 4);
}

void AppendDecimal(Text& out, std::uint64_t value)
{
    // Twenty digits hold the largest 64-bit value. Digits are collected lowest first and written
    // out backwards; the do loop makes zero come out as "0".
    std::array<char, 20> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += digits[--count];
}

void AppendHexNumber(Text& out, std::uint64_t value)
{
    std::array<char, 16> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = HexDigit(static_cast<unsigned>(value & 0xFu));
        // At least two digits are made, so 5 gives "0x05", while 0x123 stays "0x123".
        value >>= 4;
    } while (value != 0 || count < 2);
    out += "0x";
    while (count > 0)
        out += digits[--count];
}

Text Capitals(std::string_view text)
{
    Text upper(text);
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return upper;
}

// The slot count is a power of two, so m_mask can stand in for a remainder, and at least one and a
// half times room: 100 names get 256 slots. The table never grows, so room must cover every name
// to be inserted; the free slots are what end the probing in Insert.
NameSet::NameSet(std::size_t room)
{
    std::size_t size = 16;
    while (size < room + room / 2)
        size *= 2;
    m_slots.assign(size, Slot{});
    m_names.reserve(room);
    m_mask = size - 1;
}

void NameSet::Prefetch(std::size_t hash) const
{
#if defined(__GNUC__)
    __builtin_prefetch(&m_slots[hash & m_mask]);
#else
    (void)hash;
#endif
}

// Returns false when the name is already there. The low hash bits choose the first slot and the
// high 32 are stored, so most unequal names are told apart without comparing text. A place is the
// index in m_names plus one, leaving 0 to mark a free slot.
bool NameSet::Insert(std::string_view name, std::size_t full)
{
    const auto hash = static_cast<std::uint32_t>(full >> 32);
    std::size_t slot = full & m_mask;
    while (m_slots[slot].place != 0) {
        if (m_slots[slot].hash == hash && m_names[m_slots[slot].place - 1] == name)
            return false;
        slot = (slot + 1) & m_mask;
    }
    m_names.push_back(name);
    m_slots[slot] = {hash, static_cast<std::uint32_t>(m_names.size())};
    return true;
}

LaidTable LayTable(const GlyphTable& glyphs, const ExportOptions& options, ByteOrder defaultOrder,
                   std::initializer_list<std::string_view> reservedSuffixes)
{
    LaidTable table;
    table.order = options.order.value_or(defaultOrder);
    table.invert = options.invert;
    table.bytesPerGlyph = BytesPerGlyph(table.order);
    table.tableName = options.tableName.empty() ? Text(kDefaultTableName) : PortableForm(options.tableName);
    // Leaves 16 characters for the suffixes that are appended to the table name.
    if (table.tableName.size() + 16 > kMaxSymbolLength)
        table.tableName.resize(kMaxSymbolLength - 16);
    // A usable prefix is kept as given; any other goes through PortableForm. Both are held to half
    // the symbol length, so that room remains for the glyph's name.
    const bool prefixFine = !options.prefix.empty() && !(options.prefix[0] >= '0' && options.prefix[0] <= '9') &&
                            std::all_of(options.prefix.begin(), options.prefix.end(), IsSymbolByte) &&
                            options.prefix.size() <= kMaxSymbolLength / 2;
    table.prefix = options.prefix.empty() ? Text(kDefaultGlyphPrefix)
                   : prefixFine           ? options.prefix
                                          : PortableForm(options.prefix).substr(0, kMaxSymbolLength / 2);
    const Text& prefix = table.prefix;

    const std::size_t count = glyphs.size();
    table.bytes.resize(count * table.bytesPerGlyph);
    table.names.resize(count);
    table.madeUpPlace.assign(count, 0);
    // The made-up symbols never move once made (room for all is kept, untouched until used),
    // so the set of names taken holds views of them.
    table.madeUpSymbols.reserve(count);

    // Every glyph symbol starts with the prefix, so the set holds what follows it; a reserved
    // symbol that does not start with the prefix cannot be taken by a glyph.
    std::vector<Text> reserved;
    reserved.reserve(reservedSuffixes.size() * 2 + 1);
    reserved.push_back(table.tableName);
    for (std::string_view suffix : reservedSuffixes) {
        reserved.push_back(table.tableName + Text(suffix));
        reserved.push_back(Capitals(reserved.back()));
    }
    NameSet taken(count + reserved.size());
    for (const Text& name : reserved) {
        // With table name "font" and prefix "fo", the set receives "nt", so a glyph named "nt"
        // cannot take the table's own symbol.
        if (name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            taken.Insert(std::string_view(name).substr(prefix.size()));
    }

    // Whether prefix + name is a portable symbol, without making it.
    const bool keywordsPossible =
        prefix.size() <= 16 && ((prefix[0] >= 'a' && prefix[0] <= 'z') || prefix[0] == '_' || prefix[0] == 'W' || prefix[0] == 'F');
    // The name may start with a digit, because the prefix comes first. The joined text is built
    // only when it could be a keyword.
    auto portable = [&](std::string_view name) {
        if (prefix.size() + name.size() > kMaxSymbolLength || !std::all_of(name.begin(), name.end(), IsSymbolByte))
            return false;
        return !keywordsPossible || prefix.size() + name.size() > 16 || IsPortableSymbol(prefix + Text(name));
    };

    std::vector<std::size_t> hashes(count);
    for (std::size_t i = 0; i < count; ++i) {
        LayBytes(glyphs[i].bytes, table.order, table.invert, table.bytes.data() + i * table.bytesPerGlyph);
        table.names[i] = glyphs[i].name;
        hashes[i] = NameSet::Hash(table.names[i]);
    }
    // Fetches the slots of the first names ahead; the main loop then keeps the same distance. This
    // affects speed only.
    for (std::size_t i = 0; i < std::min(count, NameSet::kPrefetchDistance); ++i)
        taken.Prefetch(hashes[i]);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + NameSet::kPrefetchDistance < count)
            taken.Prefetch(hashes[i + NameSet::kPrefetchDistance]);
        const std::string_view name = table.names[i];
        if (portable(name) && taken.Insert(name, hashes[i]))
            continue;
        // Made in its place among the made-up symbols, where the view the set keeps of it stays.
        Text& symbol = table.madeUpSymbols.emplace_back(prefix + PortableForm(name));
        // Keeps eight characters free for "_" and the number.
        if (symbol.size() > kMaxSymbolLength - 8)
            symbol.resize(kMaxSymbolLength - 8);
        const Text stem = symbol;
        // A second glyph "A" finds its symbol taken and gets the ending "A_2", a third "A_3".
        // Portability is tested first so that a rejected symbol never enters the set. Rewriting
        // symbol in place is sound because the set keeps a view only once Insert succeeds, which
        // ends the loop.
        for (std::size_t n = 2; !IsPortableSymbol(symbol) || !taken.Insert(std::string_view(symbol).substr(prefix.size())); ++n) {
            symbol = stem + "_";
            AppendDecimal(symbol, n);
        }
        // Stored as index plus one; 0 means the glyph goes by its own name.
        table.madeUpPlace[i] = static_cast<std::uint32_t>(table.madeUpSymbols.size());
    }
    return table;
}

}  // namespace pemra
