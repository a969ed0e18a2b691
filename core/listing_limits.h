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

// TextSize of one list, recounted only after changes it was not told of: the editor's own
// appends and removals keep it up to date at the cost of the lines they move.
class ListingSize {
public:
    std::size_t Of(const LineList& list);
    // Right after a change the editor made to the list just after asking Of(): its new size.
    void Set(const LineList& list, std::size_t bytes);

private:
    bool m_known = false;
    std::uint64_t m_revision = 0;
    std::size_t m_bytes = 0;
};

// True when a listing of countNow lines and bytesNow bytes stays within the limits after
// addedLines lines of addedBytes (AppendedSize) are appended.
bool GrowthFits(std::size_t countNow, std::size_t bytesNow, std::size_t addedLines, std::size_t addedBytes);

}  // namespace pemra
