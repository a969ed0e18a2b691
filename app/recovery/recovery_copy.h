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

    QString FilePath() const;
    // Where the copies are kept: this editor's and those of editors that did not end.
    const QString& Folder() const { return m_folder; }
    // Set when a write failed (the text says why); cleared by the next good write.
    void OnFailure(std::function<void(const QString&)> report) { m_report = std::move(report); }

private:
    class Watch;
    class Writer;

    bool Journaling() const;
    void Start();
    void Write();
    void WriteWhole();
    void Failed(const QString& why);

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
    bool m_needsWhole = false;
    qint64 m_wholeBytes = 0;     // the size of the last whole copy
    qint64 m_journalBytes = 0;   // written after it
    std::function<void(const QString&)> m_report;
    bool m_failing = false;

    // What the file holds of the values compared at each write.
    std::optional<std::int32_t> m_writtenOffset;
    std::optional<Text> m_writtenLastGlyph;
    std::optional<QString> m_writtenName;
    std::optional<GlyphPattern> m_writtenDrawing;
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
    bool Readable() const { return m_content.status == RecoveryFileContent::Status::Whole; }
    RecoveryFileContent::Status Status() const { return m_content.status; }
    const RecoveredWork& Work() const { return m_content.work; }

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

// The recovery files in the folder whose editors no longer run, newest first, each read.
std::vector<AbandonedCopy> FindAbandonedCopies(const QString& folder);

}  // namespace pemra
