#pragma once

#include "line_list.h"
#include "text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pemra {

// What is wrong with a pair, found the way the window finds it (the label rules, the name index,
// the status line's tally, the pair check), as values that a face phrases in its own words.
struct PairFinding {
    enum class Kind {
        NameWillNotAssemble,    // the label rules' Broken verdict; effect and bytes in label
        NameUsedTwice,          // an earlier offset line gives the name another offset
        BytesPastLimit,         // table bytes past 255, from this glyph on
        PairDisagrees,          // the files name other glyphs, or at other offsets
        OffsetNotANumber,       // the offset listing's last number does not convert
    };
    enum class File { Code, Offsets };

    Kind kind = Kind::NameWillNotAssemble;
    File file = File::Offsets;
    std::size_t line = 0;  // from 1
    std::optional<Text> glyph;
    // NameUsedTwice: the first use's line (from 1) and offset. BytesPastLimit: how many.
    // PairDisagrees: the glyph's place (from 1) and each file's glyph count.
    std::size_t otherLine = 0;
    std::int64_t otherOffset = 0;
    std::size_t count = 0;
    std::size_t codeGlyphs = 0;
    std::size_t offsetGlyphs = 0;
};

// Each kind of finding on its own (they read the listings only, so they may run at once):
// names that will not assemble and names used twice, at their offset lines;
std::vector<PairFinding> FindNameProblems(const LineList& offsetListing);
// the first glyph with a byte past 255, when bytesPastLimit (the tally's count) is not 0;
std::vector<PairFinding> FindBytesPastLimit(const LineList& codeListing, std::size_t bytesPastLimit);
// the first glyph where the two files disagree (the pair check's comparison);
std::vector<PairFinding> FindPairDisagreement(const LineList& codeListing, const LineList& offsetListing);
// an offset listing whose last number does not convert.
std::vector<PairFinding> FindOffsetProblem(const LineList& offsetListing);

// Every finding, each name problem at its offset line, in the order of the files.
// bytesPastLimit: the status line's count of data lines past 255 (ListingTally), which is
// looked for only when there are any.
std::vector<PairFinding> FindPairProblems(const LineList& codeListing, const LineList& offsetListing,
                                          std::size_t bytesPastLimit);

}  // namespace pemra
