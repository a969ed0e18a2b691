#pragma once

#include "byte_buffer.h"

#include <cstddef>

namespace pemra {

// Reads fd until its end into a buffer made for expected bytes (the size the file had when
// opened), so that the bytes are written once, by the read: no fill beforehand, no copy after.
// A file that grew since is read on, the buffer growing as it must; one that shrank gives what
// it still holds. More than limit bytes throw std::system_error(EFBIG), any failed read the
// error it gave; an interrupted read is taken up again. The whole 2 MiB pages of the expected
// bytes are advised for huge pages before they are read into (fewer, larger page faults); the
// room past the last of them, and room grown for a file of unknown size, stays in small pages.
ByteBuffer ReadToEnd(int fd, std::size_t expected, std::size_t limit);

}  // namespace pemra
