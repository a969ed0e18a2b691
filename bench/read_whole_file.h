#pragma once
// A file's bytes read with one read(2) a pass into room made once from its size: what the
// benchmarks set beside the editor's own readers as the floor of reading a file.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pemra::bench {

inline std::string ReadWholeFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot read " + file.string());
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return bytes;
}

}  // namespace pemra::bench
