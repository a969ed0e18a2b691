#pragma once

#include "dialects/dialect.h"
#include "failure.h"

#include <optional>
#include <string>
#include <vector>

namespace pemra::cli {

// What each subcommand is told by its options, and the subcommand itself. Each returns the
// exit status, or throws Failure.

struct ImportOptions {
    std::string font;
    std::optional<std::string> characters;  // a SPEC; the printable ASCII range when none
    bool wholeFont = false;
    std::optional<std::string> offset;
    bool append = false;
    bool force = false;
    std::string output;
};
Status RunImport(const ImportOptions& options);

struct InfoOptions {
    std::string pair;
    bool json = false;
};
Status RunInfo(const InfoOptions& options);

struct ShowOptions {
    std::string pair;
    std::vector<std::string> names;
};
Status RunShow(const ShowOptions& options);

struct CheckOptions {
    std::string pair;
    std::string processor = "p16f628a";
    double timeLimit = 60;  // seconds
};
Status RunCheck(const CheckOptions& options);

struct ExportCommandOptions {
    std::string pair;
    std::string format;
    std::string output = "-";
    std::optional<std::string> order;
    bool invert = false;
    std::optional<std::string> tableName;
    std::optional<std::string> prefix;
    std::optional<std::string> address;
};
Status RunExport(const ExportCommandOptions& options);
Status RunFormats();

struct ReadCommandOptions {
    std::string source;  // "-" is standard input
    std::string format;
    std::optional<std::string> order;
    bool invert = false;
    std::optional<std::string> firstCharacter;
    bool append = false;
    bool force = false;
    std::string output;
};
Status RunRead(const ReadCommandOptions& options);

// The names --order takes, for the help and the completion.
std::vector<std::string> ByteOrderNames();
// The layout --order names; throws Failure (Usage) for a name that is none of them.
ByteOrder ParseByteOrder(const std::string& text);

// Writes to standard output, or replaces the file whole ("-" is standard output).
void WriteOutput(const std::string& output, std::string_view bytes);

}  // namespace pemra::cli
