#include "pending_file.h"

#include "file_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPiece = 256 * 1024;
constexpr std::string_view kLineBreak = "\r\n";

// A listing's lines lie in its buffer one after the other, each with the break it was read
// with: runs of lines ended by CR LF are written from there as they lie, without a copy; lines
// a lone CR or LF ended, and the last, are gathered into pieces with CR LF. Either way each byte
// is summed just before it is written (FileDescriptor::WriteAll), while in the cache.
int WriteListing(const FileDescriptor& fd, const LineList& listing, std::uint32_t& crc, std::uint64_t& size)
{
    int error = 0;
    const auto put = [&](std::string_view bytes) {
        if (error == 0 && !bytes.empty())
            error = fd.WriteAll(bytes, &crc);
        size += bytes.size();
    };
    const char* run = nullptr;
    std::size_t runSize = 0;
    std::string piece;
    const auto flushRun = [&] {
        put(std::string_view(run, runSize));
        run = nullptr;
        runSize = 0;
    };
    const auto flushPiece = [&] {
        put(piece);
        piece.clear();
    };
    const std::size_t count = listing.Count();
    std::size_t index = 0;
    listing.ForEachLine([&](std::string_view line) {
        const bool last = ++index == count;
        if (!last && !listing.HasForeignBreak(index - 1)) {
            // Ended by CR LF in the buffer: the line and its break are the bytes to write.
            flushPiece();
            if (run == nullptr || line.data() != run + runSize) {
                flushRun();
                run = line.data();
            }
            runSize += line.size() + kLineBreak.size();
            return;
        }
        flushRun();
        if (piece.size() + line.size() + kLineBreak.size() > kPiece)
            flushPiece();
        if (line.size() + kLineBreak.size() > kPiece)
            put(line);
        else
            piece += line;
        if (!last || listing.LastLineBroken())
            piece += kLineBreak;
    });
    flushRun();
    flushPiece();
    return error;
}

}  // namespace

template <typename Write>
void PendingFile::Create(const fs::path& reported, mode_t mode, Write write)
{
    m_reported = reported;
    // Only the holder of the pair's lock writes here; what is there is a killed save's.
    ::unlink(m_temporary.c_str());
    m_fd = FileDescriptor(m_temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (!m_fd.Valid()) {
        const int error = errno;
        m_kept = true;
        throw FileError(FileError::Kind::Create, reported, std::strerror(error));
    }
    if (mode != 0)
        ::fchmod(m_fd.Get(), mode & 07777);
    if (const int error = write(m_fd); error != 0)
        Fail(error);
    m_fd.StartWriteback();
}

void PendingFile::Flush()
{
    if (!m_fd.Valid())
        return;
    const int error = m_fd.Sync();
    const int closed = m_fd.Close();
    if (error != 0 || closed != 0)
        Fail(error != 0 ? error : closed);
}

void PendingFile::Fail(int error)
{
    m_fd.Close();
    ::unlink(m_temporary.c_str());
    m_kept = true;
    throw FileError(FileError::Kind::Create, m_reported, std::strerror(error));
}

PendingFile::PendingFile(const fs::path& temporary, std::string_view content, const fs::path& reported,
                         mode_t mode)
    : m_temporary(temporary)
{
    m_size = content.size();
    Create(reported, mode, [&](const FileDescriptor& fd) { return fd.WriteAll(content, &m_checksum); });
}

PendingFile::PendingFile(const fs::path& temporary, const LineList& listing, const fs::path& reported, mode_t mode)
    : m_temporary(temporary)
{
    Create(reported, mode, [&](const FileDescriptor& fd) { return WriteListing(fd, listing, m_checksum, m_size); });
}

PendingFile::~PendingFile()
{
    if (!m_kept)
        ::unlink(m_temporary.c_str());
}

}  // namespace pemra
