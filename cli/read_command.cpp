/*
 * Reads glyphs from a file or standard input in a chosen format and puts them into a listing pair
 * that is new, extended or replaced. Options and existing files are checked first, then the source
 * is parsed, and only then is the pair prepared and the glyphs generated in its editor state.
 * SaveListings is reached only when GenerateGlyphs has accepted the glyphs; refusals are thrown as
 * Failure.
 */
#include "commands.h"

#include "dialects/dialect.h"
#include "glyph_blocks.h"
#include "listing_files.h"
#include "listing_limits.h"
#include "pair_input.h"
#include "terminal_text.h"
#include "whole_file.h"
#include "whole_number.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace pemra::cli {

namespace {

bool Exists(const std::string& file)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(file.c_str(), &info) == 0;
}

std::string SourceBytes(const std::string& source)
{
    // A source larger than a listing the editor loads cannot become a pair anyway.
    try {
        return ReadWholeFile(source, kMaxListingFileSize);
    } catch (const FileError& error) {
        // The size refusal is told apart from other file errors by the system's text for EFBIG
        // inside the message, so this depends on that text being part of it.
        if (std::string(error.what()).find(std::strerror(EFBIG)) != std::string::npos)
            throw Failure(Status::Finding, "larger than 32 MiB, the most a listing holds; nothing was written",
                          source == "-" ? "<stdin>" : source);
        FailWithFileError(error, source == "-" ? std::string() : source);
    }
}

// A number is tried before a character, so "65" gives U+0041, and a lone digit that parses as a
// number is taken as a code, not as that digit. Text that is not a code in range must decode to
// exactly one character, and an absent option gives a space.
char32_t FirstCharacter(const std::optional<std::string>& text)
{
    if (!text)
        return U' ';
    const std::optional<std::int32_t> number = TryParseWholeNumber(*text);
    if (number && *number >= 0 && *number <= 0x10FFFF)
        return static_cast<char32_t>(*number);
    if (const std::optional<std::u32string> decoded = DecodeUtf8(*text); decoded && decoded->size() == 1)
        return (*decoded)[0];
    throw Failure(Status::Usage, "--first-char \"" + *text + "\" is neither a character nor its code (0 to 1114111)");
}

}  // namespace

Status RunRead(const ReadCommandOptions& options)
{
    ReadOptions mapped;
    if (options.order)
        mapped.order = ParseByteOrder(*options.order);
    mapped.invert = options.invert;
    mapped.firstCharacter = FirstCharacter(options.firstCharacter);
    const std::string output = PairArgument(options.output);
    if (options.append && options.force)
        throw Failure(Status::Usage, "--append and --force cannot be given together");
    const Dialect* dialect = FindDialect(options.format);
    // A format that is known but has no read function is refused just like an unknown one.
    if (!dialect || !dialect->read)
        throw Failure(Status::Usage, "no format \"" + options.format + "\" to read (see pemra-znak formats)");
    // Either file of the pair is enough to refuse. The check comes before the source is read, so a
    // refusal leaves standard input unread.
    if (!options.append && !options.force) {
        for (const std::string& file : {output, output + kOffsetFileSuffix})
            if (Exists(file))
                throw Failure(Status::Finding, "the pair exists; --append adds to it, --force replaces it", file);
    }

    const std::string named = options.source == "-" ? "<stdin>" : options.source;
    const std::string bytes = SourceBytes(options.source);
    const ReadResult read = dialect->read(bytes, mapped);
    if (read.problem)
        throw Failure(Status::Finding, read.problem->message + "; nothing was written", named, read.problem->line);
    if (read.glyphs.empty())
        throw Failure(Status::Finding, "no glyphs found; nothing was written", named);

    // As the window: a load of the pair (its running offset continued), then the run.
    const std::unique_ptr<LoadedPair> pair = PairToAddTo(output, options.append);
    EditorState* state = &pair->state;
    std::vector<NamedGlyph> glyphs;
    glyphs.reserve(read.glyphs.size());
    for (const TableGlyph& glyph : read.glyphs)
        glyphs.push_back({glyph.name, PatternOf(glyph.bytes)});
    // Taken before the glyphs are generated, so that it is the offset where the new ones begin, as
    // the closing line prints it.
    const std::int32_t firstOffset = state->CurrentOffset();

    Text notice;
    // GenerateGlyphs returns only success or failure; the reason arrives through this hook, and a
    // later notice overwrites an earlier one.
    state->SetHooks({nullptr, nullptr, [&notice](const Text& text) { notice = text; }});
    if (!state->GenerateGlyphs(glyphs)) {
        const bool limit = notice == notices::kListingLimit;
        throw Failure(Status::Finding,
                      limit ? "the pair would outgrow 1000000 lines or 32 MiB, more than a pair loads; nothing was written"
                            : "the glyphs were refused: " + Shown(notice) + "; nothing was written",
                      output);
    }
    try {
        // Notices from a save that succeeded are printed as warnings and leave the status at Done.
        const PairReport report = SaveListings(*state, output);
        for (const Text& text : report.notices)
            PrintWarning(Shown(text), output);
    } catch (const FileError& error) {
        FailWithFileError(error, output);
    }
    // The last offset is inclusive: 3 glyphs from offset 40 end at 40 + 3 * kBytesPerGlyph - 1.
    // The sum is made in long long, so it cannot overflow the 32-bit offset type.
    std::printf("%s: %zu glyphs from %s, offsets %lld to %lld\n", output.c_str(), glyphs.size(), named.c_str(),
                static_cast<long long>(firstOffset),
                static_cast<long long>(firstOffset) + static_cast<long long>(glyphs.size()) * kBytesPerGlyph - 1);
    return Status::Done;
}

}  // namespace pemra::cli
