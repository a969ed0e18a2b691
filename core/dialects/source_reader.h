#pragma once

#include "dialect.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pemra {

// Reading tables of glyph bytes back from sources: every dialect that holds bytes, and the
// tables found in the wild.
//
// C: every number inside braces is a byte (hex "0x7E", binary "0b01111110", octal "0176",
// decimal "126", with or without a "u"/"U"/"l"/"L" suffix); what lies outside braces
// (declarations, "#define" lines) is passed over.
// Assembler: the operands of "retlw", "DT", "DB", ".db" and ".byte" lines are bytes
// ("0x7E", "H'7E'", "B'01111110'", "D'126'", ".126", "7Eh", "$7E", "'A'"; a bare number is
// hex after retlw/DT/DB, as the PIC assemblers take it unless "radix dec" says otherwise, and
// decimal after .db/.byte); other lines are passed over.
//
// The bytes, in order, are cut into glyphs of the layout's size. A glyph's name comes from a
// comment: "znak NAME" (as the writers and the code listing put it) gives NAME exactly, and a
// comment holding one character (Windows-1250 or UTF-8, bare or in quotes) gives the name
// "Generuj všetky" gives that character. A comment names the first glyph starting on its line,
// or, alone on its line, the next glyph to start. Any other glyph is named after the character
// ReadOptions::firstCharacter + its place in the table.
enum class SourceSyntax { C, Assembler };

// A larger source is refused before it is read.
inline constexpr std::size_t kMaxSourceSize = 32u * 1024u * 1024u;
// As many glyphs as a pair can hold: each takes seven lines of the code listing.
inline constexpr std::size_t kMaxSourceGlyphs = 1'000'000 / 7;

ReadResult ReadTableSource(std::string_view source, SourceSyntax syntax, const ReadOptions& options,
                           ByteOrder defaultOrder);

// What every reader shares: the refusal of binary bytes (a control byte other than tab, line
// and form feed, carriage return), named with its line.
std::optional<ReadProblem> BinaryByteProblem(std::string_view source);

// The name a comment gives a glyph, as above; nothing for any other comment.
std::optional<Text> GlyphNameOfComment(std::string_view comment);

// Glyph names checked for collisions: the problem names the line of the second glyph.
std::optional<ReadProblem> NameCollision(const std::vector<TableGlyph>& glyphs, const std::vector<std::size_t>& lines);

}  // namespace pemra
