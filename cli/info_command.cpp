/*
 * Prints the summary of a pair either as JSON or as plain lines. Both forms are made from the same
 * PairSummary, and the exit status does not depend on the form: a single problem gives Finding, so
 * a build can stop on it.
 */
#include "commands.h"

#include "pair_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

namespace pemra::cli {

Status RunInfo(const InfoOptions& options)
{
    const std::unique_ptr<LoadedPair> pair = LoadPair(options.pair);
    const PairSummary summary = SummarisePair(*pair);
    if (options.json) {
        // Made an array explicitly, so that a pair without problems gives [] and not null. The
        // ordered type keeps the keys in the order written here.
        nlohmann::ordered_json problems = nlohmann::ordered_json::array();
        for (const PairSummary::Problem& problem : summary.problems) {
            problems.push_back({
                {"glyph", problem.glyph ? nlohmann::ordered_json(*problem.glyph) : nlohmann::ordered_json(nullptr)},
                {"file", problem.file},
                {"line", problem.line},
                {"reason", problem.reason},
            });
        }
        // An offset that could not be determined is written as null, which keeps it apart from a
        // real 0; the plain form prints "none".
        const nlohmann::ordered_json info = {
            {"pair", pair->codeFile},
            {"glyphs", summary.glyphs},
            {"gaps", summary.gaps},
            {"bytes", summary.bytes},
            {"offset", summary.offset ? nlohmann::ordered_json(*summary.offset) : nlohmann::ordered_json(nullptr)},
            {"bytes_past_255", summary.bytesPast255},
            {"problems", problems},
        };
        // Names are shown with their control bytes escaped, so the text is always UTF-8.
        std::cout << info.dump(2) << '\n';
    } else {
        std::printf("glyphs: %zu\ngaps: %zu\nbytes: %zu\n", summary.glyphs, summary.gaps, summary.bytes);
        if (summary.offset)
            std::printf("offset: %d\n", static_cast<int>(*summary.offset));
        else
            std::printf("offset: none\n");
        std::printf("bytes past 255: %zu\nproblems: %zu\n", summary.bytesPast255, summary.problems.size());
        for (const PairSummary::Problem& problem : summary.problems) {
            // Gives "FILE:LINE: glyph NAME: reason", without the glyph part when the problem
            // belongs to no glyph.
            std::string line = problem.file + ":" + std::to_string(problem.line) + ": ";
            if (problem.glyph)
                line += "glyph " + *problem.glyph + ": ";
            std::printf("%s%s\n", line.c_str(), problem.reason.c_str());
        }
    }
    std::fflush(stdout);
    return summary.problems.empty() ? Status::Done : Status::Finding;
}

}  // namespace pemra::cli
