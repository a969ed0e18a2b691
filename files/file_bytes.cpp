#include "file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace pemra {

ByteBuffer ReadToEnd(int fd, std::size_t expected, std::size_t limit)
{
    // Room for a look past the expected end, where the read that tells of the end goes, so
    // that a file of the size expected does not make the buffer grow.
    constexpr std::size_t kLookPastEnd = 4096;
    ByteBuffer bytes;
    bytes.Reserve(std::min(expected, limit) + kLookPastEnd);
    for (;;) {
        if (bytes.Size() > limit)
            throw std::system_error(EFBIG, std::generic_category());
        if (bytes.Spare() == 0)
            bytes.Reserve(std::min(2 * bytes.Capacity(), limit + kLookPastEnd));
        // Never more than a byte past the limit, which tells that the limit is passed.
        const std::size_t wanted = std::min(bytes.Spare(), limit + 1 - bytes.Size());
        const ssize_t got = ::read(fd, bytes.SpareData(), wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category());
        }
        if (got == 0)
            return bytes;
        bytes.Grow(static_cast<std::size_t>(got));
    }
}

}  // namespace pemra
