/*
 * Holds the one table of dialects, looks rows up in it by name, and collects the glyphs of a
 * parsed listing into the form the dialects write from.
 */
#include "dialect.h"

#include "dialect_rows.h"
#include "listing_dialects.h"

#include <algorithm>

namespace pemra {

GlyphTable GlyphTableOf(const GlyphReader& reader)
{
    GlyphTable glyphs;
    glyphs.reserve(reader.GlyphCount());
    for (const ListingPart& part : reader.Parts()) {
        if (part.glyph)
            glyphs.push_back({part.glyph->name, part.glyph->bytes, part.glyph->offset});
    }
    return glyphs;
}

// The table is built on the first call and kept until the program ends, so pointers from
// FindDialect stay valid.
std::span<const Dialect> Dialects()
{
    // One row a dialect.
    static const Dialect kDialects[] = {
        KodDialect(),
        OffDialect(),
        DtDialect(),
        PicTableDialect(),
        Pic18Dialect(),
        CDialect(),
        AvrDialect(),
        SdccDialect(),
        Hd44780Dialect(),
        BdfDialect(),
    };
    return kDialects;
}

// The name must match exactly, case included; an unknown one gives nullptr.
const Dialect* FindDialect(std::string_view name)
{
    const std::span<const Dialect> dialects = Dialects();
    const auto found = std::find_if(dialects.begin(), dialects.end(),
                                    [name](const Dialect& dialect) { return dialect.name == name; });
    return found == dialects.end() ? nullptr : &*found;
}

}  // namespace pemra
