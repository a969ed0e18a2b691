#include "file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace pemra {

namespace {

// Asks the system to back the whole large pages among the bytes from from on with large pages:
// a listing of 23 MB then costs 11 faults instead of 5 700, each of which takes longer than
// reading its 4 KiB. Only the whole large pages the bytes cover are advised, so that the part
// of the room past the last of them stays in small pages and is used as it is written. Only
// advice: where the system has no large pages, or refuses, the bytes go to small ones.
void AdviseLargePages(char* from, std::size_t bytes)
{
    constexpr std::uintptr_t kPage = ByteBuffer::kLargeBlockAlignment;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(from) + bytes) & ~(kPage - 1);
#ifdef MADV_HUGEPAGE
    if (start < end)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)start;
    (void)end;
#endif
}

}  // namespace

ByteBuffer ReadToEnd(int fd, std::size_t expected, std::size_t limit)
{
    // Room for a look past the expected end, where the read that tells of the end goes, so
    // that a file of the size expected does not make the buffer grow.
    constexpr std::size_t kLookPastEnd = 4096;
    ByteBuffer bytes;
    bytes.Reserve(std::min(expected, limit) + kLookPastEnd);
    AdviseLargePages(bytes.SpareData(), std::min(expected, limit));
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
