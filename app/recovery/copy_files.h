#pragma once
// The recovery copy's files: their names, and reading and writing them as regular files only,
// never past the largest size a copy has.

#include "byte_buffer.h"
#include "recovery_file.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace pemra::recovery_files {

inline constexpr char kCopySuffix[] = ".copy";
inline constexpr char kLockSuffix[] = ".lock";
inline constexpr char kAsideSuffix[] = ".damaged";
// Where a whole copy is written before it replaces the copy: no editor looks for this name.
inline constexpr char kNewSuffix[] = ".new";
// A journal longer than this, and than twice the whole copy, is replaced by a whole copy.
inline constexpr qint64 kLeastJournalToCompact = 4 << 20;
// No copy of the editor's is larger (two listings of 32 MiB at most, their fields, and a
// journal up to twice that): a bigger file is not read.
inline constexpr std::size_t kLargestCopy = std::size_t(256) << 20;

// A new copy's path in the folder: the process and a random number.
QString NewCopyPath(const QString& folder);
// True for the name of a whole copy being written (kNewSuffix) beside a copy NewCopyPath named.
bool IsNewCopyName(const QString& fileName);
// A whole copy that an editor no longer running was writing beside its copy (its lock not
// held): written to its end, it is what the editor was about to rename over the copy, and now
// is; otherwise it goes. Only a regular file of such a name is read, renamed or removed; a
// copy whose editor runs is left to it. True when one was settled.
bool SettleNewCopies(const QFileInfoList& files);
bool SameDrawing(const GlyphPattern& a, const GlyphPattern& b);
std::string Encoded(const QString& path);
// The system's reason for an error number, in the user's language.
QString Reason(int error);
// Writes every byte, taking up interrupted and short writes; the error number, or 0.
int WriteFully(int fd, std::string_view bytes);
std::string_view View(const QByteArray& bytes);
// The folder and every folder above it; the error number, or 0.
int MakeFolder(const std::string& folder);

// What a copy's file holds, read as a regular file of at most the largest size a copy has,
// whatever stands in its place: a link, a pipe or a device is not opened as one, so that
// opening never waits and reading never runs on.
struct CopyBytes {
    RecoveryFileContent::Status status = RecoveryFileContent::Status::Whole;
    ByteBuffer bytes;
};
CopyBytes ReadCopyBytes(const QString& path);
RecoveryFileContent ReadCopy(const QString& path, const RecoveredListings* pairListings = nullptr);
std::int64_t TimeOf(const struct stat& info);

}  // namespace pemra::recovery_files
