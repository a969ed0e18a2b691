#pragma once

#include "pair_findings.h"
#include "pair_input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pemra::cli {

// What "info" says of a pair: the status line's counts and every problem, in English.
struct PairSummary {
    std::size_t glyphs = 0;
    std::size_t gaps = 0;
    std::size_t bytes = 0;
    std::size_t bytesPast255 = 0;
    std::optional<std::int32_t> offset;  // the running offset; none when it does not convert
    struct Problem {
        std::optional<std::string> glyph;  // UTF-8
        std::string file;
        std::size_t line = 0;
        std::string reason;
    };
    std::vector<Problem> problems;
};

PairSummary SummarisePair(LoadedPair& pair);

}  // namespace pemra::cli
