#pragma once

#include "glyph_pattern.h"
#include "text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pemra {

// The reading of a recovery file, and the bytes of a whole copy, in standard C++: the editor's
// recovery copy (app/recovery/) writes the file and turns what is read here into its work.
//
// A recovery file is a journal of the changes of one editor's work:
//
//     PEMRA EDITOR ZNAKOV RECOVERY
//     version 1
//     <record>...
//
// and every record is "<tag> <length>\n", then <length> bytes, then "\n". The bytes of a record
// are fields, each "<length>:<bytes>", so that any byte (a line break in a name included) is
// kept as it was. The records come in batches, one per write; each batch ends with a "commit"
// record holding the CRC-32 of the batch's other records (8 lower-case hex digits). A file that
// ends anywhere but right after a commit (or right after its header) was cut off; what its whole
// batches hold is still read.
//
// A copy of work that began with a pair loaded or saved starts with a "pair" record instead of
// the whole listings: the pair's identity, after which the batches change the listings that pair
// holds. "saved" records tell whether the work equals what was last saved or loaded.
//
// The checksum is given by the caller (the program's one CRC-32), so that this part needs no
// library but the standard one.
namespace recovery_tags {
inline constexpr std::string_view kCodeAppend = "code-append";
inline constexpr std::string_view kCodeRemove = "code-remove";
inline constexpr std::string_view kCodeReplace = "code-replace";
inline constexpr std::string_view kCodeInsert = "code-insert";
inline constexpr std::string_view kCodeChange = "code-change";
inline constexpr std::string_view kOffsetsAppend = "offsets-append";
inline constexpr std::string_view kOffsetsRemove = "offsets-remove";
inline constexpr std::string_view kOffsetsReplace = "offsets-replace";
inline constexpr std::string_view kOffsetsInsert = "offsets-insert";
inline constexpr std::string_view kOffsetsChange = "offsets-change";
inline constexpr std::string_view kRunningOffset = "running-offset";
inline constexpr std::string_view kLastGlyph = "last-glyph";
inline constexpr std::string_view kNameField = "name-field";
inline constexpr std::string_view kDrawing = "drawing";
inline constexpr std::string_view kPair = "pair";
inline constexpr std::string_view kSaved = "saved";
inline constexpr std::string_view kCommit = "commit";
}  // namespace recovery_tags

// The work a recovery file holds, but for the text of the name field.
struct RecoveredListings {
    std::vector<Text> codeLines;
    bool codeLastLineBroken = true;
    std::vector<Text> offsetLines;
    bool offsetLastLineBroken = true;
    std::int32_t currentOffset = 0;
    Text lastGlyphName;
    GlyphPattern pattern;

    bool operator==(const RecoveredListings&) const = default;
};

// The work a recovery file holds; the name field as the UTF-8 bytes the file keeps.
struct RecoveredState : RecoveredListings {
    std::string nameFieldUtf8;

    bool operator==(const RecoveredState&) const = default;
};

// The pair a copy's listings started from: where its files lay, and what they held then.
struct RecoveryPair {
    std::string codePath;    // the files' names, as the file system spells them
    std::string offsetPath;
    std::uint64_t codeSize = 0;
    std::uint64_t offsetSize = 0;
    std::int64_t codeTime = 0;  // the files' modification times, in nanoseconds since 1970
    std::int64_t offsetTime = 0;
    // The checksum of each listing as read from the pair: every line followed by CR LF, and a
    // last byte '1' or '0' for whether the last line had a break.
    std::uint32_t codeSum = 0;
    std::uint32_t offsetSum = 0;

    bool operator==(const RecoveryPair&) const = default;
};

enum class RecoveryFileStatus {
    Whole,    // read to its end; the state holds it
    Cut,      // its last batch was cut short (a short write, a power cut); the state holds the
              // batches before it
    Foreign,  // not a recovery file of this editor
    Newer,    // written by a later version of the editor
    Damaged,  // cut off or changed
};

struct ParsedRecoveryFile {
    RecoveryFileStatus status = RecoveryFileStatus::Damaged;
    RecoveredState state;
    // Where each batch read whole ends (bytes from the file's start), the header's end first:
    // a file cut at one of these is whole. Only filled for a file that is whole or cut.
    std::vector<std::size_t> batchEnds;
    // The pair the listings started from, for a copy that began with one.
    std::optional<RecoveryPair> pair;
    // The copy began with a pair, and no listings of it were given: the state's listings are
    // not read (the other values are).
    bool needsPair = false;
    // The work equals what was last saved or loaded: nothing in it is unsaved.
    bool saved = false;
};

// The checksum of a batch's records; the program's one CRC-32.
using RecoveryChecksum = std::uint32_t (*)(std::string_view bytes);

// Reads a recovery file. A copy that began with a pair is read on top of that pair's listings
// when they are given, else with needsPair set.
ParsedRecoveryFile ParseRecoveryFile(std::string_view file, RecoveryChecksum checksum,
                                     const RecoveredListings* pairListings = nullptr);

// The first lines of every recovery file.
std::string RecoveryHeader();
// The commit record that closes a batch of records.
std::string RecoveryCommitRecord(std::string_view records, RecoveryChecksum checksum);
// One batch that replaces both listings and sets every value: what a whole copy writes.
std::string WholeRecoveryBatch(const RecoveredState& state, RecoveryChecksum checksum);
// The fields of a pair record.
std::string RecoveryPairFields(const RecoveryPair& pair);

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view bytes);

}  // namespace pemra
