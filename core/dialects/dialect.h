#pragma once

#include "glyph_blocks.h"
#include "line_list.h"
#include "text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pemra {

// A glyph of the table as every dialect sees it: its name (Windows-1250 bytes), its five column
// bytes in the listing's own layout (bit 0 the top dot) and its offset in the table. Not named
// FontGlyph: fonts/bitmap_font.h has a class of that name, and two classes of one name in one
// program (the command line links both) break the program's inline functions.
struct TableGlyph {
    Text name;
    GlyphBytes bytes{};
    std::int32_t offset = 0;

    friend bool operator==(const TableGlyph&, const TableGlyph&) = default;
};
using GlyphTable = std::vector<TableGlyph>;

// The glyph blocks of a code listing, in listing order; lines that are not glyph blocks are
// left out.
GlyphTable GlyphTableOf(const GlyphReader& reader);

// What a dialect writes from: the pair's two listings as they are, and their glyphs.
struct ExportSource {
    const LineList& codeListing;
    const LineList& offsetListing;
    GlyphTable glyphs;
};

// How the bytes of a dialect that holds bytes are laid out, and what its symbols are called.
enum class ByteOrder { ColumnLsbTop, ColumnMsbTop, RowMsbLeft, RowLsbLeft };
struct ExportOptions {
    std::optional<ByteOrder> order;  // nothing: the dialect's own default
    bool invert = false;
    Text tableName;                  // empty: the dialect's default ("font")
    Text prefix;                     // empty: the dialect's default glyph symbol prefix
    std::optional<std::uint32_t> address;  // an ORG, where the dialect can place one
};

// A source read back: its glyphs, or the first thing it could not read, with its line (from 1).
struct ReadProblem {
    std::size_t line = 0;
    std::string message;
};
struct ReadOptions {
    std::optional<ByteOrder> order;
    bool invert = false;
    char32_t firstCharacter = U' ';  // the character of the first glyph whose name no comment gives
};
struct ReadResult {
    std::vector<TableGlyph> glyphs;  // names and drawings; offsets as read, or 0
    std::optional<ReadProblem> problem;
};

// One dialect: its name on the command line and in the export dialog, a line saying what it
// is, and its writer and reader (a dialect that cannot be read back has no reader).
struct Dialect {
    std::string_view name;
    std::string_view summary;
    std::function<Text(const ExportSource&, const ExportOptions&)> write;
    std::function<ReadResult(std::string_view, const ReadOptions&)> read;
    // What a file of this dialect's text is called after its name, without the dot ("inc", "h").
    std::string_view fileEnding;
};

// Every dialect, in the order they are offered.
std::span<const Dialect> Dialects();
const Dialect* FindDialect(std::string_view name);

}  // namespace pemra
