#pragma once

#include "editor_state.h"
#include "file_error.h"
#include "pair_check.h"
#include "pair_paths.h"
// What a load's callers use next: the running offset's rule and the listings' limits.
#include "listing_limits.h"
#include "running_offset.h"

#include <filesystem>
#include <vector>

// Saving and loading a pair of listing files, and what they found. The layers below, each
// including only those under it: file_error.h; file_descriptor.h (an open file: read all,
// write all, sync); pair_paths.h (where the files lie); commit_record.h (the intent record as
// text); pending_file.h, pair_lock.h and pair_commit.h (the commit of a pair as one unit).

namespace pemra {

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
