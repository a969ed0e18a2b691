#pragma once

#include "editor_state.h"
#include "recovery_file.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pemra {

// Keeps the unsaved work of one running editor in a recovery file of its own, so that a crash,
// a kill or a power cut loses at most the last moment of it. Every change arms a short timer;
// when it runs out, what changed since the last write is appended to the file in one write,
// and now and then the file is replaced by a whole copy, so that it does not keep growing.
// The bytes are made on the window's thread from the state as it is; the disk is written and
// flushed by a thread of the copy's own, so that a slow disk never holds the window up.
// From its first write, the file is held with a lock for as long as the editor runs, and
// removed when it ends normally; the lock of an editor that did not end goes stale, and the next editor finds the
// file (FindAbandonedCopies).
//
// Nothing is written while the listings equal what was last saved or loaded and there is no
// file yet. After a load or a save the copy keeps the pair's identity instead of its listings,
// and every batch says whether the work is then saved, so that saved work is never offered.
class RecoveryCopy : public QObject {
public:
    // The name field belongs to the window, not to the editor state.
    RecoveryCopy(EditorState& state, std::function<QString()> nameField, const QString& folder);
    ~RecoveryCopy() override;

    // Where copies are kept: a folder of the user's data folder.
    static QString DefaultFolder();
    // The longest time from a change to its write.
    static constexpr int kWriteDelayMs = 500;

    // Told of every change of the values the editor state does not announce itself: the
    // running offset, the last glyph name, the name field and the drawing.
    void Changed();
    // Writes what changed at once, and returns when it is on the disk.
    void WriteNow();
    // The listings now equal the pair of this code file, just loaded or saved: the copy keeps
    // the pair's identity instead of its listings, and journals what changes after it.
    void PairLoaded(const QString& codeFile);
    // The editor ends without a question (a signal, a session that ends): the copy is brought
    // up to date and kept for the next start when it holds unsaved work, else removed.
    void EndKeepingUnsavedWork();
    // The copy goes when the editor ends after all (the unsaved work was saved or let go).
    void RemoveAtEnd() { m_keep = false; }

    QString FilePath() const;
    // Where the copies are kept: this editor's and those of editors that did not end.
    const QString& Folder() const { return m_folder; }
    // Told at every write that failed (the text says why), and with an empty text at the first
    // good write after them, so that the user is told for as long as the copy is behind.
    void OnFailure(std::function<void(const QString&)> report) { m_report = std::move(report); }

private:
    class Watch;
    class Writer;

    bool Journaling() const;
    void Start();
    void Write();
    void WriteWhole(bool saved);
    void Failed(const QString& why);
    void Succeeded();
    void NoteWritten(const QString& name, bool saved);

    EditorState& m_state;
    std::function<QString()> m_nameField;
    QString m_folder;
    mutable QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Watch> m_codeWatch;
    std::unique_ptr<Watch> m_offsetWatch;
    std::unique_ptr<Writer> m_writer;
    QTimer m_timer;
    RecoveryBatch m_batch;
    bool m_started = false;   // the file holds a whole copy and the batches after it
    bool m_needsWhole = true;
    bool m_keep = false;      // the file stays when the editor ends
    // The pair the listings started from, while the batch holds every change since.
    std::optional<RecoveryPair> m_pair;
    qint64 m_wholeBytes = 0;     // the size of the last whole copy
    qint64 m_journalBytes = 0;   // written after it
    std::function<void(const QString&)> m_report;
    bool m_failing = false;   // a write failed, and no whole copy was written since

    // What the file holds of the values compared at each write.
    std::optional<std::int32_t> m_writtenOffset;
    std::optional<Text> m_writtenLastGlyph;
    std::optional<QString> m_writtenName;
    std::optional<GlyphPattern> m_writtenDrawing;
    std::optional<bool> m_writtenSaved;
};

// The recovery file of an editor that did not end, held with its lock while it is looked at,
// so that no other editor offers it at the same time.
class AbandonedCopy {
public:
    AbandonedCopy(QString path, std::unique_ptr<QLockFile> lock, RecoveryFileContent content);
    AbandonedCopy(AbandonedCopy&&) noexcept;
    AbandonedCopy& operator=(AbandonedCopy&&) noexcept;
    ~AbandonedCopy();

    QString Path() const { return m_path; }
    bool Readable() const { return m_content.Readable(); }
    RecoveryFileContent::Status Status() const { return m_content.status; }
    const RecoveredWork& Work() const { return m_content.work; }
    const RecoveryFileContent& Content() const { return m_content; }
    // For a copy that began with a pair: reads it again on top of the pair's listings, read
    // from its files, when they still hold what they held. False, with the copy as it was,
    // when the pair is gone or changed.
    bool ReadOnTopOfPair();

    // The file is removed with its lock.
    void Discard();
    // The file is kept under another name, which no editor looks for; the new path, or empty
    // when it could not be renamed.
    QString SetAside();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    RecoveryFileContent m_content;
};

// The recovery files in the folder whose editors no longer run, newest first, each read. Only
// regular files are read (a link, a pipe or a device in their place is foreign), and none past
// the largest size a copy can have.
std::vector<AbandonedCopy> FindAbandonedCopies(const QString& folder);

// The identity of the pair of this code file as its listings now hold it.
RecoveryPair IdentifyPair(const QString& codeFile, const EditorState& state);

}  // namespace pemra
