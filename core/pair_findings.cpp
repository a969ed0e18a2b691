#include "pair_findings.h"

#include "label_rules.h"
#include "listing_generator.h"
#include "listing_lines.h"
#include "listing_tally.h"
#include "pair_check.h"
#include "running_offset.h"
#include "whole_number.h"

#include <algorithm>
#include <string_view>
#include <cstdint>
#include <functional>
#include <optional>

namespace pemra {

std::vector<PairFinding> FindNameProblems(const LineList& offsetListing)
{
    std::vector<PairFinding> findings;
    // The first use of each name: an open-addressed table of indexes into the uses, at least
    // twice as large as there are lines (a listing holds at most a million).
    struct FirstUse {
        std::string_view name;
        std::size_t line;
        std::int64_t offset;
    };
    std::vector<FirstUse> uses;
    std::size_t slots = 16;
    while (slots < 2 * offsetListing.Count())
        slots *= 2;
    std::vector<std::uint32_t> table(slots, 0);  // 0: empty, else the use's index + 1
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < offsetListing.Count(); ++i) {
        const std::string_view line = offsetListing.Get(i);
        const std::optional<std::string_view> name = OffsetLineName(line);
        if (!name)
            continue;
        if (CheckLabel(*name).verdict == LabelVerdict::Broken) {
            PairFinding finding;
            finding.kind = PairFinding::Kind::NameWillNotAssemble;
            finding.line = i + 1;
            finding.glyph = Text(*name);
            findings.push_back(std::move(finding));
        }
        const std::int64_t offset = OffsetLineOffset(line).value_or(-1);
        std::size_t slot = hash(*name) & (slots - 1);
        while (table[slot] != 0 && uses[table[slot] - 1].name != *name)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] == 0) {
            uses.push_back({*name, i + 1, offset});
            table[slot] = static_cast<std::uint32_t>(uses.size());
        } else if (const FirstUse& first = uses[table[slot] - 1]; first.offset != offset) {
            PairFinding finding;
            finding.kind = PairFinding::Kind::NameUsedTwice;
            finding.line = i + 1;
            finding.glyph = Text(*name);
            finding.otherLine = first.line;
            finding.otherOffset = first.offset;
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

// The glyph at whose data the table first passes 255; the tally already counted the bytes.
std::vector<PairFinding> FindBytesPastLimit(const LineList& codeListing, std::size_t bytesPastLimit)
{
    std::vector<PairFinding> findings;
    if (bytesPastLimit == 0)
        return findings;
    std::optional<std::size_t> firstPast;
    for (std::size_t i = 0; i < codeListing.Count() && !firstPast; ++i) {
        const std::optional<std::int64_t> offset = DataLineOffset(codeListing.Get(i));
        if (offset && *offset > ListingTally::kLastByteOffset)
            firstPast = i;
    }
    if (!firstPast)
        return findings;
    PairFinding finding;
    finding.kind = PairFinding::Kind::BytesPastLimit;
    finding.file = PairFinding::File::Code;
    finding.line = *firstPast + 1;
    finding.count = bytesPastLimit;
    // The glyph whose header comes last before the first such byte.
    for (std::size_t i = *firstPast + 1; i-- > 0;) {
        if (const std::optional<std::string_view> name = HeaderName(codeListing.Get(i))) {
            finding.glyph = Text(*name);
            finding.line = i + 1;
            break;
        }
    }
    findings.push_back(std::move(finding));
    return findings;
}

std::vector<PairFinding> FindPairDisagreement(const LineList& codeListing, const LineList& offsetListing)
{
    std::vector<PairFinding> findings;
    const std::optional<PairDifference> difference = FindFirstPairDifference(codeListing, offsetListing);
    if (!difference)
        return findings;
    PairFinding finding;
    finding.kind = PairFinding::Kind::PairDisagrees;
    finding.count = difference->first + 1;
    finding.codeGlyphs = difference->codeGlyphs;
    finding.offsetGlyphs = difference->offsetGlyphs;
    if (difference->offset) {
        finding.file = PairFinding::File::Offsets;
        finding.glyph = difference->offset->name;
        finding.line = difference->offsetLine;
    } else {
        finding.file = PairFinding::File::Code;
        finding.glyph = difference->code->name;
        finding.line = difference->codeLine;
    }
    findings.push_back(std::move(finding));
    return findings;
}

std::vector<PairFinding> FindOffsetProblem(const LineList& offsetListing)
{
    std::vector<PairFinding> findings;
    if (!offsetListing.Empty() && !TryParseWholeNumber(OffsetNumberText(offsetListing))) {
        PairFinding finding;
        finding.kind = PairFinding::Kind::OffsetNotANumber;
        finding.line = offsetListing.Count();
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::vector<PairFinding> FindPairProblems(const LineList& codeListing, const LineList& offsetListing,
                                          std::size_t bytesPastLimit)
{
    std::vector<PairFinding> findings;
    for (const std::vector<PairFinding>& more :
         {FindNameProblems(offsetListing), FindBytesPastLimit(codeListing, bytesPastLimit),
          FindPairDisagreement(codeListing, offsetListing), FindOffsetProblem(offsetListing)})
        findings.insert(findings.end(), more.begin(), more.end());
    return findings;
}

}  // namespace pemra
