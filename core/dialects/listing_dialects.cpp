/*
 * Hands out the text of a listing that the source already holds, with no use of the export
 * options; a null stands where other dialects give a reader.
 */
#include "listing_dialects.h"

namespace pemra {

Dialect KodDialect()
{
    return {"kod", "the code listing (RETLW table), as the editor saves it",
            [](const ExportSource& source, const ExportOptions&) { return source.codeListing.GetText(); }, nullptr, "kod"};
}

Dialect OffDialect()
{
    return {"off", "the offset listing (EQU symbols), as the editor saves it",
            [](const ExportSource& source, const ExportOptions&) { return source.offsetListing.GetText(); },
            nullptr, "kod.off"};
}

}  // namespace pemra
