#include "dialect_writing.h"

#include <algorithm>
#include <array>
#include <unordered_set>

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

bool IsPortableSymbol(std::string_view symbol)
{
    if (symbol.empty() || symbol.size() > kMaxSymbolLength || (symbol[0] >= '0' && symbol[0] <= '9'))
        return false;
    if (!std::all_of(symbol.begin(), symbol.end(), IsSymbolByte))
        return false;
    return std::find(std::begin(kKeywords), std::end(kKeywords), symbol) == std::end(kKeywords);
}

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

Text CommentName(std::string_view name)
{
    Text out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const bool escape = byte < 0x20 || byte == 0x7F || byte == '\\' ||
                            (byte == '*' && i + 1 < name.size() && name[i + 1] == '/') ||
                            (byte == '?' && i > 0 && name[i - 1] == '?') ||
                            (byte == ' ' && (i == 0 || i + 1 == name.size()));
        if (escape) {
            out += "\\x";
            out += HexDigit(byte >> 4);
            out += HexDigit(byte & 0xFu);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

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

LaidTable LayTable(const GlyphTable& glyphs, const ExportOptions& options, ByteOrder defaultOrder,
                   std::initializer_list<std::string_view> reservedSuffixes)
{
    LaidTable table;
    table.order = options.order.value_or(defaultOrder);
    table.invert = options.invert;
    table.bytesPerGlyph = BytesPerGlyph(table.order);
    table.tableName = options.tableName.empty() ? Text(kDefaultTableName) : PortableForm(options.tableName);
    if (table.tableName.size() + 16 > kMaxSymbolLength)
        table.tableName.resize(kMaxSymbolLength - 16);
    const Text prefix = options.prefix.empty() ? Text(kDefaultGlyphPrefix)
                        : IsSymbolByte(options.prefix[0]) && !(options.prefix[0] >= '0' && options.prefix[0] <= '9') &&
                                  std::all_of(options.prefix.begin(), options.prefix.end(), IsSymbolByte) &&
                                  options.prefix.size() <= kMaxSymbolLength / 2
                            ? options.prefix
                            : PortableForm(options.prefix).substr(0, kMaxSymbolLength / 2);

    table.bytes.resize(glyphs.size() * table.bytesPerGlyph);
    table.symbols.reserve(glyphs.size());
    table.madeUp.reserve(glyphs.size());
    std::unordered_set<std::string> taken;
    taken.reserve(glyphs.size() * 2 + reservedSuffixes.size() + 1);
    taken.insert(table.tableName);
    Text upperName = table.tableName;
    for (char& c : upperName)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    for (std::string_view suffix : reservedSuffixes) {
        taken.insert(table.tableName + Text(suffix));
        Text upper = upperName + Text(suffix);
        for (char& c : upper)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        taken.insert(upper);
    }

    Text symbol;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        LayBytes(glyphs[i].bytes, table.order, table.invert, table.bytes.data() + i * table.bytesPerGlyph);
        symbol = prefix;
        symbol += glyphs[i].name;
        bool madeUp = false;
        if (!IsPortableSymbol(symbol) || taken.count(symbol) != 0) {
            madeUp = true;
            symbol = prefix + PortableForm(glyphs[i].name);
            if (symbol.size() > kMaxSymbolLength - 8)
                symbol.resize(kMaxSymbolLength - 8);
            if (taken.count(symbol) != 0 || !IsPortableSymbol(symbol)) {
                const Text stem = symbol;
                for (std::size_t n = 2;; ++n) {
                    symbol = stem + "_";
                    AppendDecimal(symbol, n);
                    if (taken.count(symbol) == 0 && IsPortableSymbol(symbol))
                        break;
                }
            }
        }
        taken.insert(symbol);
        table.symbols.push_back(symbol);
        table.madeUp.push_back(madeUp);
    }
    return table;
}

}  // namespace pemra
