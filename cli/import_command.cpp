/*
 * Draws characters from a bitmap font and adds them as glyphs to a new or an existing pair. The
 * options and the output names are checked first, then the font is opened, the characters chosen,
 * the pair prepared and the run planned. Only a plan that was not refused changes the editor
 * state, and SaveListings comes last, so a refused run is never saved. Font and file errors are
 * turned into Failure on the way, while lesser troubles are printed as warnings and the run goes
 * on.
 */
#include "commands.h"

#include "bitmap_font.h"
#include "character_spec.h"
#include "font_import.h"
#include "listing_files.h"
#include "pair_input.h"
#include "terminal_text.h"
#include "whole_file.h"
#include "whole_number.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace pemra::cli {

namespace {

std::string FontProblemText(FontProblem problem)
{
    switch (problem) {
    case FontProblem::Unreadable:
        return "cannot be opened or read, or is not a regular file";
    case FontProblem::TooLarge:
        return "too large for a bitmap font (at most 4 MiB, unpacked too, and glyph bitmaps of at most 1024 x 1024 dots)";
    case FontProblem::NotAFont:
        return "not a BDF or PCF font, or a broken or cut one";
    case FontProblem::NoBitmapStrike:
        return "a font of outlines only; a bitmap font (BDF or PCF) is needed";
    case FontProblem::NoUnicodeMap:
        return "the font has no Unicode character map, so its characters cannot be looked up";
    }
    // Reached only by a value outside the cases above; the switch has no default, so a compiler
    // can warn when a new FontProblem is not handled.
    return "cannot be used";
}

BitmapFont OpenFont(const std::string& file)
{
    try {
        if (file == "-") {
            std::string bytes;
            try {
                // The limit is one byte above kMaxFontFileSize, so input of exactly the greatest
                // size stays within it.
                bytes = ReadWholeFile("-", kMaxFontFileSize + 1);
            } catch (const FileError& error) {
                // This throws Failure, which the FontError handler below does not catch, so the
                // file's own reason reaches the user.
                FailWithFileError(error);
            }
            return BitmapFont::FromBytes(bytes);
        }
        return BitmapFont::Open(file);
    } catch (const FontError& error) {
        std::string message = FontProblemText(error.Problem());
        if (error.Problem() == FontProblem::Unreadable && *error.what())
            message += std::string(" (") + error.what() + ")";
        throw Failure(Status::Finding, message, file == "-" ? "<stdin>" : file);
    }
}

// "A (U+0041), € (U+20AC)", the first few.
std::string CharacterList(std::u32string_view characters)
{
    std::string list;
    constexpr std::size_t kShown = 20;
    for (std::size_t i = 0; i < characters.size() && i < kShown; ++i) {
        char code[16];
        // Four digits at least, more when needed: U+0041, but U+1F600. The longest text, "U+" with
        // eight digits and the final zero, takes 11 of the 16 bytes.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(characters[i]));
        list += (i > 0 ? ", " : "") + EncodeUtf8(characters.substr(i, 1)) + " (" + code + ")";
    }
    // With 23 characters the first 20 are listed, followed by " and 3 more".
    if (characters.size() > kShown)
        list += " and " + std::to_string(characters.size() - kShown) + " more";
    return list;
}

std::u32string ChosenSpec(const ImportOptions& options, const BitmapFont& font)
{
    if (options.wholeFont)
        return font.Characters();
    const std::string list = options.characters.value_or(std::string(kPrintableAsciiSpec));
    try {
        return ParseCharacterSpec(list);
    } catch (const CharacterSpecError& error) {
        throw Failure(Status::Usage, "--chars \"" + list + "\": column " + std::to_string(error.Column()) + ": " +
                                         error.what());
    }
}

bool Exists(const std::string& file)
{
    struct stat info {};
    // lstat looks at the name itself and does not follow a link, so a symbolic link whose target
    // is gone still counts as existing.
    return ::lstat(file.c_str(), &info) == 0;
}

}  // namespace

Status RunImport(const ImportOptions& options)
{
    const std::string output = PairArgument(options.output);
    // Stays empty when --offset is not given, because 0 is an offset the user may ask for.
    std::optional<std::int32_t> offset;
    if (options.offset) {
        offset = TryParseWholeNumber(*options.offset);
        if (!offset)
            throw Failure(Status::Usage, "--offset \"" + *options.offset + "\" is not a whole number");
    }
    if (options.characters && options.wholeFont)
        throw Failure(Status::Usage, "--chars and --all cannot be given together");
    if (!options.append && !options.force) {
        // Either file alone is enough to refuse, since a save could otherwise replace a lone
        // offset file.
        for (const std::string& file : {output, output + kOffsetFileSuffix})
            if (Exists(file))
                throw Failure(Status::Finding, "the pair exists; --append adds to it, --force replaces it", file);
    }

    const BitmapFont font = OpenFont(options.font);
    const std::u32string typed = ChosenSpec(options, font);

    // As the window: a load of the pair (its running offset continued), then the run.
    const std::unique_ptr<LoadedPair> pair = PairToAddTo(output, options.append);
    EditorState* state = &pair->state;
    // An explicit --offset wins over the offset continued from the loaded pair, so it is set after
    // PairToAddTo and before the plan reads CurrentOffset.
    if (offset)
        state->SetCurrentOffset(*offset);

    const FontImport run = PlanFontImport(&font, typed, state->CurrentOffset(), state->LastGlyphName());
    // An empty choice of characters is an error of usage; characters the font lacks or cannot give
    // are a finding about the font. Either way the state has not been given any glyphs yet.
    switch (run.Refused()) {
    case FontImport::Refusal::None:
        break;
    case FontImport::Refusal::NoCharacters:
        throw Failure(Status::Usage, "the characters asked for hold no printable character");
    case FontImport::Refusal::MissingCharacters:
        throw Failure(Status::Finding, "the font lacks " + CharacterList(run.WithFit(FontGlyph::Fit::Missing)) +
                                           "; nothing was written", options.font);
    case FontImport::Refusal::BrokenCharacters:
        throw Failure(Status::Finding, "the bitmaps of " + CharacterList(run.WithFit(FontGlyph::Fit::Broken)) +
                                           " cannot be read; nothing was written", options.font);
    }
    if (const std::u32string clipped = run.WithFit(FontGlyph::Fit::Clipped); !clipped.empty())
        PrintWarning("dots outside the 5 x 8 cell were cut from " + CharacterList(clipped), options.font);
    if (run.PastByteLimit())
        PrintWarning("the table reaches offset " + std::to_string(run.lastOffset) +
                     ", past 255, the last a table read with ADDWF PCL,F can reach", output);

    Text notice;
    // GenerateGlyphs only returns true or false, so the hook keeps the text of the latest notice
    // to explain a refusal. It must be set before the call, and it refers to the local string
    // above.
    state->SetHooks({nullptr, nullptr, [&notice](const Text& text) { notice = text; }});
    if (!state->GenerateGlyphs(run.NamedGlyphs())) {
        const bool limit = notice == notices::kListingLimit;
        throw Failure(Status::Finding,
                      limit ? "the pair would outgrow 1000000 lines or 32 MiB, more than a pair loads; nothing was written"
                            : "the run was refused: " + Shown(notice),
                      output);
    }
    try {
        // Notices from the save are only warnings; the command still ends with Done. A FileError
        // ends it with Finding.
        const PairReport report = SaveListings(*state, output);
        for (const Text& text : report.notices)
            PrintWarning(Shown(text), output);
    } catch (const FileError& error) {
        FailWithFileError(error, output);
    }
    std::printf("%s: %zu glyphs, offsets %lld to %lld\n", output.c_str(), run.characters.size(),
                static_cast<long long>(run.firstOffset), static_cast<long long>(run.lastOffset));
    return Status::Done;
}

}  // namespace pemra::cli
