#include "checksum.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc)
{
    uLong sum = crc;
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    std::size_t left = bytes.size();
    // zlib counts in uInt; a longer piece goes through in parts.
    while (left > 0) {
        const auto part = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
        sum = crc32(sum, data, part);
        data += part;
        left -= part;
    }
    return static_cast<std::uint32_t>(sum);
}
