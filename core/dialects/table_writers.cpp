/*
 * Turns a glyph table into source text, either an assembler include for PIC processors or a C
 * header. Both writers take the same path: LayTable gives the bytes, their order, the table's name
 * and the symbols as one LaidTable, then heading comment, symbols and data lines are appended in
 * turn to a single Text. The helpers append to that Text and keep no state of their own. The glyph
 * list and the laid table are read by the same index, so glyph i's name, symbol and bytes must
 * stay in step.
 */
#include "table_writers.h"

#include "byte_layouts.h"
#include "dialect_writing.h"

#include <algorithm>
#include <span>

namespace pemra {

namespace {

// Five bytes a glyph is taken to mean a byte a column, any other size a byte a row. A column's
// eight dots fill the byte, so its top dot is bit 0 or bit 7; a row has five dots, so its left one
// is bit 0 or bit 4. Before any inversion, a lone left dot is 0x10 in RowMsbLeft and 0x01 in
// RowLsbLeft. No line break is added: the caller's text goes on from here.
void AppendLayoutLine(Text& out, std::string_view lead, const LaidTable& table)
{
    out += lead;
    out += "Byte layout ";
    out += ByteOrderName(table.order);
    out += table.invert ? ", inverted" : "";
    out += ": ";
    AppendDecimal(out, table.bytesPerGlyph);
    out += table.bytesPerGlyph == 5 ? " bytes a glyph, one a column, left column first, bit "
                                    : " bytes a glyph, one a row, top row first, the dots in the five low bits, bit ";
    // There is no default: an order added to ByteOrder needs its case here, or the sentence stops
    // after "bit ".
    switch (table.order) {
    case ByteOrder::ColumnLsbTop:
        out += "0 the top dot.";
        break;
    case ByteOrder::ColumnMsbTop:
        out += "7 the top dot.";
        break;
    case ByteOrder::RowMsbLeft:
        out += "4 the left dot.";
        break;
    case ByteOrder::RowLsbLeft:
        out += "0 the left dot.";
        break;
    }
}

void AppendCount(Text& out, const LaidTable& table)
{
    AppendDecimal(out, table.GlyphCount());
    out += table.GlyphCount() == 1 ? " glyph" : " glyphs";
    out += " of 5 x 8 dots, ";
    AppendDecimal(out, table.bytes.size());
    out += " bytes";
}

// The bytes as "0x7E" each, the separator between them, in one append (a table of 100 000
// glyphs writes half a million of them).
void AppendBytes(Text& out, const LaidTable& table, std::size_t first, std::size_t count, std::string_view separator)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Room for two glyphs of the largest size at eight characters a byte: four for "0x7E" and up
    // to four for the separator. Nothing below checks the bound, so a caller must not ask for more
    // than two glyphs at once or pass a longer separator.
    char line[2 * kMaxLaidBytes * 8];
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            separator.copy(line + size, separator.size());
            size += separator.size();
        }
        // The high four bits pick the first digit and the low four the second: 0x7E gives '7',
        // then 'E'.
        const std::uint8_t byte = table.bytes[first + i];
        line[size++] = '0';
        line[size++] = 'x';
        line[size++] = kDigits[byte >> 4];
        line[size++] = kDigits[byte & 0xFu];
    }
    out.append(line, size);
}

// Writes nothing unless the table marks the glyph's symbol as made up. The caller brings the
// comment signs: the assembler writer is already behind a ";" and passes only spaces, while the C
// writer has to open and close a comment of its own.
void AppendMadeUpNote(Text& out, const GlyphTable& glyphs, const LaidTable& table, std::size_t glyph,
                      std::string_view open, std::string_view close)
{
    if (!table.MadeUp(glyph))
        return;
    out += open;
    out += "made up for the name \"";
    out += CommentName(glyphs[glyph].name);
    out += "\"";
    out += close;
}

}  // namespace

// Writes the heading, the EQU symbols, an optional ORG, the reading routine (not for Dt) and then
// the label with its data lines. The symbols are plain offsets from that label, not addresses, so
// they hold wherever the table is placed.
Text WriteAssemblerTable(const ExportSource& source, const ExportOptions& options, AssemblerKind kind)
{
    const GlyphTable& glyphs = source.glyphs;
    // The suffixes listed are the ones this function puts behind the table's name further down; a
    // new one written below belongs in the list as well.
    const LaidTable table = LayTable(glyphs, options, ByteOrder::ColumnLsbTop, {"_read", "_hi", "_glyph_count"});
    const Text& name = table.tableName;
    Text out;
    // An estimate to spare reallocations, not a limit. Six characters a byte is "0x7E" with its ",
    // ".
    out.reserve(200 + table.GlyphCount() * (70 + table.bytesPerGlyph * 6));

    out += "; ";
    out += name;
    out += ": ";
    AppendCount(out, table);
    out += kind == AssemblerKind::Dt         ? ", one DT line a glyph (PIC mid-range).\r\n"
           : kind == AssemblerKind::PicTable ? ", and the routine that reads them (PIC mid-range).\r\n"
                                             : ", and the routine that reads them (PIC18).\r\n";
    AppendLayoutLine(out, "; ", table);
    out += "\r\n; Written by Pemra Editor Znakov; each glyph's symbol is the offset of its first byte.\r\n";
    // A Dt table comes without a routine, so these notes on calling it are left out there.
    if (kind != AssemblerKind::Dt) {
        const Text lines[] = {
            ";",
            "; To read byte N of the table: put N's high byte into the file register " + name + "_hi",
            "; and N's low byte into W, then \"call " + name + "_read\"; the byte comes back in W.",
            "; The including program defines " + name + "_hi (with EQU or cblock) before it includes",
            kind == AssemblerKind::PicTable ? Text("; this file, after its processor's include file.")
                                            : Text("; this file, after its processor's include file, in the access bank."),
            kind == AssemblerKind::PicTable
                ? "; " + name + "_read changes PCLATH and " + name + "_hi. It adds the table's address into\r\n"
                  "; PCLATH:PCL, so that the table reads right wherever it lies, across any 256-word\r\n"
                  "; page, and with more than 256 bytes."
                : "; " + name + "_read changes TBLPTR and TABLAT. It reads the byte with the table pointer\r\n"
                  "; (TBLRD*), so that the table may lie anywhere in program memory.",
            options.address ? Text("; The ORG below places the code; without it the including program would.")
                            : Text("; There is no ORG: the including program places this code where it likes."),
        };
        for (const Text& line : lines) {
            out += line;
            out += "\r\n";
        }
        if (kind == AssemblerKind::Pic18)
            out += "        errorlevel +302\r\n";
    }
    out += "\r\n";
    out += name;
    out += "_glyph_count   EQU   D'";
    AppendDecimal(out, table.GlyphCount());
    out += "'\r\n";
    // Each symbol's value is written in hexadecimal, with the same offset in decimal as a comment
    // behind it.
    for (std::size_t i = 0; i < table.GlyphCount(); ++i) {
        table.AppendSymbol(out, i);
        out += "   EQU   ";
        AppendHexNumber(out, table.OffsetOf(i));
        out += "  ;";
        AppendDecimal(out, table.OffsetOf(i));
        AppendMadeUpNote(out, glyphs, table, i, "  ", "");
        out += "\r\n";
    }
    out += "\r\n";
    // The ORG stands before the routine, so with an address given it is the routine that starts
    // there, and the table follows it. For Dt the table itself starts at the address.
    if (options.address) {
        out += "        ORG ";
        AppendHexNumber(out, *options.address);
        out += "\r\n";
    }
    // The routine, its instructions with the table's name put in for "@".
    struct Instruction {
        std::string_view text;
        std::string_view comment;
    };
    // Works out table + N with no register besides @_hi. The three XORs swap W and @_hi: with W
    // 0x12 and @_hi 0x01, @_hi becomes 0x13, W 0x01, then @_hi 0x12. The carry must be added
    // before the swap, while @_hi still holds N's high byte. PCLATH must be loaded before PCL,
    // because writing PCL makes the jump and takes the upper address bits from PCLATH.
    static constexpr Instruction kMidRange[] = {
        {"addlw   low @", "W: N's low byte + the table's"},
        {"btfsc   STATUS, C", ""},
        {"incf    @_hi, F", "the carry into N's high byte"},
        {"xorwf   @_hi, F", "W and @_hi change places"},
        {"xorwf   @_hi, W", ""},
        {"xorwf   @_hi, F", ""},
        {"addlw   high @", "W: N's high byte + the table's"},
        {"movwf   PCLATH", ""},
        {"movf    @_hi, W", ""},
        {"movwf   PCL", "jumps to the RETLW of byte N"},
    };
    // The order rests on the carry flag, which movwf and movlw leave alone. With low(@) 0xF0 and
    // N's low byte 0x20 the sum is 0x110: TBLPTRL gets 0x10, and the carry survives until addwfc
    // adds it to the high byte. The carry out of that addition is then tested for the upper byte,
    // so no instruction that changes the flag may be put in between.
    static constexpr Instruction kPic18[] = {
        {"addlw   low(@)", "TBLPTR: the table's address + N"},
        {"movwf   TBLPTRL, A", ""},
        {"movlw   high(@)", ""},
        {"addwfc  @_hi, W, A", ""},
        {"movwf   TBLPTRH, A", ""},
        {"movlw   upper(@)", ""},
        {"btfsc   STATUS, C, A", ""},
        {"addlw   1", ""},
        {"movwf   TBLPTRU, A", ""},
        {"tblrd*", "TABLAT: byte N"},
        {"movf    TABLAT, W, A", ""},
        {"return", ""},
    };
    // Replaces every "@" with the table's name, in instructions and comments alike: for a table
    // named font, "low @" becomes "low font". Routine text therefore can't hold a literal "@".
    auto withName = [&name](std::string_view text) {
        Text line;
        for (char c : text) {
            if (c == '@')
                line += name;
            else
                line += c;
        }
        return line;
    };
    if (kind != AssemblerKind::Dt) {
        if (kind == AssemblerKind::Pic18) {
            // gpasm tells of every special register outside bank 0, even one named in the access bank.
            out += "        errorlevel -302       ; the special registers are read in the access bank\r\n";
        }
        out += name;
        out += "_read\r\n";
        // The two arrays differ in length and so in type; as spans they have one type that the
        // conditional can give.
        const std::span<const Instruction> routine =
            kind == AssemblerKind::PicTable ? std::span<const Instruction>(kMidRange) : std::span<const Instruction>(kPic18);
        for (const Instruction& instruction : routine) {
            Text line = "        " + withName(instruction.text);
            if (!instruction.comment.empty()) {
                // Comments line up at column 36, and a longer instruction still gets two spaces
                // before its comment. A line of 24 characters is filled up to 36, one of 40 grows
                // to 42.
                line.resize(std::max<std::size_t>(line.size() + 2, 36), ' ');
                line += "; ";
                line += withName(instruction.comment);
            }
            out += line;
            out += "\r\n";
        }
        if (kind == AssemblerKind::Pic18)
            out += "        errorlevel +302\r\n";
    }
    // The offsets count from this label, so nothing that takes up program memory may come between
    // it and the first data line.
    out += name;
    out += "\r\n";
    const std::size_t size = table.bytesPerGlyph;
    // DT makes one RETLW for each byte, so an odd count does no harm there. Only PIC18 with an odd
    // glyph size has to go the other way.
    if (kind != AssemblerKind::Pic18 || size % 2 == 0) {
        const std::string_view directive = kind == AssemblerKind::Pic18 ? "        DB " : "        DT ";
        for (std::size_t i = 0; i < table.GlyphCount(); ++i) {
            out += directive;
            AppendBytes(out, table, i * size, size, ", ");
            out += "  ; ";
            out += kNameCommentWord;
            AppendCommentName(out, glyphs[i].name);
            out += "\r\n";
        }
    } else {
        // A DB line of an odd number of bytes is padded to a whole word: two glyphs a line.
        out += "        ; Two glyphs a DB line: a line of an odd number of bytes would be padded.\r\n";
        // Two glyphs of five bytes make ten, a whole number of words, so the next line starts
        // where its offset says. With an odd number of glyphs the last one stands alone, and its
        // padding falls behind the table, where it shifts nothing.
        for (std::size_t i = 0; i < table.GlyphCount(); i += 2) {
            const std::size_t count = std::min<std::size_t>(2, table.GlyphCount() - i);
            for (std::size_t k = 0; k < count; ++k) {
                out += "        ; ";
                out += kNameCommentWord;
                AppendCommentName(out, glyphs[i + k].name);
                out += "\r\n";
            }
            out += "        DB ";
            AppendBytes(out, table, i * size, count * size, ", ");
            out += "\r\n";
        }
    }
    return out;
}

// Writes one header: a block comment, the include guard, a define for the counts and for each
// glyph's offset, then the array. The kind changes the default order, the explanation and the
// words around the array, while the row format is shared.
Text WriteCTable(const ExportSource& source, const ExportOptions& options, CKind kind)
{
    const GlyphTable& glyphs = source.glyphs;
    // What follows goes by the order and size that come back in the table, not by the order asked
    // for here. The suffixes are those added to the capitalised name below.
    const LaidTable table = LayTable(glyphs, options,
                                     kind == CKind::Hd44780 ? ByteOrder::RowMsbLeft : ByteOrder::ColumnLsbTop,
                                     {"_H", "_GLYPH_COUNT", "_BYTES_PER_GLYPH"});
    const Text& name = table.tableName;
    const Text upper = Capitals(name);
    Text out;
    out.reserve(400 + table.GlyphCount() * (60 + table.bytesPerGlyph * 6));

    out += "/* ";
    out += name;
    out += ": ";
    AppendCount(out, table);
    switch (kind) {
    case CKind::Plain:
        out += ", for any C99 or C++ compiler.\r\n   (XC8 puts const data into program memory by itself.)\r\n";
        break;
    case CKind::Avr:
        out += ", in the program memory of an AVR.\r\n   Read a byte with pgm_read_byte(&";
        out += name;
        out += "[i]).\r\n";
        break;
    case CKind::Sdcc:
        out += ", in the code memory of an 8051 (SDCC).\r\n";
        break;
    case CKind::Hd44780:
        out += ", as custom characters of an HD44780.\r\n"
               "   Each glyph is eight row bytes, top row first, as the controller's CGRAM takes them.\r\n"
               "   The controller holds eight such characters at once (codes 0 to 7): set the CGRAM\r\n"
               "   address to 8 x code (command 0x40 | 8 x code), then write the glyph's eight bytes.\r\n";
        break;
    }
    AppendLayoutLine(out, "   ", table);
    // This closes the comment opened at the top of the text, so whatever is appended in between
    // must not contain the closing sign itself.
    out += "\r\n   Written by Pemra Editor Znakov; each glyph's symbol is the offset of its first byte. */\r\n";
    out += "#ifndef ";
    out += upper;
    out += "_H\r\n#define ";
    out += upper;
    out += "_H\r\n\r\n#include <stdint.h>\r\n";
    if (kind == CKind::Avr)
        out += "#include <avr/pgmspace.h>\r\n";
    out += "\r\n#define ";
    out += upper;
    out += "_GLYPH_COUNT ";
    AppendDecimal(out, table.GlyphCount());
    out += "\r\n#define ";
    out += upper;
    out += "_BYTES_PER_GLYPH ";
    AppendDecimal(out, table.bytesPerGlyph);
    out += "\r\n\r\n";
    for (std::size_t i = 0; i < table.GlyphCount(); ++i) {
        out += "#define ";
        table.AppendSymbol(out, i);
        out += ' ';
        AppendDecimal(out, table.OffsetOf(i));
        AppendMadeUpNote(out, glyphs, table, i, " /* ", " */");
        out += "\r\n";
    }
    // Being static, the array can be included by several source files without clashing at link
    // time; each of them gets its own copy.
    out += "\r\nstatic ";
    out += kind == CKind::Sdcc ? "__code const uint8_t " : "const uint8_t ";
    out += name;
    out += '[';
    // Standard C has no array of length zero, so an empty table is declared with one element, and
    // the single 0 written further down fills it. The _GLYPH_COUNT define still says 0.
    AppendDecimal(out, std::max<std::size_t>(table.bytes.size(), 1));
    out += kind == CKind::Avr ? "] PROGMEM = {\r\n" : "] = {\r\n";
    for (std::size_t i = 0; i < table.GlyphCount(); ++i) {
        out += "    ";
        // One row a glyph. The comma after the last row stays, as C and C++ allow it in an
        // initialiser.
        AppendBytes(out, table, i * table.bytesPerGlyph, table.bytesPerGlyph, ", ");
        out += ", /* ";
        out += kNameCommentWord;
        AppendCommentName(out, glyphs[i].name);
        out += " */\r\n";
    }
    if (table.GlyphCount() == 0)
        out += "    0 /* no glyphs */\r\n";
    out += "};\r\n\r\n#endif\r\n";
    return out;
}

}  // namespace pemra
