#include "listing_limits.h"

namespace pemra {

std::size_t TextSize(const LineList& list)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < list.Count(); ++i)
        bytes += list.Get(i).size() + 2;
    if (!list.Empty() && !list.LastLineBroken())
        bytes -= 2;
    return bytes;
}

std::size_t ListingSize::Of(const LineList& list)
{
    if (!m_known || m_revision != list.Revision()) {
        m_bytes = TextSize(list);
        m_revision = list.Revision();
        m_known = true;
    }
    return m_bytes;
}

void ListingSize::Set(const LineList& list, std::size_t bytes)
{
    m_bytes = bytes;
    m_revision = list.Revision();
    m_known = true;
}

bool GrowthFits(std::size_t countNow, std::size_t bytesNow, std::size_t addedLines, std::size_t addedBytes)
{
    return countNow + addedLines <= kMaxListingLines && bytesNow + addedBytes <= kMaxListingFileSize;
}

}  // namespace pemra
