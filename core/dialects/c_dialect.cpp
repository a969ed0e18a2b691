#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// A header with an include guard: the const uint8_t table <name> with the RETLW listing's bytes in its order, a symbol for each glyph's offset and the glyph count.
Dialect CDialect()
{
    return {"c", "C header for any C99 or C++ compiler: a const uint8_t table",
            [](const ExportSource& source, const ExportOptions& options) { return WriteCTable(source, options, CKind::Plain); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::C, options, ByteOrder::ColumnLsbTop);
            }, "h"};
}

}  // namespace pemra
