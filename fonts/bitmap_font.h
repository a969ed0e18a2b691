#pragma once

#include "glyph_pattern.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pemra {

// A 5 x 8 font file is a few kilobytes (the misc-fixed 5x8 with 1 400 glyphs packs to 23 kB);
// larger files, packed or unpacked, are refused before the font engine sees a byte of them.
inline constexpr std::uintmax_t kMaxFontFileSize = 4u * 1024u * 1024u;
// The strike whose height is closest to this is the one read.
inline constexpr int kPreferredStrikeHeight = GlyphPattern::kRows;

// Why a font file cannot be used.
enum class FontProblem {
    Unreadable,      // cannot be opened or read, or is not a regular file
    TooLarge,        // over kMaxFontFileSize, packed or unpacked
    NotAFont,        // not a font the engine knows, or a broken one
    NoBitmapStrike,  // a font of outlines only
    NoUnicodeMap,    // its characters cannot be looked up by Unicode code
};

class FontError : public std::runtime_error {
public:
    FontError(FontProblem problem, const std::string& detail);
    FontProblem Problem() const { return m_problem; }

private:
    FontProblem m_problem;
};

// A dot of a character's bitmap, in the columns and rows of the 5 x 8 cell; a cut dot lies
// outside 0..4 or 0..7.
struct CellDot {
    int column = 0;
    int row = 0;
    bool operator==(const CellDot&) const = default;
};

// One character of the font, placed in the 5 x 8 cell.
struct FontGlyph {
    enum class Fit {
        Whole,    // every dot of its bitmap is in the cell
        Clipped,  // some dots fell outside the cell and were cut (cutDots)
        Missing,  // the font has no such character
        Broken,   // the font has it, but its bitmap cannot be read
    };

    Fit fit = Fit::Missing;
    GlyphPattern pattern;
    // The dots that were cut, the first 64 of them, and how many there were in all.
    std::vector<CellDot> cutDots;
    std::size_t cutDotCount = 0;
};

// A BDF, PCF or gzip-packed PCF font read through FreeType. The strike closest to 8 pixels
// high is used, and a character's bitmap is placed by its left bearing and by the strike's
// ascent: dot (r, c) of the bitmap goes to row ascent - bitmap_top + r and column
// bitmap_left + c, so for a font of ascent 7 and descent 1 the baseline is row 6 and its one
// descender row is row 7. A strike of another height is placed the same way, not scaled.
class BitmapFont {
public:
    // Both throw FontError.
    static BitmapFont Open(const std::filesystem::path& file);
    static BitmapFont FromBytes(std::string_view bytes);

    BitmapFont(BitmapFont&&) noexcept;
    BitmapFont& operator=(BitmapFont&&) noexcept;
    ~BitmapFont();

    int StrikeHeight() const;  // in pixels
    int Ascent() const;        // pixels above the baseline
    std::size_t CharacterCount() const;
    // Every character the font holds, in the order of their codes.
    std::u32string Characters() const;
    std::string FamilyName() const;

    FontGlyph Glyph(char32_t character) const;

private:
    struct Face;
    explicit BitmapFont(std::unique_ptr<Face> face);

    std::unique_ptr<Face> m_face;
};

}  // namespace pemra
