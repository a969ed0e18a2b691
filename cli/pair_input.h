#pragma once

#include "editor_state.h"
#include "listing_files.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pemra::cli {

// A pair loaded as "Načítaj zo súboru" loads it: both files read before anything changes,
// through the same commit as the window (which completes or reports an interrupted save).
struct LoadedPair {
    std::string codeFile;    // as named on the command line
    std::string offsetFile;  // the code file's name with ".off"
    EditorState state;
    PairReport report;
};

// A name given for a pair: "-" and an empty name are refused (a pair is two files).
std::string PairArgument(const std::string& argument);

// Throws Failure (Finding) naming the file that cannot be read; report notices are printed
// as warnings.
std::unique_ptr<LoadedPair> LoadPair(const std::string& codeFile);

// The pair a run of glyphs goes into: with append the pair loaded, its running offset
// continued as a load in the window continues it; else an empty one.
std::unique_ptr<LoadedPair> PairToAddTo(const std::string& codeFile, bool append);

// A FileError as the command line says it: the file it names and the system's reason. The
// file is named as on the command line when it is that file (or its offset file).
[[noreturn]] void FailWithFileError(const FileError& error, const std::string& named = {});

}  // namespace pemra::cli
