#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pemra {

// The offset file lies beside the code file: the same full name with ".off" added.
inline constexpr char kOffsetFileSuffix[] = ".off";
std::filesystem::path OffsetFilePath(const std::filesystem::path& codeFile);

// Where the files of one pair and of its commit lie.
//
// Links are followed for the code file, and the offset file lies beside the file it names:
// saving or loading through a link works on the pair at the link's target, so the two files
// always stay side by side. The lock, the intent record and the temporary files are hidden
// in the same folder under a short tag made of the code file's name (".pemra-" and the 8 hex
// digits of its CRC-32), so that any name whose ".off" file fits the file system saves.
struct PairPaths {
    std::filesystem::path reportedCode;  // the name the user gave, for error texts
    std::filesystem::path code;          // links followed
    std::filesystem::path offsets;       // code + ".off"
    std::filesystem::path folder;        // where both lie; "." for a bare name

    std::filesystem::path Hidden(const char* suffix) const;
    std::filesystem::path Lock() const { return Hidden(".lock"); }
    std::filesystem::path Record() const { return Hidden(".rec"); }
    std::filesystem::path RecordTemporary() const { return Hidden(".rec~"); }
    std::filesystem::path CodeTemporary() const { return Hidden(".kod~"); }
    std::filesystem::path OffsetTemporary() const { return Hidden(".off~"); }

    std::string tag;  // ".pemra-" and the CRC-32 of the code file's name
};

PairPaths ResolvePair(const std::filesystem::path& codeFile);

// The pair of a code file that lies in folder under exactly this name (no links followed).
PairPaths PairInFolder(const std::filesystem::path& folder, const std::string& codeName);

}  // namespace pemra
