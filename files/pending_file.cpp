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

[[noreturn]] void ThrowCreate(const fs::path& path, int error)
{
    throw FileError(FileError::Kind::Create, path, std::strerror(error));
}

// Writes through a symbolic link to the file it names, as replacing the file in place would.
fs::path ResolveTarget(const fs::path& path)
{
    std::error_code ec;
    fs::path target = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

// 0, or the error that stopped the writing.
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

}  // namespace

void SetWriteFunctionForTesting(WriteFunction write)
{
    g_write = write;
}

PendingFile::PendingFile(const fs::path& target, std::string_view content)
    : m_target(ResolveTarget(target)), m_reported(target)
{
    struct stat existing {};
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        ThrowCreate(m_reported, EISDIR);
    // Replacing goes through the folder, which would get past a file the user made read-only.
    if (exists && ::access(m_target.c_str(), W_OK) != 0)
        ThrowCreate(m_reported, errno);

    const std::string stem = "." + m_target.filename().string() + ".tmp";
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        m_temporary = m_target.parent_path() / (stem + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int error = errno;
            m_temporary.clear();
            ThrowCreate(m_reported, error);
        }
    }

    // A replaced file keeps its permissions.
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);
    int error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        ThrowCreate(m_reported, error);
    }
}

PendingFile::~PendingFile()
{
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void PendingFile::Commit()
{
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        ThrowCreate(m_reported, errno);
    m_committed = true;
    // Make the rename itself last across a power cut.
    const fs::path folder = m_target.parent_path().empty() ? fs::path(".") : m_target.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace pemra
