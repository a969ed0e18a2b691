/*
 * Collects the figures of a loaded pair and words its problems for the user. Several readings of
 * the two listings run at once; their findings are joined, and only then is the running offset
 * restored, which changes the state. Last, each finding becomes a Problem with its file, line and
 * reason, names passing through Shown.
 */
#include "pair_report.h"

#include "glyph_blocks.h"
#include "label_rules.h"
#include "listing_tally.h"
#include "running_offset.h"
#include "terminal_text.h"
#include "whole_number.h"

#include <cstdio>
#include <future>

namespace pemra::cli {

namespace {

// Names a byte so that it can be seen in a message: common blanks in words, other control bytes in
// hexadecimal, the rest quoted and converted to UTF-8.
std::string ByteName(unsigned char byte)
{
    switch (byte) {
    case ' ':
        return "a space";
    case '\t':
        return "a tab";
    case '\r':
        return "a carriage return";
    case '\n':
        return "a line feed";
    default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {
        char text[32];
        std::snprintf(text, sizeof text, "the control byte 0x%02X", byte);
        return text;
    }
    return "\"" + Utf8OfCp1250(std::string(1, static_cast<char>(byte))) + "\"";
}

std::string ByteList(const LabelCheck& check)
{
    std::string list;
    for (std::size_t i = 0; i < check.breakingBytes.size(); ++i)
        list += (i > 0 ? ", " : "") + ByteName(check.breakingBytes[i]);
    // The check may have left out further bytes; the dots tell the reader that the list is not
    // complete.
    if (check.moreBytes)
        list += ", ...";
    return list;
}

std::string NameReason(const Text& name)
{
    const LabelCheck check = CheckLabel(name);
    const std::string symbol = "OFFSET_" + Shown(name);
    switch (check.effect) {
    case LabelEffect::RisksCrash:
        return "the name is longer than " + std::to_string(kLongestSafeName) + " bytes (" + std::to_string(name.size()) +
               "): gpasm crashes on some symbols so long";
    case LabelEffect::AssemblesWrongly:
        // The semicolon has its own wording because it starts a comment in the assembler: for the
        // name "A;B" the rest of the line from ";" on is lost. The test for an empty list must
        // come first, as front() needs an element.
        if (!check.breakingBytes.empty() && check.breakingBytes.front() == ';')
            return "assembles wrongly: the assembler reads the rest of the line after \";\" as a comment, so " +
                   symbol + " does not get the glyph's offset";
        return "assembles wrongly: the symbol ends before " + ByteList(check) + ", so another symbol than " + symbol +
               " is defined";
    case LabelEffect::WillNotAssemble:
    case LabelEffect::None:
        break;
    }
    return "will not assemble: the EQU line of " + symbol + " is a syntax error (" + ByteList(check) + ")";
}

}  // namespace

PairSummary SummarisePair(LoadedPair& pair)
{
    PairSummary summary;
    const LineList& code = pair.state.CodeListing();
    const LineList& offsets = pair.state.OffsetListing();
    // The readings are independent and only read the listings, so the long ones run at once.
    // Both observers are added here, before any thread reads, and nothing changes the
    // listings until every thread is done.
    const GlyphReader reader(pair.state.CodeListing());
    // A part of the listing without a glyph counts as a gap. The async policy forces a thread,
    // where the default could put the work off until get().
    auto gaps = std::async(std::launch::async, [&reader] {
        std::size_t count = 0;
        for (const ListingPart& part : reader.Parts())
            count += part.glyph ? 0 : 1;
        return count;
    });
    auto names = std::async(std::launch::async, [&offsets] { return FindNameProblems(offsets); });
    auto disagreement = std::async(std::launch::async, [&] { return FindPairDisagreement(code, offsets); });
    const ListingTally tally(pair.state.CodeListing());
    summary.glyphs = tally.Glyphs();
    summary.bytes = tally.TableBytes();
    summary.bytesPast255 = tally.BytesPastLimit();
    // The findings are joined in a fixed order, names, bytes past the limit, disagreement, offset,
    // so the output does not depend on which thread ends first.
    std::vector<PairFinding> findings = names.get();
    for (const std::vector<PairFinding>& more :
         {FindBytesPastLimit(code, summary.bytesPast255), disagreement.get(), FindOffsetProblem(offsets)})
        findings.insert(findings.end(), more.begin(), more.end());
    summary.gaps = gaps.get();

    // As the window after a load: the offset continues after the last offset line.
    if (pair.state.OffsetListing().Empty()) {
        // Without an offset line there is nothing to continue from, so the state's own offset is
        // reported.
        summary.offset = pair.state.CurrentOffset();
    } else {
        try {
            // This changes the pair's state, so it must stay after the get() calls above. When it
            // throws, the offset stays empty and the summary is still completed.
            RestoreRunningOffset(pair.state);
            summary.offset = pair.state.CurrentOffset();
        } catch (const ConversionError&) {
        }
    }

    for (const PairFinding& finding : findings) {
        PairSummary::Problem problem;
        if (finding.glyph)
            problem.glyph = Shown(*finding.glyph);
        problem.file = finding.file == PairFinding::File::Code ? pair.codeFile : pair.offsetFile;
        problem.line = finding.line;
        switch (finding.kind) {
        case PairFinding::Kind::NameWillNotAssemble:
            // The two kinds about names dereference the glyph without a test, so a finding of
            // these kinds must carry one.
            problem.reason = NameReason(*finding.glyph);
            break;
        case PairFinding::Kind::NameUsedTwice:
            problem.reason = "the name is used twice: line " + std::to_string(finding.otherLine) + " gives OFFSET_" +
                             Shown(*finding.glyph) + " the offset " + std::to_string(finding.otherOffset) +
                             ", and gpasm refuses a second definition with another";
            break;
        case PairFinding::Kind::BytesPastLimit:
            problem.reason = std::to_string(finding.count) + " table byte" + (finding.count == 1 ? "" : "s") +
                             " past 255 from this glyph on, where a table read with ADDWF PCL,F cannot reach";
            break;
        case PairFinding::Kind::PairDisagrees:
            // For this kind the count is the place of the first glyph that differs, counted from
            // 1, and not a number of glyphs.
            problem.reason = "the two files do not belong together: the code file has " +
                             std::to_string(finding.codeGlyphs) + " glyphs, the offset file " +
                             std::to_string(finding.offsetGlyphs) + ", and they first differ at glyph " +
                             std::to_string(finding.count);
            // With 10 glyphs in the code file, 12 in the offset file and the first 10 alike, the
            // place is 11; 11 is past 10, so the code file lacks the end. When the place lies
            // within both files, their age decides, and if neither is known to be older no guess
            // is added.
            if (finding.count > finding.codeGlyphs)
                problem.reason += "; the code file looks stale (it lacks the last glyphs)";
            else if (finding.count > finding.offsetGlyphs)
                problem.reason += "; the offset file looks stale (it lacks the last glyphs)";
            else if (pair.report.older == OlderFile::Code)
                problem.reason += "; the code file looks stale (it is the older)";
            else if (pair.report.older == OlderFile::Offsets)
                problem.reason += "; the offset file looks stale (it is the older)";
            break;
        case PairFinding::Kind::OffsetNotANumber:
            problem.reason = "the number after the last \";\" is not a whole number, so the running offset cannot "
                             "be continued";
            break;
        }
        summary.problems.push_back(std::move(problem));
    }
    return summary;
}

}  // namespace pemra::cli
