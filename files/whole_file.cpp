/*
 * Replaces one file or reads one. A write first finds the file to replace and its mode, has
 * PendingFile write and flush the content in the same folder, then renames it into place. A read
 * checks the type on the open descriptor before it takes any bytes. Errors name the path the
 * caller gave, not the one a link led to.
 */
#include "whole_file.h"

#include "file_bytes.h"
#include "listing_files.h"
#include "pending_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

namespace {

constexpr char kNotRegular[] = "Not a regular file";

[[noreturn]] void ThrowCreate(const fs::path& target, int error)
{
    throw FileError(FileError::Kind::Create, target, std::strerror(error));
}

// The file a write replaces: the target, or the file its link names.
fs::path ReplacedFile(const fs::path& target, mode_t& mode)
{
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            ThrowCreate(target, errno);
        // Zero means no old file, and PendingFile then leaves the permissions to the umask. An
        // existing file never gives zero, as its type bits are set too.
        mode = 0;
        return target;
    }
    fs::path file = target;
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        file = fs::weakly_canonical(target, error);
        if (error)
            ThrowCreate(target, error.value());
        if (::stat(file.c_str(), &info) != 0) {
            if (errno != ENOENT)
                ThrowCreate(target, errno);
            mode = 0;
            return file;
        }
    }
    if (S_ISDIR(info.st_mode))
        ThrowCreate(target, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::Create, target, kNotRegular);
    // Renaming goes through the folder, which would get past a file the user made read-only.
    if (::access(file.c_str(), W_OK) != 0)
        ThrowCreate(target, errno);
    mode = info.st_mode;
    return file;
}

}  // namespace

void ReplaceWholeFile(const fs::path& target, std::string_view content)
{
    mode_t mode = 0;
    const fs::path file = ReplacedFile(target, mode);
    if (file.filename().empty())
        ThrowCreate(target, EISDIR);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    static unsigned counter = 0;
    // Beside the file, since a rename cannot cross file systems. The process id and the counter
    // keep names apart: the third call in process 812, for a.txt, uses .a.txt.pemra-812-3.
    const fs::path temporary =
        folder / ("." + file.filename().string() + ".pemra-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    PendingFile pending(temporary, content, target, mode);
    // Flushed before the rename, or a crash could leave the name on content that never reached the
    // disk.
    pending.Flush();
    if (::rename(pending.Path().c_str(), file.c_str()) != 0)
        ThrowCreate(target, errno);
    // The temporary name is gone now; after a failed rename the destructor removes it instead.
    pending.Keep();
    SyncFolder(folder);
}

std::string ReadWholeFile(const fs::path& file, std::size_t limit)
{
    const bool standardInput = file == "-";
    // Without O_NONBLOCK, opening a named pipe would wait for a writer before the type check could
    // refuse it.
    const int fd = standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileError(FileError::Kind::Open, file, std::strerror(errno));
    struct Closer {
        int fd;
        bool close;
        ~Closer()
        {
            if (close)
                ::close(fd);
        }
    } closer{fd, !standardInput};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw FileError(FileError::Kind::Open, file, std::strerror(errno));
    if (!standardInput) {
        if (S_ISDIR(info.st_mode))
            throw FileError(FileError::Kind::Open, file, std::strerror(EISDIR));
        if (!S_ISREG(info.st_mode))
            throw FileError(FileError::Kind::Open, file, kNotRegular);
    }
    // A pipe or terminal on standard input has no size to go by, so it counts as 0.
    const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    try {
        const ByteBuffer bytes = ReadToEnd(fd, std::min(expected, limit), limit);
        return std::string(bytes.View());
    } catch (const std::system_error& error) {
        throw FileError(FileError::Kind::Open, file, std::strerror(error.code().value()));
    }
}

}  // namespace pemra
