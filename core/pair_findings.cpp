#include "pair_findings.h"

#include "label_rules.h"
#include "listing_tally.h"
#include "pair_check.h"
#include "running_offset.h"
#include "whole_number.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace pemra {

namespace {

void FindNameProblems(const LineList& offsetListing, std::vector<PairFinding>& findings)
{
    struct FirstUse {
        std::size_t line;
        std::int64_t offset;
    };
    std::unordered_map<std::string_view, FirstUse> firstUses;
    firstUses.reserve(offsetListing.Count());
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
        const auto [first, added] = firstUses.try_emplace(*name, FirstUse{i + 1, offset});
        if (!added && first->second.offset != offset) {
            PairFinding finding;
            finding.kind = PairFinding::Kind::NameUsedTwice;
            finding.line = i + 1;
            finding.glyph = Text(*name);
            finding.otherLine = first->second.line;
            finding.otherOffset = first->second.offset;
            findings.push_back(std::move(finding));
        }
    }
}

// The glyph at whose data the table first passes 255; the tally already counted the bytes.
void FindBytesPastLimit(const LineList& codeListing, std::size_t bytesPastLimit, std::vector<PairFinding>& findings)
{
    if (bytesPastLimit == 0)
        return;
    std::optional<std::size_t> firstPast;
    for (std::size_t i = 0; i < codeListing.Count() && !firstPast; ++i) {
        const std::optional<std::int64_t> offset = DataLineOffset(codeListing.Get(i));
        if (offset && *offset > ListingTally::kLastByteOffset)
            firstPast = i;
    }
    if (!firstPast)
        return;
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
}

// The line of the n-th line (from 0) that names a glyph in the form is(line) reads; 0 if none.
template <typename Names>
std::size_t LineOfGlyph(const LineList& listing, std::size_t glyph, Names names)
{
    for (std::size_t i = 0; i < listing.Count(); ++i)
        if (names(listing.Get(i)) && glyph-- == 0)
            return i + 1;
    return 0;
}

void FindDisagreement(const LineList& codeListing, const LineList& offsetListing, std::vector<PairFinding>& findings)
{
    const std::vector<GlyphStart> code = CodeListingGlyphs(codeListing);
    const std::vector<GlyphStart> offsets = OffsetListingGlyphs(offsetListing);
    const std::size_t common = std::min(code.size(), offsets.size());
    std::size_t first = 0;
    while (first < common && code[first] == offsets[first])
        ++first;
    if (first == common && code.size() == offsets.size())
        return;
    PairFinding finding;
    finding.kind = PairFinding::Kind::PairDisagrees;
    finding.count = first + 1;
    finding.codeGlyphs = code.size();
    finding.offsetGlyphs = offsets.size();
    if (first < offsets.size()) {
        finding.file = PairFinding::File::Offsets;
        finding.glyph = offsets[first].name;
        finding.line = LineOfGlyph(offsetListing, first, [](std::string_view line) { return OffsetLineName(line).has_value(); });
    } else {
        finding.file = PairFinding::File::Code;
        finding.glyph = code[first].name;
        finding.line = LineOfGlyph(codeListing, first, [](std::string_view line) { return HeaderName(line).has_value(); });
    }
    findings.push_back(std::move(finding));
}

}  // namespace

std::vector<PairFinding> FindPairProblems(const LineList& codeListing, const LineList& offsetListing,
                                          std::size_t bytesPastLimit)
{
    std::vector<PairFinding> findings;
    FindNameProblems(offsetListing, findings);
    FindBytesPastLimit(codeListing, bytesPastLimit, findings);
    FindDisagreement(codeListing, offsetListing, findings);
    if (!offsetListing.Empty() && !TryParseWholeNumber(OffsetNumberText(offsetListing))) {
        PairFinding finding;
        finding.kind = PairFinding::Kind::OffsetNotANumber;
        finding.line = offsetListing.Count();
        findings.push_back(std::move(finding));
    }
    return findings;
}

}  // namespace pemra
