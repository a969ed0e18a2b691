// Reading a font from arbitrary bytes: no crash, no hang, and every character the reader gives
// keeps its promises (a whole glyph cut nothing, a clipped one lists its cut dots outside the
// cell, a missing or broken one has no dots). Read from memory, so no file is left behind.
#include "bitmap_font.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool InCell(const pemra::CellDot& dot)
{
    return dot.column >= 0 && dot.column < pemra::GlyphPattern::kColumns && dot.row >= 0 &&
           dot.row < pemra::GlyphPattern::kRows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const pemra::BitmapFont font = pemra::BitmapFont::FromBytes(bytes);
        (void)font.FamilyName();
        std::u32string characters;
        for (char32_t c = 0x20; c < 0x7F; ++c)
            characters += c;
        characters += U"áčžŽ€\u2592\uFFFD\U0010FFFF";
        characters += static_cast<char32_t>(0xFFFFFFFFu);
        for (const char32_t c : characters) {
            const pemra::FontGlyph glyph = font.Glyph(c);
            bool anyDot = false;
            for (int cell = 0; cell < pemra::GlyphPattern::kCells; ++cell)
                anyDot = anyDot || glyph.pattern.Cell(cell);
            switch (glyph.fit) {
            case pemra::FontGlyph::Fit::Whole:
                Check(glyph.cutDotCount == 0 && glyph.cutDots.empty(), "a whole glyph lists cut dots");
                break;
            case pemra::FontGlyph::Fit::Clipped:
                Check(glyph.cutDotCount > 0, "a clipped glyph cut nothing");
                Check(glyph.cutDots.size() == std::min<std::size_t>(glyph.cutDotCount, 64), "cut dots miscounted");
                for (const pemra::CellDot& dot : glyph.cutDots)
                    Check(!InCell(dot), "a cut dot lies inside the cell");
                break;
            case pemra::FontGlyph::Fit::Missing:
            case pemra::FontGlyph::Fit::Broken:
                Check(!anyDot && glyph.cutDotCount == 0, "an unusable glyph has dots");
                break;
            }
        }
    } catch (const pemra::FontError&) {
        // Refused with a reason: what the dialog shows.
    }
    return 0;
}
