#pragma once

#include "message_boxes.h"
#include "pair_on_disk.h"
#include "recovery_question.h"

#include <QApplication>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace pemra {

class EditHistory;
class EditorState;
class RecentPairs;
class RecoveryCopy;
struct RecoveredWork;

// What the session asks of the user and of the window around it. The window gives its file
// dialogs, message boxes, steps and error boundary; a test gives answers of its own.
struct PairSessionSides {
    // The chosen code file, or empty when the user cancelled.
    std::function<QString()> chooseFileToOpen;
    std::function<QString()> chooseFileToSave;
    // Runs a change as one step of the history, named text.
    std::function<void(const QString& text, const std::function<void()>& change)> recordStep;
    // Runs a handler; a failure inside it stops it and ends in the error box.
    std::function<void(const std::function<void()>& handler)> runHandler;
    // The questions and boxes: the editor's own unless a test gives others.
    std::function<RecoveryAnswer(const RecoveredWork&, RecoveredEnd)> askRestoreWork;
    std::function<UnsavedGlyphsAnswer(UnsavedGlyphsOccasion, bool savesInPlace)> askAboutUnsavedGlyphs =
        AskAboutUnsavedGlyphs;
    std::function<void(const QString&)> showNotice = ShowNotice;
    std::function<void(const QString&)> showError = ShowErrorBox;
    // "Uložiť" finds the pair changed on disk since it was read or written: the question, over
    // the window that is active.
    std::function<ChangedPairAnswer(const QStringList& changed)> askAboutChangedPair =
        [](const QStringList& changed) { return AskAboutChangedPair(QApplication::activeWindow(), changed); };
};

// The pair being worked on: loading and saving it, the recent pairs, the question before
// unsaved glyphs would be lost, and the offer to restore the work of an editor that did not end.
// Policy over the editor state; the window calls it in a line per command. The commands throw
// on failure, for the window's error boundary, except where they say otherwise.
//
// It keeps the recent pairs in recentMenu and the recovery copy of the work in recoveryFolder.
class PairSession : public QObject {
    Q_OBJECT

public:
    PairSession(EditorState& state, EditHistory& history, QMenu* recentMenu, const QString& recoveryFolder,
                PairSessionSides sides);
    ~PairSession() override;

    RecentPairs& RecentFiles() const { return *m_recentPairs; }
    RecoveryCopy& Recovery() const { return *m_recovery; }

    // "Ulož do súboru": the dialog, then the pair. True when the pair was saved.
    bool Save();
    // "Uložiť": the pair the editor has (loaded, opened or saved), in place, asking only when
    // another program wrote its files since; without one, as Save. True when the pair was saved.
    bool SaveInPlace();
    // The code file "Uložiť" writes, or empty when the editor has no pair yet.
    const QString& PairInPlace() const { return m_onDisk.CodeFile(); }
    // Saves the pair to this code file, as Save does once its dialog chose it.
    void SaveAs(const QString& file);
    // "Načítaj zo súboru": the question about unsaved glyphs, the dialog, then the pair.
    void Load();
    // A pair of "Naposledy otvorené": taken off the list when a file of it is gone.
    void LoadRecent(const QString& codeFile);
    // The pair of a code file or of its ".off" file, named on the command line; no question.
    void Open(const QString& file);
    // The whole of loading a pair: both listings, the saved state, the running offset; one step.
    void LoadPair(const QString& codeFile);
    // Asks about unsaved glyphs before something would lose them; true goes on with it. Never
    // throws: a failed save ends in the error box and goes on with nothing.
    bool MayDiscardGlyphs(UnsavedGlyphsOccasion occasion);
    // Looks for the work of editors that did not end and offers to restore it, one per start.
    void OfferRecovery();

    // Closing the window: the unsaved-work question; true when the window may close, and the
    // recovery copy then goes with it.
    bool MayClose();
    // The end of the session: a signal ends the editor without a question, keeping the copy
    // only when it holds unsaved work; at a logout the unsaved-work question comes when the
    // session manager allows it, else the copy is kept. SessionEnds is false when the user
    // chose to go on working.
    void EndWithoutQuestion();
    enum class SessionQuestion { Allowed, NotAllowed };
    bool SessionEnds(SessionQuestion question);

signals:
    // A pair was loaded or saved: the dialogs start beside it.
    void PairUsed(const QString& codeFile);
    // A short message for the status line.
    void Message(const QString& text);

private:
    void Used(const QString& codeFile);
    void RestoreWork(const RecoveredWork& work);

    EditorState& m_state;
    EditHistory& m_history;
    PairSessionSides m_sides;
    RecentPairs* m_recentPairs;
    std::unique_ptr<RecoveryCopy> m_recovery;
    // The listings' revision when the user, at a logout, saved or let the unsaved work go.
    std::optional<std::uint64_t> m_workLetGo;
    PairOnDisk m_onDisk;  // what "Uložiť" writes in place, as it was on disk when last used
};

}  // namespace pemra
