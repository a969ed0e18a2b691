#pragma once

#include "glyph_pattern.h"
#include "line_list.h"
#include "recovery_format.h"
#include "text.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pemra {

// Everything an editor killed at this moment would lose.
struct RecoveredWork : RecoveredListings {
    QString nameField;

    // Nothing in it that a user could miss.
    bool Empty() const;
    // The number of glyphs in the offset listing, and the name of the last of them.
    std::size_t GlyphCount() const { return offsetLines.size(); }
    Text LastGlyph() const;

    bool operator==(const RecoveredWork&) const = default;
};

enum class Listing { Code, Offsets };

// The records of a recovery file (the format is described in core/recovery_format.h), gathered
// into batches: one batch per write, closed by its commit record.
//
// A whole copy is one batch that replaces both listings and sets every value; later batches
// append and remove lines and set the values that changed.
class RecoveryBatch {
public:
    void Appended(Listing listing, const LineList& lines, std::size_t first);
    void Removed(Listing listing, std::size_t index);
    // Lines first .. first + count - 1 were inserted before the lines that followed them.
    void Inserted(Listing listing, const LineList& lines, std::size_t first, std::size_t count);
    // Lines first .. first + count - 1 were rewritten in place.
    void Changed(Listing listing, const LineList& lines, std::size_t first, std::size_t count);
    void Replaced(Listing listing, const LineList& lines);
    void RunningOffset(std::int32_t offset);
    void LastGlyphName(std::string_view name);
    void NameField(const QString& text);
    void Drawing(const GlyphPattern& pattern);
    // Whether the work equals what was last saved or loaded.
    void Saved(bool saved);
    // The listings are those of this pair: the first record of a copy that starts from a pair.
    void Pair(const RecoveryPair& pair);

    bool Empty() const { return m_bytes.isEmpty(); }
    qsizetype Size() const { return m_bytes.size(); }
    // The batch's records closed by its commit record; the batch is empty afterwards.
    QByteArray Take();
    // The records alone, to be closed by CommitRecord later (by the thread that writes them).
    QByteArray TakeRecords();

private:
    friend QByteArray CommitRecord(std::string_view records);
    void BeginRecord(std::string_view tag, std::size_t length);
    void Record(std::string_view tag, const QByteArray& fields);
    // Lines first .. end - 1, after one leading field when head is not empty.
    void LinesRecord(std::string_view tag, std::string_view head, const LineList& lines, std::size_t first,
                     std::size_t end);

    QByteArray m_bytes;
};

// The record that closes a batch of these records.
QByteArray CommitRecord(std::string_view records);

// The checksum of a batch's records: zlib's CRC-32, the program's one checksum.
std::uint32_t RecoveryChecksumOf(std::string_view bytes);

// The checksum of a listing that a pair record keeps (recovery_format.h): every line followed by
// CR LF, then '1' or '0' for the last line's break.
std::uint32_t ListingChecksum(const LineList& lines);

// The first lines of every recovery file.
QByteArray RecoveryFileHeader();

struct RecoveryFileContent {
    enum class Status {
        Whole,    // read to its end; work holds it
        Cut,      // its last batch was cut short; work holds the batches before it
        Foreign,  // not a recovery file of this editor
        Newer,    // written by a later version of the editor
        Damaged,  // cut off or changed
    };
    Status status = Status::Damaged;
    RecoveredWork work;
    // The pair the work's listings started from, for a copy that began with one; without its
    // listings given, needsPair is set and work's listings are empty.
    std::optional<RecoveryPair> pair;
    bool needsPair = false;
    // Nothing in the work differs from what was last saved or loaded.
    bool saved = false;

    bool Readable() const { return status == Status::Whole || status == Status::Cut; }
};

RecoveryFileContent ReadRecoveryFile(std::string_view bytes, const RecoveredListings* pairListings = nullptr);
RecoveryFileContent ReadRecoveryFile(const QByteArray& bytes, const RecoveredListings* pairListings = nullptr);

}  // namespace pemra
