#pragma once
// The one checksum of the program: zlib's CRC-32, for the commit record and the recovery copy.

#include <cstdint>
#include <string_view>

// The CRC-32 of `bytes`, continuing from `crc` (0 starts a new sum), so that a file read in
// pieces sums the same as read whole.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);
