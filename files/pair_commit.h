#pragma once

#include "line_list.h"
#include "pair_paths.h"
#include "text.h"

#include <string_view>

namespace pemra {

// The pair is replaced as one unit. Under the pair's lock:
//   1. both new files are written in full to hidden temporaries and flushed;
//   2. an intent record naming the pair and the size, checksum and old identity of both
//      files is written, flushed and renamed into place: from here on the new pair counts;
//   3. the temporaries are renamed over the code file, then over the offset file;
//   4. the record is removed.
// Whoever next saves or loads the pair runs RecoverPair first: a record is completed (step 3
// for what is still missing), temporaries without a record are removed. So after a kill at any
// instant, the pair that loads is exactly the old one or exactly the new one.
// The files are the listings' lines, each ended by CR LF (the last as its listing has it).
void CommitPair(const PairPaths& pair, const LineList& code, const LineList& offsets);

// Completes or clears what an interrupted commit of this pair left (temporaries of earlier
// versions of the editor included). Returns a notice
// (Windows-1250) when it had to complete one or found something it could not trust (a record
// that is corrupt, or files changed or gone since); those are left as they are. Empty when
// there was nothing to tell.
//
// In a folder the editor cannot write, a trusted record cannot be completed: sources, when
// given, then names where the committed pair lies (the temporaries still to be moved into place,
// or the files), so that a load reads the new pair all the same.
struct PairSources {
    std::filesystem::path code;
    std::filesystem::path offsets;
};
Text RecoverPair(const PairPaths& pair, PairSources* sources = nullptr);

// The instants of a commit at which a test may stop the process.
enum class CommitStep { TemporariesWritten, RecordWritten, CodeReplaced, OffsetsReplaced };
using CommitHook = void (*)(CommitStep step);
void SetCommitHookForTesting(CommitHook hook);

}  // namespace pemra
