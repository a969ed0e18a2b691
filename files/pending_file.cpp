#include "pending_file.h"

#include "listing_files.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

namespace {

WriteFunction g_write = nullptr;

ssize_t WriteSome(int fd, const void* data, std::size_t size)
{
    return g_write ? g_write(fd, data, size) : ::write(fd, data, size);
}

}  // namespace

void SetWriteFunctionForTesting(WriteFunction write)
{
    g_write = write;
}

int WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = WriteSome(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void SyncFolder(const fs::path& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

PendingFile::PendingFile(const fs::path& temporary, std::string_view content, const fs::path& reported,
                         mode_t mode)
    : m_temporary(temporary)
{
    // Only the holder of the pair's lock writes here; what is there is a killed save's.
    ::unlink(m_temporary.c_str());
    const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        m_kept = true;
        throw FileError(FileError::Kind::Create, reported, std::strerror(error));
    }
    if (mode != 0)
        ::fchmod(fd, mode & 07777);
    int error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(m_temporary.c_str());
        m_kept = true;
        throw FileError(FileError::Kind::Create, reported, std::strerror(error));
    }
}

PendingFile::~PendingFile()
{
    if (!m_kept)
        ::unlink(m_temporary.c_str());
}

}  // namespace pemra
