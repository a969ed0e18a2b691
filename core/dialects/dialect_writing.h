#pragma once

#include "byte_layouts.h"
#include "dialect.h"

#include <cstdint>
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
std::optional<Text> NameOfComment(std::string_view comment);
// The word that starts the comment naming a glyph, as the code listing's header has it.
inline constexpr std::string_view kNameCommentWord = "znak ";

void AppendHexByte(Text& out, std::uint8_t byte);  // "0x7E"
void AppendDecimal(Text& out, std::uint64_t value);
void AppendHexNumber(Text& out, std::uint64_t value);  // "0x05", "0x1F4": two digits at least
Text Capitals(std::string_view text);

// The glyph table in a dialect's layout and with its symbols.
struct LaidTable {
    ByteOrder order = ByteOrder::ColumnLsbTop;
    bool invert = false;
    std::size_t bytesPerGlyph = 5;
    Text tableName;               // a portable symbol
    std::vector<std::uint8_t> bytes;
    // One per glyph: its symbol (prefix and name, or a made-up one when that is not a portable
    // symbol or is taken), and whether it was made up.
    std::vector<Text> symbols;
    std::vector<bool> madeUp;
    std::size_t GlyphCount() const { return symbols.size(); }
    std::size_t OffsetOf(std::size_t glyph) const { return glyph * bytesPerGlyph; }
};

// reservedSuffixes: the symbols the dialect writes beside the glyphs', as suffixes of the table
// name ("_read", "_hi"), as they are and in capitals; no glyph symbol takes one of them.
LaidTable LayTable(const GlyphTable& glyphs, const ExportOptions& options, ByteOrder defaultOrder,
                   std::initializer_list<std::string_view> reservedSuffixes);

// A portable form of any text: the bytes that are not letters, digits or "_" written as
// "xHH", a "g" before a leading digit, cut to kMaxSymbolLength; "g" for nothing.
Text PortableForm(std::string_view text);

}  // namespace pemra
