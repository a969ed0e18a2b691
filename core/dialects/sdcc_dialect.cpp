#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// The C header with the table in the 8051's code memory (__code).
Dialect SdccDialect()
{
    return {"sdcc", "C header for SDCC's 8051 port: the table in __code",
            [](const ExportSource& source, const ExportOptions& options) { return WriteCTable(source, options, CKind::Sdcc); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::C, options, ByteOrder::ColumnLsbTop);
            }, "h"};
}

}  // namespace pemra
