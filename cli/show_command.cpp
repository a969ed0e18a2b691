/*
 * Prints glyphs of a pair as text pictures, each under a line with its name, offset and line
 * number. Requested names are turned into Windows-1250 before the pair is loaded, so that they
 * compare byte for byte with the listing's names. Glyphs come out in listing order, not in the
 * order asked for, and names without a glyph are reported afterwards.
 */
#include "commands.h"

#include "glyph_blocks.h"
#include "pair_input.h"
#include "terminal_text.h"

#include <cstdio>
#include <string>

namespace pemra::cli {

namespace {

// The picture as the grid shows it: eight rows of five dots, "#" on and "." off.
std::string Picture(const GlyphBlock& glyph)
{
    const GlyphPattern pattern = PatternOf(glyph.bytes);
    std::string picture;
    for (int row = 0; row < GlyphPattern::kRows; ++row) {
        // Cells are numbered down the columns, while the text is built along the rows: row 2 of
        // column 3 is cell 3 * 8 + 2 = 26.
        for (int column = 0; column < GlyphPattern::kColumns; ++column)
            picture += pattern.Cell(column * GlyphPattern::kRows + row) ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

}  // namespace

Status RunShow(const ShowOptions& options)
{
    std::vector<Text> wanted;
    for (const std::string& name : options.names) {
        const std::optional<Text> bytes = Cp1250OfUtf8(name);
        if (!bytes)
            throw Failure(Status::Usage, "the name \"" + name + "\" has a character Windows-1250 cannot hold");
        wanted.push_back(*bytes);
    }
    std::vector<bool> found(wanted.size(), false);

    const std::unique_ptr<LoadedPair> pair = LoadPair(options.pair);
    const GlyphReader reader(pair->state.CodeListing());
    std::string out;
    bool first = true;
    for (const ListingPart& part : reader.Parts()) {
        if (!part.glyph)
            continue;
        bool shown = wanted.empty();
        // The loop does not stop at a match, so a name given twice is marked found in both places.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (wanted[i] == part.glyph->name) {
                found[i] = true;
                shown = true;
            }
        }
        if (!shown)
            continue;
        if (!first)
            out += '\n';
        first = false;
        out += Shown(part.glyph->name) + "  offset " + std::to_string(part.glyph->offset) + "  line " +
               std::to_string(part.firstLine + 1) + "\n" + Picture(*part.glyph);
    }
    // Written and flushed before the errors, so the pictures come first when both go to one
    // terminal.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    Status status = Status::Done;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!found[i]) {
            PrintError("no glyph named \"" + options.names[i] + "\"", pair->codeFile);
            status = Status::Finding;
        }
    }
    return status;
}

}  // namespace pemra::cli
