/*
 * Carries glyphs to and from plain text: GlyphBlocksText copies the listing lines of chosen glyph
 * parts, and ReadGlyphBlocksText takes such text apart again. Reading puts the text into a
 * temporary LineList, so that ReadGlyphBlock applies the same rules as for a real listing. Both
 * directions are all or nothing: a single part or group of seven lines that is not a glyph block
 * spoils the whole result.
 */
#include "glyph_clipboard_text.h"

#include "listing_generator.h"

#include <algorithm>
#include <string>

namespace pemra {

namespace clipboard_notices {

Text NotAGlyphLine(std::size_t line)
{
    // The literals are split after \x9A and \xFD because a hex escape would swallow a following e
    // or c as another digit.
    return "V schr\xE1nke nie s\xFA len znaky, ako ich p\xED\x9A" "e editor: riadky od " + std::to_string(line) +
           ". netvoria znak (sedem riadkov presne tak\xFD" "ch, ak\xE9 editor p\xED\x9A" "e). Ni\xE8 sa "
           "nevlo\x9Eilo!!!";
}

}  // namespace clipboard_notices

std::optional<Text> GlyphBlocksText(const GlyphReader& reader, std::span<const std::size_t> parts)
{
    std::vector<std::size_t> sorted(parts.begin(), parts.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const LineList& listing = reader.Listing();
    Text text;
    for (const std::size_t part : sorted) {
        if (part >= reader.PartCount() || !reader.Part(part).glyph)
            return std::nullopt;
        const ListingPart& block = reader.Part(part);
        for (std::size_t line = block.firstLine; line < block.EndLine(); ++line) {
            text += listing.Get(line);
            text += "\r\n";
        }
    }
    return text;
}

ClipboardGlyphs ReadGlyphBlocksText(std::string_view text)
{
    ClipboardGlyphs result;
    // Checked before SplitLines, so an oversized text is not copied into lines first.
    if (text.size() > kMaxListingFileSize || CountLines(text) > kMaxListingLines) {
        result.problem = Text(clipboard_notices::kTooLarge);
        return result;
    }
    std::vector<Text> lines = SplitLines(text);
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    std::size_t end = lines.size();
    while (end > first && lines[end - 1].empty())
        --end;
    // The lines as a listing of their own, each with the CR LF the glyph reader asks for.
    LineList listing;
    listing.Assign(std::vector<Text>(std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(first)),
                                     std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(end))),
                   true);
    constexpr std::size_t kBlockLines = GeneratedGlyph::kCodeLineCount;
    result.glyphs.reserve(listing.Count() / kBlockLines);
    // A last group shorter than seven lines fails in ReadGlyphBlock as well.
    for (std::size_t line = 0; line < listing.Count(); line += kBlockLines) {
        std::optional<GlyphBlock> block = ReadGlyphBlock(listing, line);
        if (!block) {
            result.glyphs.clear();
            result.problem = clipboard_notices::NotAGlyphLine(first + line + 1);
            return result;
        }
        result.glyphs.push_back({std::move(block->name), block->bytes});
    }
    if (result.glyphs.empty())
        result.problem = Text(clipboard_notices::kNoGlyphs);
    return result;
}

}  // namespace pemra
