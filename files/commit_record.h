#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pemra {

// The intent record of a pair's commit (pair_commit.h) as text and back; nothing here touches
// a file. The text is
//
//   pemra pair commit 2
//   name <the code file's name, hex>
//   code <size> <CRC-32> <old file: present device inode size seconds nanoseconds>
//   offsets <the same for the offset file>
//   check <CRC-32 of all the lines above>

// Which file a name is: the same inode, unchanged since.
struct FileIdentity {
    bool present = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// What a file of the pair is to become.
struct FileContent {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;

    bool operator==(const FileContent&) const = default;
};

struct PlannedFile {
    FileContent content;
    FileIdentity old;

    bool operator==(const PlannedFile&) const = default;
};

struct CommitRecord {
    std::string codeName;  // not empty, no "/"
    PlannedFile code;
    PlannedFile offsets;

    bool operator==(const CommitRecord&) const = default;
};

// A record holds a name and a few numbers; anything longer is not one.
inline constexpr std::size_t kMaxCommitRecordSize = 4096;

std::string CommitRecordText(const CommitRecord& record);

// The record a text holds; nothing when it is cut, changed or not a record at all.
std::optional<CommitRecord> ParseCommitRecord(std::string_view text);

// The code file's name in a record of the earlier versions ("pemra pair commit 1"), whose
// checksums this version no longer computes.
std::optional<std::string> EarlierCommitRecordName(std::string_view text);

}  // namespace pemra
