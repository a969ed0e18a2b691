/*
 * Runs a listing pair through gpasm and reports what it says in terms of the user's own files and
 * glyphs. RunCheck loads the pair, checks the processor against gpasm's own list, then writes both
 * listings and a wrapper program into a private folder and assembles them there. The messages come
 * back with the private file names, which are mapped to glyphs and swapped for the user's paths.
 * Trouble that prevents a verdict leaves as a Failure with its Status; a pair that gpasm rejects
 * ends with Status::Finding.
 */
#include "commands.h"

#include "assembler_check.h"
#include "listing_tally.h"
#include "pair_input.h"
#include "file_descriptor.h"
#include "program_run.h"
#include "terminal_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace pemra::cli {

namespace {

namespace fs = std::filesystem;

// The names the files get in the private folder, as the window's check names them.
constexpr char kCodeFile[] = "znaky.kod";
// These names are written to disk, passed to WrapperProgram and compared with the file names in
// gpasm's messages, so all three uses must share one constant.
constexpr char kOffsetFile[] = "znaky.kod.off";
constexpr char kProgramFile[] = "kontrola.asm";
constexpr std::size_t kMaxMessages = 500;
// 1 << 20 is 1 048 576. Output beyond this limit sets outputCut, which leads to a warning after
// the messages.
constexpr std::size_t kMaxOutput = 1 << 20;

[[noreturn]] void GpasmMissing()
{
    throw Failure(Status::OutsideTool, "gpasm is not installed (it comes with gputils: apt install gputils)");
}

// "PIC16F628A", "16f628a" and "p16f628a" all name gpasm's "p16f628a".
std::string ProcessorName(std::string name)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The name is lower case by now: "pic16f628a" loses three letters and becomes "p16f628a",
    // "16f628a" gains a "p", and "p16f628a" matches neither branch and stays. The empty test
    // guards name[0].
    if (name.rfind("pic", 0) == 0)
        name = "p" + name.substr(3);
    else if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
        name = "p" + name;
    return name;
}

// Creates the file with access for its owner alone. O_EXCL makes an existing file an error instead
// of overwriting it. Any failure is thrown as a Failure that names the file.
void WriteNewFile(const fs::path& file, std::string_view content)
{
    FileDescriptor fd(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    int error = fd.Valid() ? fd.WriteAll(content) : errno;
    // Close runs whether or not the write succeeded, but its error counts only when there was none
    // before, so the first cause is the one reported.
    if (const int closed = fd.Close(); error == 0)
        error = closed;
    if (error != 0)
        throw Failure(Status::Finding, "cannot write the check's files: " + std::string(std::strerror(error)),
                      file.string());
}

// Returns the end of the assembler's listing, or an empty string when the file cannot be opened.
std::string ProgramWordsTail(const fs::path& listing)
{
    std::ifstream file(listing, std::ios::binary);
    if (!file)
        return {};
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // At most 4096 bytes are read: a file of 10 000 bytes is read from 5904, one of 3000 from its
    // start, as max keeps the position from going negative.
    file.seekg(std::max<std::streamoff>(0, size - 4096));
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

Status RunCheck(const CheckOptions& options)
{
    // Written as a negated comparison so that a NaN is refused too: NaN > 0 is false.
    if (!(options.timeLimit > 0) || options.timeLimit > 86400)
        throw Failure(Status::Usage, "--time-limit must be more than 0 and at most 86400 seconds");
    const std::unique_ptr<LoadedPair> pair = LoadPair(options.pair);
    const fs::path gpasm = FindOnPath("gpasm");
    if (gpasm.empty())
        GpasmMissing();
    // Seconds become whole milliseconds, the rest cut off: 1.5 gives 1500.
    const auto limit = std::chrono::milliseconds(static_cast<long long>(options.timeLimit * 1000));

    // The processor must be one of the mid-range cores gpasm knows, as the window offers them.
    const std::string processor = ProcessorName(options.processor);
    {
        // Listing the processors gets ten seconds at most, or the user's limit if that is shorter:
        // a limit of 3 s gives 3 s here, one of 60 s gives 10 s.
        const ProgramRun list = RunProgram(gpasm, {"-l14"}, fs::temp_directory_path(), std::min(limit, std::chrono::milliseconds(10000)), kMaxOutput);
        if (list.end == ProgramRun::End::FailedToStart)
            throw Failure(Status::OutsideTool, "gpasm cannot be started: " + list.error, gpasm.string());
        if (list.end != ProgramRun::End::Finished || list.exitCode != 0)
            throw Failure(Status::OutsideTool, "gpasm -l14 failed, so the processors it knows are not known", gpasm.string());
        const std::vector<Text> known = ParseProcessorList(list.output);
        if (std::find(known.begin(), known.end(), processor) == known.end())
            throw Failure(Status::Usage, "gpasm knows no mid-range processor \"" + options.processor +
                                             "\" (gpasm -l14 lists them)");
    }

    // The table's size is the number of code lines from which DataLineOffset can read an offset;
    // other lines are not counted.
    std::size_t dataLines = 0;
    for (std::size_t i = 0; i < pair->state.CodeListing().Count(); ++i)
        dataLines += DataLineOffset(pair->state.CodeListing().Get(i)).has_value() ? 1 : 0;
    const TableLayout layout = PlaceTable(dataLines);
    const GlyphBlocks glyphs = GlyphBlocks::Read(pair->state.CodeListing());

    // An optional lets the folder be made inside the try and still live to the end of the
    // function, where the assembler's listing is read from it.
    std::optional<PrivateFolder> folder;
    try {
        folder.emplace();
    } catch (const std::system_error& error) {
        throw Failure(Status::Finding, error.what());
    }
    WriteNewFile(folder->Path() / kCodeFile, pair->state.CodeListing().GetText());
    WriteNewFile(folder->Path() / kOffsetFile, pair->state.OffsetListing().GetText());
    WriteNewFile(folder->Path() / kProgramFile, WrapperProgram(layout, kOffsetFile, kCodeFile));

    // The program is named without a path, since gpasm runs with the private folder as its working
    // folder.
    const ProgramRun run = RunProgram(gpasm, {"-p", processor, kProgramFile}, folder->Path(), limit, kMaxOutput);
    // Finished covers a failing exit code as well; that is judged further down, after the messages
    // have been printed.
    switch (run.end) {
    case ProgramRun::End::FailedToStart:
        throw Failure(Status::OutsideTool, "gpasm cannot be started: " + run.error, gpasm.string());
    case ProgramRun::End::TimedOut:
    {
        char seconds[32];
        // %g drops trailing zeros, so 1500 ms reads "1.5" and 60000 ms reads "60".
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(limit.count()) / 1000.0);
        throw Failure(Status::OutsideTool, std::string("gpasm (gputils) did not finish within ") + seconds +
                                               " s and was stopped", pair->codeFile);
    }
    case ProgramRun::End::Crashed:
        throw Failure(Status::OutsideTool, "gpasm crashed and assembled nothing (it does on some very long glyph names)",
                      pair->codeFile);
    case ProgramRun::End::Finished:
        break;
    }

    const AssemblerOutput output = ParseAssemblerOutput(run.output, kMaxMessages);
    std::size_t errors = 0;
    for (const MappedMessage& mapped : MapMessagesToGlyphs(output.messages, glyphs, kCodeFile, kOffsetFile)) {
        const AssemblerMessage& message = mapped.message;
        errors += message.kind == AssemblerMessage::Kind::Error ? 1 : 0;
        std::string line;
        // The user knows the pair by its own paths, so the private names are replaced. A message
        // without a file gets no position at all.
        if (message.file == kCodeFile)
            line = pair->codeFile;
        else if (message.file == kOffsetFile)
            line = pair->offsetFile;
        else if (!message.file.empty())
            line = "(check program) " + Shown(message.file);
        if (!line.empty())
            line += ":" + std::to_string(message.line) + ": ";
        if (mapped.glyph)
            line += "glyph " + Shown(glyphs.At(*mapped.glyph).name) + ": ";
        const char* kind = message.kind == AssemblerMessage::Kind::Error     ? "error: "
                           : message.kind == AssemblerMessage::Kind::Warning ? "warning: "
                           : message.kind == AssemblerMessage::Kind::Message ? "message: "
                                                                             : "";
        line += kind;
        if (!message.code.empty())
            line += "[" + Shown(message.code) + "] ";
        line += Shown(message.text);
        std::printf("%s\n", line.c_str());
    }
    if (output.dropped > 0 || run.outputCut)
        PrintWarning("only the first " + std::to_string(output.messages.size()) + " messages of gpasm are shown",
                     pair->codeFile);
    if (layout.largerThanPage)
        PrintWarning("the table has " + std::to_string(layout.words) +
                         " bytes, more than one page (256 words): ADDWF PCL,F cannot read all of it",
                     pair->codeFile);

    // The exit code decides, not the error count, which covers just the messages kept under
    // kMaxMessages.
    if (run.exitCode != 0) {
        // Flushed so that the messages come out ahead of the error line that sums them up.
        std::fflush(stdout);
        PrintError("gpasm does not assemble the pair for " + processor + " (" + std::to_string(errors) + " errors)",
                   pair->codeFile);
        return Status::Finding;
    }
    // A listing without a readable count of words is no failure: the closing line then leaves the
    // count out.
    const std::optional<ProgramWords> words = ReadProgramWords(ProgramWordsTail(folder->Path() / "kontrola.lst"));
    std::printf("%s: assembled for %s", pair->codeFile.c_str(), processor.c_str());
    if (words)
        std::printf(", %zu of %zu program words", words->used, words->total);
    std::printf("\n");
    std::fflush(stdout);
    return Status::Done;
}

}  // namespace pemra::cli
