#pragma once

#include "text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pemra {

// The names "Generuj všetky" gives the characters it takes from a font. Every name is ASCII
// and makes a valid assembler label after "OFFSET_", so it always fits Windows-1250:
//
//   A..Z a..z 0..9 _      the character itself                  A, g, 7, _
//   the other printable   a word in capitals                    SPACE, EXCL, QUOTE, HASH, ...
//   ASCII characters                                            (the table in glyph_names.cpp)
//   a letter with a mark  the letter, "_" and the mark          c_caron, A_acute, o_circumflex,
//   (the letters of                                             u_ring, O_double_acute, L_stroke
//   Windows-1250)
//   anything else         "U" and its code, 4 hex digits or     U20AC (€), U00DF (ß), U2592
//                         more, capitals
//
// Distinct characters get distinct names.
Text GlyphNameFor(char32_t character);

// The character a glyph's name stands for, the other way round: a name of one byte is that
// character (read as Windows-1250), and every name GlyphNameFor gives maps back to its
// character (SPACE, c_caron, U20AC). Any other name stands for no character; so does a name
// with a suffix the run added ("A_2").
std::optional<char32_t> CharacterOfGlyphName(std::string_view name);

// The character a Windows-1250 byte stands for; the five bytes the code page leaves undefined
// stand for the control character of the same number.
char32_t Cp1250Character(unsigned char byte);

// The characters a run takes from a text: each printable one once, in the order of its first
// appearance; control characters are left out.
std::u32string ChosenCharacters(std::u32string_view text);

// The names for a run of characters, unique within the run and none equal to lastGlyphName
// (the glyph generated just before the run, which the editor would refuse to repeat): a name
// already taken gets the first free "_2", "_3", ... added.
std::vector<Text> RunGlyphNames(std::u32string_view characters, std::string_view lastGlyphName);

}  // namespace pemra
