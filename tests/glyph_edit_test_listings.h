#pragma once

// Small pairs for the glyph edit tests: glyphs named by words, each with bytes of its own,
// generated as the editor generates them, with lines that are not glyphs between runs.
#include "glyph_blocks.h"
#include "glyph_edits.h"
#include "listing_generator.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace pemra::test {

// Five bytes that differ from glyph to glyph: the drawing of a glyph called `source`.
inline GlyphBytes BytesFor(const std::string& source)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : source)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    GlyphBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(hash >> (i * 5));
    return bytes;
}

// "A B X=A": the glyphs A and B, and X drawn as A.
inline std::vector<GlyphContent> Glyphs(const std::string& words)
{
    std::vector<GlyphContent> glyphs;
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        glyphs.push_back({name, BytesFor(equals == std::string::npos ? name : word.substr(equals + 1))});
    }
    return glyphs;
}

// A piece of a pair: glyphs generated from an offset on, or lines that are not a glyph.
struct Piece {
    std::string glyphs;
    std::int32_t start = 0;
    std::vector<std::string> otherLines;
};

inline Piece Numbered(const std::string& glyphs, std::int32_t start)
{
    return {glyphs, start, {}};
}
inline Piece Gap(std::vector<std::string> lines)
{
    return {"", 0, std::move(lines)};
}

struct PairLines {
    std::vector<std::string> code;
    std::vector<std::string> offsets;
};

// What generating the pieces from nothing writes: each run as "Generuj" after its offset was typed.
inline PairLines Generated(const std::vector<Piece>& pieces)
{
    PairLines pair;
    for (const Piece& piece : pieces) {
        std::int32_t offset = piece.start;
        for (const GlyphContent& glyph : Glyphs(piece.glyphs)) {
            GeneratedGlyph lines = GenerateListingLines(PatternOf(glyph.bytes), glyph.name, offset);
            pair.code.insert(pair.code.end(), lines.codeLines.begin(), lines.codeLines.end());
            pair.offsets.push_back(lines.offsetLine);
            offset = lines.nextOffset;
        }
        pair.code.insert(pair.code.end(), piece.otherLines.begin(), piece.otherLines.end());
    }
    return pair;
}

inline std::string TextOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Both listings, with the glyph reader over the code listing.
struct Pair {
    LineList code;
    LineList offsets;
    GlyphReader reader{code};

    explicit Pair(const std::vector<Piece>& pieces)
    {
        const PairLines lines = Generated(pieces);
        code.SetText(TextOf(lines.code));
        offsets.SetText(TextOf(lines.offsets));
    }
};

}  // namespace pemra::test
