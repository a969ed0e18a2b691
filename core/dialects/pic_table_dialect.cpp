#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// The table as DT lines, its symbols, and <name>_read, which returns byte N (high byte in <name>_hi, low byte in W) by adding the table's address into PCLATH:PCL, so that it reads right across any 256-word page.
Dialect PicTableDialect()
{
    return {"pic-table", "PIC mid-range include: the table, its symbols and font_read for a 16-bit N",
            [](const ExportSource& source, const ExportOptions& options) { return WriteAssemblerTable(source, options, AssemblerKind::PicTable); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::Assembler, options, ByteOrder::ColumnLsbTop);
            }, "inc"};
}

}  // namespace pemra
