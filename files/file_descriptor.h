#pragma once

#include "byte_buffer.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pemra {

// An open file, closed when its owner goes; every file of files/ is opened through one.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    // open(2) with the close-on-exec flag added; Valid() tells whether it opened (errno why not).
    FileDescriptor(const std::filesystem::path& path, int flags, mode_t mode = 0);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool Valid() const { return m_fd >= 0; }
    int Get() const { return m_fd; }

    // Reads to the end into a buffer made for expected bytes; see ReadToEnd (file_bytes.h).
    ByteBuffer ReadAll(std::size_t expected, std::size_t limit) const;
    // Writes all of content; 0, or the error that stopped it. With crc, the CRC-32 of what was
    // written is summed into it piece by piece just before each piece is written, so that the
    // bytes are read once for both.
    int WriteAll(std::string_view content, std::uint32_t* crc = nullptr) const;
    // Starts writing what was written so far to the disk, without waiting for it, so that the
    // Sync that follows finds less to wait for (where the system offers it; else nothing).
    void StartWriteback() const;
    // fsync; 0 or the error.
    int Sync() const;
    // Closes now; 0 or the error close gave.
    int Close();

private:
    int m_fd = -1;
};

// Makes the entries of a folder (new names, renames, removals) last across a power cut.
void SyncFolder(const std::filesystem::path& folder);

// Every write of a listing file goes through this one function, so that a test can make
// the disk fill up. Null restores the system's write.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction write);

}  // namespace pemra
