#pragma once

#include "file_descriptor.h"
#include "pair_paths.h"

#include <chrono>

namespace pemra {

// One saver or loader of a pair at a time, across processes: an exclusive flock on the pair's
// hidden lock file, held while the pair is committed or read. The kernel releases it when its
// holder ends, however it ends, so a killed editor never blocks the pair for good; the file
// itself is removed by whoever holds it last. A second editor waits a moment, then gets a
// FileError that says the pair is busy. A load from a folder it cannot write, with no lock file
// in it, holds nothing: nobody commits a pair there.
class PairLock {
public:
    enum class Purpose { Save, Load };

    PairLock(const PairPaths& pair, Purpose purpose);
    ~PairLock();
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

private:
    std::filesystem::path m_path;
    FileDescriptor m_fd;
    bool m_waited = false;
};

// How long a second saver or loader waits for the pair.
inline constexpr std::chrono::milliseconds kPairLockWait{2000};
void SetPairLockWaitForTesting(std::chrono::milliseconds wait);

}  // namespace pemra
