#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// One DT line a glyph, with its name in a comment, after the same OFFSET_<name> EQU symbols as the offset listing's: gpasm assembles the DT lines to the same RETLW words as the code listing's.
Dialect DtDialect()
{
    return {"dt", "PIC mid-range assembler: a DT line a glyph and OFFSET_ EQU symbols",
            [](const ExportSource& source, const ExportOptions& options) { return WriteAssemblerTable(source, options, AssemblerKind::Dt); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::Assembler, options, ByteOrder::ColumnLsbTop);
            }, "inc"};
}

}  // namespace pemra
