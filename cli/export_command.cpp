/*
 * Writes a loaded pair in the format of a chosen dialect, and lists the dialects there are. The
 * option strings are checked and converted before the pair is loaded, so a mistyped option ends in
 * a usage error without a file being read. The dialect's write function then gives the whole
 * result at once, and WriteOutput sends it to standard output or to a file.
 */
#include "commands.h"

#include "dialects/byte_layouts.h"
#include "dialects/dialect.h"
#include "glyph_blocks.h"
#include "pair_input.h"
#include "terminal_text.h"
#include "whole_file.h"
#include "whole_number.h"

#include <cstdio>
#include <optional>
#include <string>

namespace pemra::cli {

namespace {

Text SymbolText(const std::string& option, const std::string& value)
{
    const std::optional<Text> bytes = Cp1250OfUtf8(value);
    if (!bytes || bytes->empty())
        throw Failure(Status::Usage, option + " \"" + value + "\" is empty or has a character Windows-1250 cannot hold");
    return *bytes;
}

}  // namespace

ByteOrder ParseByteOrder(const std::string& text)
{
    if (const std::optional<ByteOrder> order = ByteOrderNamed(text))
        return *order;
    // The names come from kByteOrders through ByteOrderNames, so the message keeps pace with the
    // layouts there are.
    std::string names;
    for (const std::string& name : ByteOrderNames())
        names += (names.empty() ? "" : ", ") + name;
    throw Failure(Status::Usage, "--order \"" + text + "\" is none of " + names);
}

namespace {

ExportOptions DialectOptions(const ExportCommandOptions& options)
{
    // An option that was not given leaves the default of ExportOptions in place.
    ExportOptions mapped;
    if (options.order)
        mapped.order = ParseByteOrder(*options.order);
    mapped.invert = options.invert;
    if (options.tableName)
        mapped.tableName = SymbolText("--name", *options.tableName);
    if (options.prefix)
        mapped.prefix = SymbolText("--prefix", *options.prefix);
    if (options.address) {
        const std::optional<std::int32_t> address = TryParseWholeNumber(*options.address);
        // The sign is checked before the cast below, which would turn -1 into 4294967295.
        if (!address || *address < 0)
            throw Failure(Status::Usage, "--address \"" + *options.address + "\" is not an address (0 or more)");
        mapped.address = static_cast<std::uint32_t>(*address);
    }
    return mapped;
}

}  // namespace

std::vector<std::string> ByteOrderNames()
{
    std::vector<std::string> names;
    for (const ByteOrder order : kByteOrders)
        names.emplace_back(ByteOrderName(order));
    return names;
}

void WriteOutput(const std::string& output, std::string_view bytes)
{
    if (output == "-") {
        // The flush is checked too, because fwrite may only fill the buffer and a full disk then
        // shows up at the flush.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            throw Failure(Status::Finding, "cannot write to standard output");
        return;
    }
    if (output.empty())
        throw Failure(Status::Usage, "an empty file name");
    try {
        ReplaceWholeFile(output, bytes);
    } catch (const FileError& error) {
        FailWithFileError(error, output);
    }
}

Status RunExport(const ExportCommandOptions& options)
{
    const Dialect* dialect = FindDialect(options.format);
    // A dialect may be known and still have no write function, so both are tested before the call
    // below.
    if (!dialect || !dialect->write)
        throw Failure(Status::Usage, "no format \"" + options.format + "\" to write (see pemra-znak formats)");
    const ExportOptions mapped = DialectOptions(options);
    const std::unique_ptr<LoadedPair> pair = LoadPair(options.pair);
    const GlyphReader reader(pair->state.CodeListing());
    const ExportSource source{pair->state.CodeListing(), pair->state.OffsetListing(), GlyphTableOf(reader)};
    WriteOutput(options.output, dialect->write(source, mapped));
    return Status::Done;
}

Status RunFormats()
{
    std::string out;
    for (const Dialect& dialect : Dialects()) {
        std::string name(dialect.name);
        // Pads to column 12, or by two spaces after a longer name: 4 letters give 12 columns, 11
        // letters give 13.
        name.resize(std::max<std::size_t>(name.size() + 2, 12), ' ');
        out += name + std::string(dialect.summary) + (dialect.read ? " (also read)" : "") + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return Status::Done;
}

}  // namespace pemra::cli
