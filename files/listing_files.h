#pragma once

#include "editor_state.h"
#include "listing_limits.h"
#include "pair_check.h"
#include "running_offset.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pemra {

// The offset file lies beside the code file: the same full name with ".off" added.
inline constexpr char kOffsetFileSuffix[] = ".off";
std::filesystem::path OffsetFilePath(const std::filesystem::path& codeFile);

// A listing file that cannot be created or opened. what() is the error box's text:
// "Cannot create file "<full path>". <the system's reason>", or the same with "open".
class FileError : public std::runtime_error {
public:
    enum class Kind { Create, Open };

    FileError(Kind kind, const std::filesystem::path& path, const std::string& reason);
    Kind GetKind() const { return m_kind; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    Kind m_kind;
    std::filesystem::path m_path;
};

// What a save or load found besides the listings: notices (Windows-1250) about an interrupted
// save of the pair that it completed or could not trust, and which file of a loaded pair was
// written earlier (for CheckListingPair).
struct PairReport {
    std::vector<Text> notices;
    OlderFile older = OlderFile::Unknown;
};

// Writes the code listing to codeFile and the offset listing beside it, each line ending in
// CR LF, as one unit (pair_commit.h): after a failure, a kill or a power cut at any instant the
// pair is the old one or the new one, never a mix. A symbolic link is followed for the code file,
// and the offset file goes beside the file it names. Only regular files are replaced. Throws
// FileError; a second editor saving the same pair at once waits a moment, then gets one.
PairReport SaveListings(const EditorState& state, const std::filesystem::path& codeFile);

// Reads both files of a pair (found as SaveListings places them) and replaces both listings with
// them. When either file cannot be read, FileError names it and nothing changes. The running
// offset is not touched (RestoreRunningOffset does that).
PairReport LoadListings(EditorState& state, const std::filesystem::path& codeFile);

}  // namespace pemra
