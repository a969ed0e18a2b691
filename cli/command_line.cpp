/*
 * Turns the command line into a call of one command and its outcome into the exit status.
 * RunCommandLine builds a CLI11 parser, whose options write straight into the fields of one
 * Commands object while parsing; Run then finds which subcommand was given and hands its options
 * to the matching function. Usage errors are reported on one line through UsageError, and
 * exceptions from a command are caught at the end and turned into a printed error and a status.
 * The Commands object must therefore outlive both the parsing and the run.
 */
#include "command_line.h"

#include "commands.h"
#include "listing_files.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <new>
#include <string_view>

namespace pemra::cli {

namespace {

// Used as the footer of the program's help and of each command's help.
constexpr char kExitStatuses[] =
    "Exit status: 0 done; 1 a finding (info, check) or refused input; 2 a usage error;\n"
    "3 gpasm missing, failing or out of time.\n";

// The commands that run on their own; "help" names the others, so it needs them all.
constexpr std::string_view kCommandNames[] = {"import", "info", "show", "check", "export", "read", "formats"};

// One line, as compilers give it: what is wrong, and where to look.
int UsageError(const std::string& message)
{
    // CLI11's messages may span several lines, so line feeds become spaces to keep the report on
    // one.
    std::string line = message;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    // Standard output is flushed first, so that text already printed there comes before the error.
    std::fflush(stdout);
    std::fprintf(stderr, "pemra-znak: %s; see pemra-znak --help\n", line.c_str());
    return static_cast<int>(Status::Usage);
}

// The targets of the parser's options. CLI11 keeps references to these fields, so the object must
// stay in place until parsing is done. A field whose option is not given keeps its initial value.
struct Commands {
    ImportOptions import;
    InfoOptions info;
    ShowOptions show;
    CheckOptions check;
    ExportCommandOptions exportTo;
    ReadCommandOptions read;
    std::string helpTopic;
};

// Each Add function declares one subcommand and binds its options to the given struct; nothing
// runs here. The name given to add_subcommand must match the one in kCommandNames and the one Run
// compares.
void AddImport(CLI::App& app, ImportOptions& options)
{
    CLI::App* import = app.add_subcommand("import", "Generate glyphs from a BDF/PCF/PCF.gz font into a pair, as the "
                                                    "window's \"Generuj všetky\" does");
    import->add_option("FONT", options.font, "the font file (- reads it from standard input)")->required();
    import->add_option("--chars", options.characters,
                       "the characters: ranges and characters as in 0-9A-F, 32-126, U+0100-U+017F, parts "
                       "separated by commas (default: the printable ASCII range, 32-126)");
    import->add_flag("--all", options.wholeFont, "every character the font holds");
    import->add_option("--offset", options.offset, "the table offset of the first glyph (default 0, or the pair's "
                                                   "running offset with --append)");
    import->add_flag("--append", options.append, "add to the existing pair, continuing its running offset");
    import->add_flag("--force", options.force, "replace an existing pair");
    import->add_option("-o,--output", options.output, "the pair's code file; the offset file is its name with .off")
        ->required();
}

void AddInfo(CLI::App& app, InfoOptions& options)
{
    CLI::App* info = app.add_subcommand("info", "Count a pair's glyphs, gaps, bytes and offset, and list its problems "
                                                "(exit status 1 when there are any)");
    // A positional argument: a name without leading dashes. Being required, its absence is a parse
    // error, and so a usage error, before any command starts.
    info->add_option("PAIR", options.pair, "the pair's code file (.kod)")->required();
    info->add_flag("--json", options.json, "print one JSON object");
}

void AddShow(CLI::App& app, ShowOptions& options)
{
    CLI::App* show = app.add_subcommand("show", "Draw glyphs of a pair as 5 x 8 pictures of # and .");
    show->add_option("PAIR", options.pair, "the pair's code file (.kod)")->required();
    // Not required, so the pair alone is enough.
    show->add_option("NAME", options.names, "the glyphs to show (default: all)");
}

void AddCheck(CLI::App& app, CheckOptions& options)
{
    CLI::App* check = app.add_subcommand("check", "Assemble a pair with gpasm, its table placed within one 256-word "
                                                  "page, and map each message to its glyph");
    check->add_option("PAIR", options.pair, "the pair's code file (.kod)")->required();
    // capture_default_str puts the field's present value into the help as the default, so the help
    // follows the initial values in CheckOptions. The name is not checked against gpasm's list
    // here; RunCheck does that.
    check->add_option("--processor", options.processor, "a mid-range PIC gpasm knows (gpasm -l14)")->capture_default_str();
    check->add_option("--time-limit", options.timeLimit, "seconds gpasm may take")->capture_default_str();
}

void AddExport(CLI::App& app, ExportCommandOptions& options)
{
    CLI::App* exportTo = app.add_subcommand("export", "Write a pair in one of the formats (see pemra-znak formats)");
    exportTo->add_option("PAIR", options.pair, "the pair's code file (.kod)")->required();
    exportTo->add_option("--format", options.format, "the format's name")->required();
    // Unlike in import and read, the output is not required: without the option the field's
    // initial value stands, and the help shows it.
    exportTo->add_option("-o,--output", options.output, "the file to write, replaced whole (- is standard output)")
        ->capture_default_str();
    exportTo->add_option("--order", options.order, "the bytes' layout: col-lsb-top, col-msb-top, "
                                                   "row-msb-left or row-lsb-left (default: the format's own)");
    exportTo->add_flag("--invert", options.invert, "dots on become off and off on");
    exportTo->add_option("--name", options.tableName, "the table's symbol (default: the format's)");
    exportTo->add_option("--prefix", options.prefix, "the glyph symbols' prefix (default: the format's)");
    exportTo->add_option("--address", options.address, "where the table goes, where the format places one");
}

void AddRead(CLI::App& app, ReadCommandOptions& options)
{
    CLI::App* read = app.add_subcommand("read", "Read the glyphs of a source in one of the formats into a pair, as "
                                                "the window's \"Pridať zo zdrojového kódu\" does");
    read->add_option("SOURCE", options.source, "the source file (- reads it from standard input)")->required();
    read->add_option("--format", options.format, "the format's name (see pemra-znak formats)")->required();
    read->add_option("--order", options.order, "the bytes' layout: col-lsb-top, col-msb-top, "
                                               "row-msb-left or row-lsb-left (default: the format's own)");
    read->add_flag("--invert", options.invert, "dots on become off and off on");
    // Taken as given here, with no check by the parser; the value is passed on to RunRead in the
    // options.
    read->add_option("--first-char", options.firstCharacter,
                     "the character of the first glyph no comment names, or its code (default 32, the space); "
                     "the next glyphs count on from it");
    read->add_flag("--append", options.append, "add to the existing pair, continuing its running offset");
    read->add_flag("--force", options.force, "replace an existing pair");
    read->add_option("-o,--output", options.output, "the pair's code file; the offset file is its name with .off")
        ->required();
}

// Calls the function of the parsed subcommand and returns its status as the exit status.
// Exceptions pass through to RunCommandLine.
int Run(CLI::App& app, Commands& commands)
{
    CLI::App* chosen = nullptr;
    // Without an argument, get_subcommands gives the subcommands found while parsing.
    // require_subcommand(1) leaves exactly one, so the loop picks it, and chosen is not null
    // below.
    for (CLI::App* command : app.get_subcommands())
        chosen = command;
    const std::string name = chosen->get_name();
    Status status = Status::Done;
    if (name == "import")
        status = RunImport(commands.import);
    else if (name == "info")
        status = RunInfo(commands.info);
    else if (name == "show")
        status = RunShow(commands.show);
    else if (name == "check")
        status = RunCheck(commands.check);
    else if (name == "export")
        status = RunExport(commands.exportTo);
    else if (name == "read")
        status = RunRead(commands.read);
    else if (name == "formats")
        status = RunFormats();
    else if (name == "help") {
        // "help" alone prints the help of the whole program, "help info" that of info.
        if (commands.helpTopic.empty()) {
            std::cout << app.help();
        } else {
            CLI::App* topic = nullptr;
            try {
                // CLI11 throws for an unknown name. The exception is swallowed and topic stays
                // null, so the test below reports it the same way as a request for help on "help"
                // itself.
                topic = app.get_subcommand(commands.helpTopic);
            } catch (const CLI::OptionNotFound&) {
            }
            if (!topic || topic->get_name() == "help")
                return UsageError("no command \"" + commands.helpTopic + "\"");
            std::cout << topic->help();
        }
    }
    return static_cast<int>(status);
}

}  // namespace

// Sets up the parser, parses and runs, and gives back the process's exit status. The commands must
// be added before the footers are set and before parsing.
int RunCommandLine(int argc, char** argv)
{
    CLI::App app("Pemra Editor Znakov on the command line: makes, reads, checks and shows the listing pairs "
                 "(font.kod and font.kod.off) of 5 x 8 dot-matrix glyphs for PIC assembler.",
                 "pemra-znak");
    app.set_version_flag("--version", "pemra-znak " PEMRA_VERSION);
    app.footer(kExitStatuses);
    // Exactly one subcommand must be given; Run relies on it.
    app.require_subcommand(1);
    Commands commands;
    // A run of one command needs only that command's parser: setting up all of them costs
    // more than the command itself takes to start. The help, an unknown word, and anything
    // but a command first get them all.
    const std::string_view first = argc > 1 ? argv[1] : "";
    // "pemra-znak info font.kod" sets up info alone. "--help", "help info", a misspelt "inof" or
    // no argument at all match no name here and set up everything.
    const bool one = std::find(std::begin(kCommandNames), std::end(kCommandNames), first) != std::end(kCommandNames);
    // Holds for every name when all the commands are needed, otherwise just for the one typed.
    const auto wanted = [&](std::string_view name) { return !one || name == first; };
    if (wanted("import"))
        AddImport(app, commands.import);
    if (wanted("info"))
        AddInfo(app, commands.info);
    if (wanted("show"))
        AddShow(app, commands.show);
    if (wanted("check"))
        AddCheck(app, commands.check);
    if (wanted("export"))
        AddExport(app, commands.exportTo);
    if (wanted("read"))
        AddRead(app, commands.read);
    if (wanted("formats"))
        app.add_subcommand("formats", "List the formats export writes and read reads");
    // "help" is left out of kCommandNames, so typing it makes one false and this line adds it
    // along with all the commands it can describe.
    if (!one)
        app.add_subcommand("help", "Show the help of a command")->add_option("COMMAND", commands.helpTopic, "a command");
    // The empty filter asks for all the subcommands that were added; the call without an argument
    // would give none before parsing.
    for (CLI::App* command : app.get_subcommands({}))
        command->footer(kExitStatuses);

    try {
        // Fills the fields of commands. CLI11 also uses exceptions to ask for the help or version
        // text, so the first three handlers are no errors: app.exit prints the text and returns 0.
        // They must stand before ParseError, their base class, which would otherwise catch them.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& call) {
        return app.exit(call);
    } catch (const CLI::CallForAllHelp& call) {
        return app.exit(call);
    } catch (const CLI::CallForVersion& call) {
        return app.exit(call);
    } catch (const CLI::ParseError& error) {
        // CLI11 calls a word that names no command a missing command.
        if (argc > 1 && argv[1][0] != '-' && app.get_subcommands([&](CLI::App* command) {
                // The filter looks through all the subcommands added, parsed or not. For "inof" it
                // finds none, and the message names that word; for a known command with a missing
                // option it finds one, and CLI11's own message is used below.
                return command->get_name() == argv[1];
            }).empty())
            return UsageError(std::string("no command \"") + argv[1] + "\"");
        return UsageError(error.what());
    }

    try {
        // From here on the command line itself was well formed. What goes wrong now is reported by
        // the handlers below, the particular types before std::exception, which would also catch
        // std::bad_alloc.
        return Run(app, commands);
    } catch (const Failure& failure) {
        // A Failure brings its own status, and the file and line it concerns, so a missing gpasm
        // and a refused input end with different exit statuses.
        PrintError(failure.what(), failure.File(), failure.Line());
        return static_cast<int>(failure.GetStatus());
    } catch (const FileError& error) {
        PrintError(error.what());
        return static_cast<int>(Status::Finding);
    } catch (const std::bad_alloc&) {
        PrintError("out of memory");
        return static_cast<int>(Status::Finding);
    } catch (const std::exception& error) {
        // Other standard exceptions, such as those of the filesystem library, end as a printed
        // error and not as an abnormal end of the program.
        PrintError(error.what());
        return static_cast<int>(Status::Finding);
    }
}

}  // namespace pemra::cli
