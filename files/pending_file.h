#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace pemra {

// One file of a pair written in full, and flushed to the disk, under a hidden temporary name
// beside its target. It is removed again unless Keep() is called once it has been moved into
// place. Failures throw FileError (Create) naming the target as the user knows it.
class PendingFile {
public:
    // mode: the permission bits the file gets (those of the file it will replace).
    PendingFile(const std::filesystem::path& temporary, std::string_view content,
                const std::filesystem::path& reported, mode_t mode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& Path() const { return m_temporary; }
    void Keep() { m_kept = true; }

private:
    std::filesystem::path m_temporary;
    bool m_kept = false;
};

// Writes all of content to fd; 0, or the error that stopped it.
int WriteAll(int fd, std::string_view content);

// Makes the entries of a folder (new names, renames, removals) last across a power cut.
void SyncFolder(const std::filesystem::path& folder);

// Every write of a listing file goes through this one function, so that a test can make
// the disk fill up. Null restores the system's write.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction write);

}  // namespace pemra
