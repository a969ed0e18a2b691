#pragma once

#include "file_descriptor.h"

#include <sys/types.h>

#include <cstdint>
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
    // The CRC-32 of the content, summed while it was written.
    std::uint32_t Checksum() const { return m_checksum; }
    void Keep() { m_kept = true; }

private:
    std::filesystem::path m_temporary;
    std::uint32_t m_checksum = 0;
    bool m_kept = false;
};

}  // namespace pemra
