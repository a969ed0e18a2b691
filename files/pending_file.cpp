#include "pending_file.h"

#include "file_error.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

PendingFile::PendingFile(const fs::path& temporary, std::string_view content, const fs::path& reported,
                         mode_t mode)
    : m_temporary(temporary)
{
    // Only the holder of the pair's lock writes here; what is there is a killed save's.
    ::unlink(m_temporary.c_str());
    FileDescriptor fd(m_temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (!fd.Valid()) {
        const int error = errno;
        m_kept = true;
        throw FileError(FileError::Kind::Create, reported, std::strerror(error));
    }
    if (mode != 0)
        ::fchmod(fd.Get(), mode & 07777);
    int error = fd.WriteAll(content, &m_checksum);
    if (error == 0)
        error = fd.Sync();
    const int closed = fd.Close();
    if (error == 0)
        error = closed;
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
