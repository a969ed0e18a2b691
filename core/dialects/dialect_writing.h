#pragma once

#include "byte_layouts.h"
#include "dialect.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pemra {

// What the writers of the dialects share: symbols that every C compiler and PIC assembler
// takes, glyph names in comments, numbers, and the table laid out in its byte layout.

// Letters, digits and "_", not starting with a digit, at most kMaxSymbolLength bytes, and no
// keyword of C or C++: an identifier for every C compiler and a label for every PIC assembler.
inline constexpr std::size_t kMaxSymbolLength = 64;
bool IsPortableSymbol(std::string_view symbol);

// The default table identifier and the default glyph symbol prefix of every dialect.
inline constexpr std::string_view kDefaultTableName = "font";
inline constexpr std::string_view kDefaultGlyphPrefix = "OFFSET_";

// The glyph's name as a comment shows it, and its way back: the name's bytes, except that a
// control byte, "\", a "*" before "/", a "?" after "?" and a space at either end are written
// as "\xHH" (so that no comment of C or assembler ends, or splices a line, inside a name).
// Bytes from 0x80 stay as they are: the file is Windows-1250 text, as the listings are.
Text CommentName(std::string_view name);
void AppendCommentName(Text& out, std::string_view name);
std::optional<Text> NameOfComment(std::string_view comment);
// The word that starts the comment naming a glyph, as the code listing's header has it.
inline constexpr std::string_view kNameCommentWord = "znak ";

void AppendHexByte(Text& out, std::uint8_t byte);  // "0x7E"
void AppendDecimal(Text& out, std::uint64_t value);
void AppendHexNumber(Text& out, std::uint64_t value);  // "0x05", "0x1F4": two digits at least
Text Capitals(std::string_view text);

// A set of texts that live elsewhere (it holds views of them), for checking 100 000 names at a
// time: open addressing in a compact table (a slot is a part of the name's hash and the place
// of the name in the order added, eight bytes), so that each look-up touches little memory and
// nothing is allocated per name.
class NameSet {
public:
    explicit NameSet(std::size_t room);
    // False when the set held the name already.
    bool Insert(std::string_view name) { return Insert(name, Hash(name)); }

    // The same in steps, for a long run of names: their hashes first, and each one's slot
    // asked for from memory a few names ahead of its insertion (a look-up into a table of
    // 100 000 names waits for memory, not for the processor).
    static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
    void Prefetch(std::size_t hash) const;
    bool Insert(std::string_view name, std::size_t hash);
    static constexpr std::size_t kPrefetchDistance = 16;

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t place = 0;  // 0: a free slot; otherwise the name's place in m_names + 1
    };
    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_names;
    std::size_t m_mask = 0;
};

// The glyph table in a dialect's layout and with its symbols.
struct LaidTable {
    ByteOrder order = ByteOrder::ColumnLsbTop;
    bool invert = false;
    std::size_t bytesPerGlyph = 5;
    Text tableName;               // a portable symbol
    Text prefix;                  // a portable start of a symbol
    std::vector<std::uint8_t> bytes;
    // Each glyph's symbol is the prefix and its name, or, when that is not a portable symbol or
    // is taken, a made-up one; only those are kept (madeUpPlace: 0, or the place in
    // madeUpSymbols + 1).
    std::vector<std::string_view> names;  // views of the glyphs' names
    std::vector<std::uint32_t> madeUpPlace;
    std::vector<Text> madeUpSymbols;

    std::size_t GlyphCount() const { return names.size(); }
    std::size_t OffsetOf(std::size_t glyph) const { return glyph * bytesPerGlyph; }
    bool MadeUp(std::size_t glyph) const { return madeUpPlace[glyph] != 0; }
    void AppendSymbol(Text& out, std::size_t glyph) const
    {
        if (madeUpPlace[glyph] != 0) {
            out += madeUpSymbols[madeUpPlace[glyph] - 1];
        } else {
            out += prefix;
            out += names[glyph];
        }
    }
};

// reservedSuffixes: the symbols the dialect writes beside the glyphs', as suffixes of the table
// name ("_read", "_hi"), as they are and in capitals; no glyph symbol takes one of them.
LaidTable LayTable(const GlyphTable& glyphs, const ExportOptions& options, ByteOrder defaultOrder,
                   std::initializer_list<std::string_view> reservedSuffixes);

// A portable form of any text: the bytes that are not letters, digits or "_" written as
// "xHH", a "g" before a leading digit, cut to kMaxSymbolLength; "g" for nothing.
Text PortableForm(std::string_view text);

}  // namespace pemra
