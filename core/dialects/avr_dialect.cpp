#include "dialect_rows.h"

#include "source_reader.h"
#include "table_writers.h"

namespace pemra {

// The C header with the table in program memory (PROGMEM, <avr/pgmspace.h>), read with pgm_read_byte.
Dialect AvrDialect()
{
    return {"avr", "C header for AVR (avr-gcc, Arduino): the table in PROGMEM",
            [](const ExportSource& source, const ExportOptions& options) { return WriteCTable(source, options, CKind::Avr); },
            [](std::string_view text, const ReadOptions& options) {
                return ReadTableSource(text, SourceSyntax::C, options, ByteOrder::ColumnLsbTop);
            }, "h"};
}

}  // namespace pemra
