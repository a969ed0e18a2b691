#pragma once

#include "file_descriptor.h"
#include "line_list.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pemra {

// One file of a pair written in full under a hidden temporary name beside its target, then
// flushed to the disk by Flush (the disk starts on it at once; flushing the files of a pair one
// after the other lets the disk write the first while the second is written). It is removed
// again unless Keep() is called once it has been moved into place. Failures throw FileError
// (Create) naming the target as the user knows it.
class PendingFile {
public:
    // mode: the permission bits the file gets (those of the file it will replace).
    PendingFile(const std::filesystem::path& temporary, std::string_view content,
                const std::filesystem::path& reported, mode_t mode);
    // A listing's lines, each ended by CR LF (the last as the listing has it), as GetText gives
    // them, written a piece at a time from the lines themselves: no copy of the whole text.
    PendingFile(const std::filesystem::path& temporary, const LineList& listing,
                const std::filesystem::path& reported, mode_t mode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Waits until the whole file is on the disk; throws FileError if it cannot be.
    void Flush();

    const std::filesystem::path& Path() const { return m_temporary; }
    // The CRC-32 of the content, summed while it was written, and its size.
    std::uint32_t Checksum() const { return m_checksum; }
    std::uint64_t Size() const { return m_size; }
    void Keep() { m_kept = true; }

private:
    [[noreturn]] void Fail(int error);

    std::filesystem::path m_temporary;
    std::filesystem::path m_reported;
    FileDescriptor m_fd;  // open until flushed
    template <typename Write>
    void Create(const std::filesystem::path& reported, mode_t mode, Write write);

    std::uint32_t m_checksum = 0;
    std::uint64_t m_size = 0;
    bool m_kept = false;
};

}  // namespace pemra
