#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// Eight row bytes a glyph, the dots in the five low bits with bit 4 the left column, as the controller's CGRAM takes them.
Dialect Hd44780Dialect()
{
    return {"hd44780", "C header of HD44780 custom characters: eight row bytes a glyph",
            [](const ExportSource& source, const ExportOptions& options) { return WriteCTable(source, options, CKind::Hd44780); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::C, options, ByteOrder::RowMsbLeft);
            }, "h"};
}

}  // namespace pemra
