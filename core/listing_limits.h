#pragma once

#include "line_list.h"

#include <cstddef>
#include <cstdint>

namespace pemra {

// How large a listing may be: loading refuses more, and the editor refuses to grow a listing
// past it, so that every pair it saves loads back. The size is the text form's, every line
// with its CR LF. 100 000 glyphs make a code listing of about 21 MB and 700 000 lines.
inline constexpr std::uintmax_t kMaxListingFileSize = 32u * 1024u * 1024u;
inline constexpr std::size_t kMaxListingLines = 1'000'000;
// A list holds its lines with the breaks they were read with, never more bytes than its text
// form: a listing within the limit always fits the list's line ends.
static_assert(kMaxListingFileSize <= kMaxLineListBytes, "a listing within the limit fits a LineList");

// The bytes of the list's text form, without making it.
std::size_t TextSize(const LineList& list);

// The text form grows by this much when lines of these sizes are appended, whether or not its
// last line is broken (a joining CR LF stands in for the missing final one).
template <typename Lines>
std::size_t AppendedSize(const Lines& lines)
{
    std::size_t bytes = 0;
    for (const auto& line : lines)
        bytes += line.size() + 2;
    return bytes;
}

// TextSize of one list, kept up to date with every change of the list as it is told of it, at
// the cost of the lines each change moves: appending to a long list, or taking a step back in
// the undo history, costs what was appended or taken back, never a recount of the whole list.
class ListingSize : private LineListObserver {
public:
    explicit ListingSize(LineList& list);
    ~ListingSize() override;
    ListingSize(const ListingSize&) = delete;
    ListingSize& operator=(const ListingSize&) = delete;

    // The size of the followed list (the one given, which must be it).
    std::size_t Of(const LineList& list) const;
    // Right after a change the editor made to the list: its new size, as the editor counted it.
    void Set(const LineList& list, std::size_t bytes);

private:
    void LinesAppended(std::size_t first) override;
    void LinesInserted(std::size_t first, std::size_t count) override;
    void LineRemoving(std::size_t index) override;
    void LineRemoved(std::size_t) override {}
    void LinesChanging(std::size_t first, std::size_t count) override;
    void LinesChanged(std::size_t first, std::size_t count) override;
    void LinesReplaced() override;
    std::size_t FinalBreakMissing(const LineList& list) const;

    LineList& m_list;
    std::size_t m_lineBytes = 0;  // every line with a CR LF of its own
};

// True when a listing of countNow lines and bytesNow bytes stays within the limits after
// addedLines lines of addedBytes (AppendedSize) are appended.
bool GrowthFits(std::size_t countNow, std::size_t bytesNow, std::size_t addedLines, std::size_t addedBytes);

}  // namespace pemra
