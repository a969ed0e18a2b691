#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace pemra {

// A file written in full to a temporary file beside its target, which replaces the target
// only on Commit(). Until then the target stays as it was; a PendingFile that is never
// committed removes its temporary file. Failures throw FileError (Create) for the target.
class PendingFile {
public:
    PendingFile(const std::filesystem::path& target, std::string_view content);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Commit();

private:
    std::filesystem::path m_target;    // where the content goes, links followed
    std::filesystem::path m_reported;  // the name the user gave, for error texts
    std::filesystem::path m_temporary;
    bool m_committed = false;
};

// Every write of a listing file goes through this one function, so that a test can make
// the disk fill up. Null restores the system's write.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction write);

}  // namespace pemra
