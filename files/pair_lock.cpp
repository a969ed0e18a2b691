#include "pair_lock.h"

#include "file_error.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

namespace {

std::chrono::milliseconds g_wait = kPairLockWait;

constexpr char kBusy[] = "Another editor is saving or loading this pair";

// A waiter polls. One who had to wait for the pair, let it go and wants it again at once gives
// the other waiters this long first, so that editors saving back to back never starve another.
constexpr std::chrono::milliseconds kPoll{1};
constexpr std::chrono::milliseconds kYield{3};
struct LastRelease {
    std::filesystem::path path;
    std::chrono::steady_clock::time_point at;
    bool waited = false;
};
std::mutex g_lastMutex;
LastRelease g_last;

}  // namespace

void SetPairLockWaitForTesting(std::chrono::milliseconds wait)
{
    g_wait = wait;
}

PairLock::PairLock(const PairPaths& pair, Purpose purpose) : m_path(pair.Lock())
{
    const FileError::Kind kind = purpose == Purpose::Save ? FileError::Kind::Create : FileError::Kind::Open;
    const LastRelease last = [] {
        const std::lock_guard<std::mutex> guard(g_lastMutex);
        return g_last;
    }();
    if (last.waited && m_path == last.path)
        std::this_thread::sleep_until(last.at + kYield);
    const auto deadline = std::chrono::steady_clock::now() + g_wait;
    for (bool waited = false;; waited = true) {
        // Read-only and readable by all: flock needs no more, and another user's editor can lock
        // a file a killed one left.
        FileDescriptor fd(m_path, O_RDONLY | O_CREAT | O_NOFOLLOW, 0644);
        if (!fd.Valid() && purpose == Purpose::Load) {
            // A folder we cannot write: a lock someone else holds there is still honoured, and
            // without one nobody commits there. A folder that is not there fails the reading.
            fd = FileDescriptor(m_path, O_RDONLY | O_NOFOLLOW);
            if (!fd.Valid())
                return;
        }
        if (!fd.Valid())
            throw FileError(kind, pair.reportedCode, std::strerror(errno));
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            // The last holder may have removed the file since it was opened: lock the one that is there.
            struct stat held {}, named {};
            if (::fstat(fd.Get(), &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = std::move(fd);
                m_waited = waited;
                return;
            }
            continue;
        }
        const int error = errno;
        fd.Close();
        if (error != EWOULDBLOCK && error != EINTR)
            throw FileError(kind, pair.reportedCode, std::strerror(error));
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileError(kind, pair.reportedCode, kBusy);
        std::this_thread::sleep_for(kPoll);
    }
}

PairLock::~PairLock()
{
    if (!m_fd.Valid())
        return;
    // Removed while still held, so that no one locks a file that is about to go.
    ::unlink(m_path.c_str());
    m_fd.Close();
    const std::lock_guard<std::mutex> guard(g_lastMutex);
    g_last = {m_path, std::chrono::steady_clock::now(), m_waited};
}

}  // namespace pemra
