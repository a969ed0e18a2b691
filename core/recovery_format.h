#pragma once

#include "glyph_pattern.h"
#include "text.h"

#include <cstdint>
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
// ends anywhere but right after a commit (or right after its header) was cut off.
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

enum class RecoveryFileStatus {
    Whole,    // read to its end; the state holds it
    Foreign,  // not a recovery file of this editor
    Newer,    // written by a later version of the editor
    Damaged,  // cut off or changed
};

struct ParsedRecoveryFile {
    RecoveryFileStatus status = RecoveryFileStatus::Damaged;
    RecoveredState state;
    // Where each batch read whole ends (bytes from the file's start), the header's end first:
    // a file cut at one of these is whole. Only filled for a file that is whole.
    std::vector<std::size_t> batchEnds;
};

ParsedRecoveryFile ParseRecoveryFile(std::string_view file);

// The first lines of every recovery file.
std::string RecoveryHeader();
// The CRC-32 (the zlib one) of the bytes, and the commit record that closes a batch of records.
std::uint32_t RecoveryCrc32(std::string_view bytes);
std::string RecoveryCommitRecord(std::string_view records);
// One batch that replaces both listings and sets every value: what a whole copy writes.
std::string WholeRecoveryBatch(const RecoveredState& state);

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view bytes);

}  // namespace pemra
