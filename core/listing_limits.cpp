/*
 * Measures a list's text form, either on request or as a running total fed by the list's change
 * notices. The total charges every line a break, and a missing final one is taken off only when
 * the size is asked for, so the notices need not track which line is last.
 */
#include "listing_limits.h"

namespace pemra {

std::size_t TextSize(const LineList& list)
{
    // The line list keeps the count of its bytes: no walk over the lines.
    std::size_t bytes = list.TextBytes() + 2 * list.Count();
    // Lines of 3 and 5 bytes without a final break give 8 + 4 - 2 = 10.
    if (!list.Empty() && !list.LastLineBroken())
        bytes -= 2;
    return bytes;
}

ListingSize::ListingSize(LineList& list) : m_list(list)
{
    m_list.AddObserver(this);
    LinesReplaced();
}

ListingSize::~ListingSize()
{
    m_list.RemoveObserver(this);
}

std::size_t ListingSize::FinalBreakMissing(const LineList& list) const
{
    // Zero for an empty list, so that Of does not take 2 from an unsigned 0.
    return !list.Empty() && !list.LastLineBroken() ? 2 : 0;
}

std::size_t ListingSize::Of(const LineList& list) const
{
    return m_lineBytes - FinalBreakMissing(list);
}

void ListingSize::Set(const LineList& list, std::size_t bytes)
{
    m_lineBytes = bytes + FinalBreakMissing(list);
}

void ListingSize::LinesAppended(std::size_t first)
{
    for (std::size_t i = first; i < m_list.Count(); ++i)
        m_lineBytes += m_list.Get(i).size() + 2;
}

void ListingSize::LinesInserted(std::size_t first, std::size_t count)
{
    for (std::size_t i = first; i < first + count; ++i)
        m_lineBytes += m_list.Get(i).size() + 2;
}

void ListingSize::LineRemoving(std::size_t index)
{
    m_lineBytes -= m_list.Get(index).size() + 2;
}

void ListingSize::LinesChanging(std::size_t first, std::size_t count)
{
    // The old sizes go while the old text is still readable; LinesChanged adds the new ones.
    for (std::size_t i = first; i < first + count; ++i)
        m_lineBytes -= m_list.Get(i).size() + 2;
}

void ListingSize::LinesChanged(std::size_t first, std::size_t count)
{
    for (std::size_t i = first; i < first + count; ++i)
        m_lineBytes += m_list.Get(i).size() + 2;
}

void ListingSize::LinesReplaced()
{
    m_lineBytes = 0;
    for (std::size_t i = 0; i < m_list.Count(); ++i)
        m_lineBytes += m_list.Get(i).size() + 2;
}

bool GrowthFits(std::size_t countNow, std::size_t bytesNow, std::size_t addedLines, std::size_t addedBytes)
{
    // Both limits are inclusive: 999 993 lines plus 7 fit, 999 994 plus 7 do not.
    return countNow + addedLines <= kMaxListingLines && bytesNow + addedBytes <= kMaxListingFileSize;
}

}  // namespace pemra
