/*
 * Wraps the system's file calls around one owned descriptor, where -1 stands for none. Reading is
 * handed to ReadToEnd, while WriteAll sends its bytes through WriteSome, which a function set
 * beforehand can divert. WriteAll, Sync and Close return 0 or an errno value, so their callers
 * must look at the result.
 */
#include "file_descriptor.h"

#include "checksum.h"
#include "file_bytes.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace pemra {

namespace {

WriteFunction g_write = nullptr;

ssize_t WriteSome(int fd, const void* data, std::size_t size)
{
    return g_write ? g_write(fd, data, size) : ::write(fd, data, size);
}

// Summed and written a piece at a time, so that each piece is still in the cache when written.
constexpr std::size_t kPiece = 256 * 1024;

}  // namespace

void SetWriteFunctionForTesting(WriteFunction write)
{
    g_write = write;
}

FileDescriptor::FileDescriptor(const std::filesystem::path& path, int flags, mode_t mode)
    : m_fd(::open(path.c_str(), flags | O_CLOEXEC, mode))
{
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test a move onto itself would close the descriptor and lose it.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

ByteBuffer FileDescriptor::ReadAll(std::size_t expected, std::size_t limit) const
{
    return ReadToEnd(m_fd, expected, limit);
}

int FileDescriptor::WriteAll(std::string_view content, std::uint32_t* crc) const
{
    while (!content.empty()) {
        const std::string_view piece = content.substr(0, kPiece);
        // Summed outside the retry loop, so a short or interrupted write counts no byte twice; 600
        // KiB is summed as 256, 256 and 88.
        if (crc)
            *crc = Crc32(piece, *crc);
        std::string_view left = piece;
        while (!left.empty()) {
            const ssize_t written = WriteSome(m_fd, left.data(), left.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            // No progress and no errno: going on could loop for ever.
            if (written == 0)
                return ENOSPC;
            left.remove_prefix(static_cast<std::size_t>(written));
        }
        content.remove_prefix(piece.size());
    }
    return 0;
}

void FileDescriptor::StartWriteback() const
{
#if defined(__linux__)
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int FileDescriptor::Sync() const
{
    return ::fsync(m_fd) == 0 ? 0 : errno;
}

int FileDescriptor::Close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    // Cleared even when close fails, so that the destructor cannot close a number since given to
    // another file.
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const FileDescriptor dir(folder, O_RDONLY | O_DIRECTORY);
    if (dir.Valid())
        ::fsync(dir.Get());
}

}  // namespace pemra
