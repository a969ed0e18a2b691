#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// The bytes as DB lines of whole words (a DB line of an odd count is padded), its symbols, and <name>_read, called as the pic-table's, which reads byte N with TBLRD*.
Dialect Pic18Dialect()
{
    return {"pic18", "PIC18 assembler: the bytes with DB and font_read through the table pointer",
            [](const ExportSource& source, const ExportOptions& options) { return WriteAssemblerTable(source, options, AssemblerKind::Pic18); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::Assembler, options, ByteOrder::ColumnLsbTop);
            }, "inc"};
}

}  // namespace pemra
