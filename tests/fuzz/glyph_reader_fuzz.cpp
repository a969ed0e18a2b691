// Properties of the glyph reader on any listing: the parts cover every line once, in order; each
// glyph part is exactly what the generator writes for its name, offset and bytes; and after any
// edits the reader that followed them gives what a reader made anew gives.
#include "glyph_blocks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void CheckParts(const pemra::GlyphReader& reader, const pemra::LineList& listing)
{
    std::size_t line = 0;
    std::size_t glyphs = 0;
    for (const pemra::ListingPart& part : reader.Parts()) {
        Check(part.firstLine == line && part.lineCount > 0, "the parts leave out or repeat lines");
        if (part.glyph) {
            ++glyphs;
            const pemra::GeneratedGlyph generated =
                pemra::GenerateListingLines(pemra::PatternOf(part.glyph->bytes), part.glyph->name, part.glyph->offset);
            Check(part.lineCount == 7, "a glyph of another size");
            for (std::size_t i = 0; i < 7; ++i)
                Check(listing.Get(part.firstLine + i) == generated.codeLines[i], "a glyph the generator would not write");
        }
        line += part.lineCount;
    }
    Check(line == listing.Count(), "the parts do not reach the end");
    Check(glyphs == reader.GlyphCount(), "the glyph count is off");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input up to the first NUL is the listing; the bytes after it are edits.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    pemra::LineList listing;
    listing.SetText(std::string_view(input).substr(0, split));
    pemra::GlyphReader reader(listing);
    CheckParts(reader, listing);

    const std::string edits = split == std::string::npos ? std::string() : input.substr(split + 1);
    for (std::size_t i = 0; i + 1 < edits.size(); i += 2) {
        const auto kind = static_cast<unsigned char>(edits[i]) % 5;
        const auto where = static_cast<unsigned char>(edits[i + 1]);
        const std::size_t count = listing.Count();
        if (kind == 0) {
            pemra::GlyphPattern pattern;
            pattern.SetCell(where % pemra::GlyphPattern::kCells, true);
            listing.AppendAll(pemra::GenerateListingLines(pattern, std::string(1, static_cast<char>('A' + where % 26)),
                                                          where).codeLines);
        } else if (kind == 1 && count > 0) {
            listing.RemoveAt(where % count);
        } else if (kind == 2 && count > 1) {
            listing.ReplaceLines(where % count, {pemra::Text(listing.Get((where + 1u) % count))});
        } else if (kind == 3) {
            listing.Insert(count ? where % count : 0, where % 2 ? " " : " ;znak A   offset = 0");
        } else if (kind == 4 && count > 0) {
            listing.RemoveAt(count - 1);
        }
        const pemra::GlyphReader fresh(listing);
        Check(reader.Parts() == fresh.Parts(), "the reader that followed differs from one made anew");
    }
    CheckParts(reader, listing);
    return 0;
}
