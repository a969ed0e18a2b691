#include "glyph_clipboard.h"

#include "cp1250.h"
#include "glyph_pictures.h"
#include "listing_limits.h"

#include <QImage>
#include <QMimeData>

namespace pemra {

QMimeData* GlyphsMimeData(const Text& blocksText, const std::vector<GlyphContent>& glyphs)
{
    auto* data = new QMimeData;
    data->setText(DecodeCp1250(blocksText));
    std::vector<DisplayCharacter> characters;
    characters.reserve(glyphs.size());
    // A picture of a whole font would be too wide to be of use; the first glyphs show what it is.
    constexpr std::size_t kPictureGlyphs = 256;
    for (std::size_t i = 0; i < glyphs.size() && i < kPictureGlyphs; ++i)
        characters.emplace_back(glyphs[i].bytes);
    if (!characters.empty())
        data->setImageData(RenderDotMatrixText(characters, kClipboardPicturePitch));
    return data;
}

ClipboardGlyphs GlyphsOfMimeData(const QMimeData* data)
{
    ClipboardGlyphs none;
    if (!data || !data->hasText()) {
        none.problem = Text(clipboard_notices::kNoGlyphs);
        return none;
    }
    const QString text = data->text();
    // Checked before converting, so that a huge text costs no copy.
    if (static_cast<std::size_t>(text.size()) > kMaxListingFileSize) {
        none.problem = Text(clipboard_notices::kTooLarge);
        return none;
    }
    const std::optional<Text> bytes = EncodeCp1250(text);
    if (!bytes) {
        // Characters no listing can hold: whatever it is, it is not glyph blocks.
        none.problem = Text(clipboard_notices::kNoGlyphs);
        return none;
    }
    return ReadGlyphBlocksText(*bytes);
}

}  // namespace pemra
