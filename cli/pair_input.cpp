/*
 * Prepares the pair a command works on and turns file errors into the Failure that the command
 * line prints. LoadPair reads an existing pair; PairToAddTo uses it for appending and otherwise
 * starts with an empty state without reading a file.
 */
#include "pair_input.h"

#include "failure.h"
#include "terminal_text.h"

#include "running_offset.h"
#include "whole_number.h"

namespace pemra::cli {

std::string PairArgument(const std::string& argument)
{
    if (argument == "-")
        throw Failure(Status::Usage, "a pair is two files and cannot be read from or written to standard "
                                     "input or output; name its .kod file");
    if (argument.empty())
        throw Failure(Status::Usage, "an empty file name");
    return argument;
}

void FailWithFileError(const FileError& error, const std::string& named)
{
    std::string file = error.Path().string();
    if (!named.empty()) {
        std::error_code failed;
        // Both paths are made absolute and normalised as text, so "x.kod" and "sub/../x.kod"
        // compare equal. The overloads with an error code do not throw for a system error.
        const std::filesystem::path path = std::filesystem::absolute(named, failed).lexically_normal();
        const std::filesystem::path reported = std::filesystem::absolute(error.Path(), failed).lexically_normal();
        if (reported == path)
            file = named;
        else if (reported == std::filesystem::path(path.string() + kOffsetFileSuffix))
            file = named + kOffsetFileSuffix;
    }
    // what() is the window's "Cannot open file "<full path>". <reason>"; the line names the
    // file itself.
    std::string reason = error.what();
    // The search runs from the end because a path may itself hold the same three characters; the 3
    // skips them. A text without them is kept whole.
    if (const std::size_t end = reason.rfind("\". "); end != std::string::npos)
        reason = reason.substr(end + 3);
    const char* verb = error.GetKind() == FileError::Kind::Create ? "cannot write: " : "cannot read: ";
    throw Failure(Status::Finding, verb + reason, file);
}

std::unique_ptr<LoadedPair> LoadPair(const std::string& codeFile)
{
    auto pair = std::make_unique<LoadedPair>();
    pair->codeFile = PairArgument(codeFile);
    pair->offsetFile = pair->codeFile + kOffsetFileSuffix;
    try {
        pair->report = LoadListings(pair->state, pair->codeFile);
    } catch (const FileError& error) {
        FailWithFileError(error, pair->codeFile);
    }
    for (const Text& notice : pair->report.notices)
        PrintWarning(Shown(notice), pair->codeFile);
    return pair;
}

std::unique_ptr<LoadedPair> PairToAddTo(const std::string& codeFile, bool append)
{
    if (!append) {
        auto pair = std::make_unique<LoadedPair>();
        pair->codeFile = codeFile;
        pair->offsetFile = codeFile + ".off";
        return pair;
    }
    std::unique_ptr<LoadedPair> pair = LoadPair(codeFile);
    try {
        RestoreRunningOffset(pair->state);
    } catch (const ConversionError&) {
        // The number of lines is also the number of the last line, counted from 1, which is the
        // line that could not be read.
        throw Failure(Status::Finding, "the last line's offset is not a number, so the running offset cannot be continued",
                      pair->offsetFile, pair->state.OffsetListing().Count());
    }
    return pair;
}

}  // namespace pemra::cli
