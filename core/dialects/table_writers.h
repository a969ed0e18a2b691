#pragma once

#include "dialect.h"

namespace pemra {

// The writers the dialects of one family share: the PIC assembler dialects and the C dialects.
enum class AssemblerKind {
    Dt,        // PIC mid-range: DT lines and EQU symbols
    PicTable,  // PIC mid-range include: the table, its symbols and its reading routine
    Pic18,     // PIC18: DB lines, the symbols and a reading routine with the table pointer
};
Text WriteAssemblerTable(const ExportSource& source, const ExportOptions& options, AssemblerKind kind);

enum class CKind {
    Plain,    // any C99 or C++ compiler
    Avr,      // avr-gcc: PROGMEM, read with pgm_read_byte
    Sdcc,     // SDCC's 8051 port: __code
    Hd44780,  // the custom characters of an HD44780, eight row bytes each
};
Text WriteCTable(const ExportSource& source, const ExportOptions& options, CKind kind);

}  // namespace pemra
