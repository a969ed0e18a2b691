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

namespace {

// The first use of each name, for FindNameProblems: an open-addressed table of indexes into the
// uses, at least twice as large as there are lines (a listing holds at most a million). Each
// slot keeps 32 bits of its name's hash beside the index, so that a probe compares names only
// where the hashes agree, without a look into the uses or the listing's bytes otherwise.
class FirstUses {
public:
    struct Use {
        std::string_view name;
        std::size_t line;  // from 1
        std::int64_t offset;
    };

    explicit FirstUses(std::size_t lines)
    {
        std::size_t slots = 16;
        while (slots < 2 * lines)
            slots *= 2;
        m_slots.resize(slots);
        m_uses.reserve(lines);
    }

    std::size_t HomeOf(std::size_t hash) const { return hash & (m_slots.size() - 1); }
    // Asks for the slot's memory ahead of its probe: the table is far larger than the caches,
    // and probes of names read one after the other wait for its memory one at a time.
    void Prefetch(std::size_t hash) const { __builtin_prefetch(&m_slots[HomeOf(hash)]); }

    // The first use of the name, or nothing when this is the first (and it is kept as such).
    const Use* Add(const Use& use, std::size_t hash)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32 ^ hash);
        std::size_t slot = HomeOf(hash);
        while (m_slots[slot].use != 0 &&
               (m_slots[slot].tag != tag || m_uses[m_slots[slot].use - 1].name != use.name))
            slot = (slot + 1) & (m_slots.size() - 1);
        if (m_slots[slot].use != 0)
            return &m_uses[m_slots[slot].use - 1];
        m_uses.push_back(use);
        m_slots[slot] = {tag, static_cast<std::uint32_t>(m_uses.size())};
        return nullptr;
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t use = 0;  // 0: empty, else the use's index + 1
    };
    std::vector<Slot> m_slots;
    std::vector<Use> m_uses;
};

}  // namespace

std::vector<PairFinding> FindNameProblems(const LineList& offsetListing)
{
    std::vector<PairFinding> findings;
    FirstUses firstUses(offsetListing.Count());
    const std::hash<std::string_view> hash;
    // The lines are read a batch at a time, each offset line once for its name and offset and
    // its slot asked for; then the batch's names are checked and looked up in the order of the
    // lines, so the findings come in that order.
    constexpr std::size_t kBatch = 32;
    struct Named {
        FirstUses::Use use;
        std::size_t hash;
    };
    Named batch[kBatch];
    for (std::size_t next = 0; next < offsetListing.Count();) {
        std::size_t named = 0;
        for (; next < offsetListing.Count() && named < kBatch; ++next) {
            const std::optional<EquLine> equ = ReadEquLine(offsetListing.Get(next));
            if (!equ)
                continue;
            batch[named] = {{equ->name, next + 1, equ->offset}, hash(equ->name)};
            firstUses.Prefetch(batch[named].hash);
            ++named;
        }
        for (std::size_t k = 0; k < named; ++k) {
            const FirstUses::Use& use = batch[k].use;
            if (CheckLabel(use.name).verdict == LabelVerdict::Broken) {
                PairFinding finding;
                finding.kind = PairFinding::Kind::NameWillNotAssemble;
                finding.line = use.line;
                finding.glyph = Text(use.name);
                findings.push_back(std::move(finding));
            }
            const FirstUses::Use* first = firstUses.Add(use, batch[k].hash);
            if (first && first->offset != use.offset) {
                PairFinding finding;
                finding.kind = PairFinding::Kind::NameUsedTwice;
                finding.line = use.line;
                finding.glyph = Text(use.name);
                finding.otherLine = first->line;
                finding.otherOffset = first->offset;
                findings.push_back(std::move(finding));
            }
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
