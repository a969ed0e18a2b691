#include "pair_session.h"

#include "cp1250.h"
#include "edit_history.h"
#include "editor_state.h"
#include "listing_files.h"
#include "pair_check.h"
#include "recent_pairs.h"
#include "recovery_copy.h"
#include "running_offset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <filesystem>

namespace pemra {

namespace {

std::filesystem::path ToPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

}  // namespace

PairSession::PairSession(EditorState& state, EditHistory& history, QMenu* recentMenu, const QString& recoveryFolder,
                         PairSessionSides sides)
    : m_state(state), m_history(history), m_sides(std::move(sides)),
      m_recentPairs(new RecentPairs(recentMenu, [this](const QString& codeFile) {
          m_sides.runHandler([&] { LoadRecent(codeFile); });
      })),
      m_recovery(std::make_unique<RecoveryCopy>(
          state, [&state] { return QString::fromStdU16String(state.NameText()); }, recoveryFolder))
{
}

PairSession::~PairSession() = default;

bool PairSession::Save()
{
    const QString file = m_sides.chooseFileToSave();
    if (file.isEmpty())
        return false;
    SaveAs(file);
    return true;
}

bool PairSession::SaveInPlace()
{
    if (!m_onDisk.Has())
        return Save();
    const QStringList changed = m_onDisk.ChangedFiles();
    if (!changed.isEmpty()) {
        switch (m_sides.askAboutChangedPair(changed)) {
        case ChangedPairAnswer::Overwrite:
            break;
        case ChangedPairAnswer::SaveAs:
            return Save();
        case ChangedPairAnswer::Cancel:
            return false;
        }
    }
    SaveAs(m_onDisk.CodeFile());
    return true;
}

void PairSession::SaveAs(const QString& file)
{
    const PairReport report = SaveListings(m_state, ToPath(file));
    m_history.MarkSaved();
    m_recovery->PairLoaded(file);  // the copy now starts from the pair saved
    Used(file);
    emit Message(QString::fromUtf8("Uložené: %1").arg(QFileInfo(file).fileName()));
    for (const Text& notice : report.notices)
        m_sides.showNotice(DecodeCp1250(notice));
}

void PairSession::Load()
{
    if (!MayDiscardGlyphs(UnsavedGlyphsOccasion::Load))
        return;
    const QString file = m_sides.chooseFileToOpen();
    if (file.isEmpty())
        return;
    LoadPair(file);
}

void PairSession::LoadRecent(const QString& codeFile)
{
    if (m_recentPairs->TakeOffIfGone(codeFile) || !MayDiscardGlyphs(UnsavedGlyphsOccasion::Load))
        return;
    LoadPair(codeFile);
}

void PairSession::Open(const QString& file)
{
    QString codeFile = file;
    if (codeFile.endsWith(QString::fromLatin1(kOffsetFileSuffix)) && !QFileInfo(codeFile).isDir())
        codeFile.chop(static_cast<int>(std::strlen(kOffsetFileSuffix)));
    LoadPair(codeFile);
}

void PairSession::LoadPair(const QString& codeFile)
{
    // The loaded pair is the state to come back to, also when its offset does not convert.
    // The copy is told of it before anything asks the user (a notice, the offset limit's
    // warning): its timer runs in the box's event loop, and would otherwise write the loaded
    // listings whole as unsaved work.
    bool loaded = false;
    try {
        m_sides.recordStep(QString::fromUtf8("Načítaj ") + QFileInfo(codeFile).fileName(), [&] {
            PairReport report = LoadListings(m_state, ToPath(codeFile));
            loaded = true;
            // The step is not on the history yet; the history marks it saved once it is.
            m_state.MarkListingsSaved();
            m_recovery->PairLoaded(codeFile);  // the copy keeps the pair's identity, not its listings
            report.notices.push_back(CheckListingPair(m_state.CodeListing(), m_state.OffsetListing(), report.older));
            for (const Text& notice : report.notices)
                if (!notice.empty())
                    m_sides.showNotice(DecodeCp1250(notice));
            RestoreRunningOffset(m_state);
        });
    } catch (...) {
        if (loaded) {
            m_history.MarkSaved();
            Used(codeFile);
        }
        throw;
    }
    m_history.MarkSaved();
    Used(codeFile);
    emit Message(QString::fromUtf8("Načítané: %1").arg(QFileInfo(codeFile).fileName()));
}

void PairSession::Used(const QString& codeFile)
{
    m_onDisk.Remember(codeFile);
    emit PairUsed(codeFile);
    m_recentPairs->Add(codeFile);
}

bool PairSession::MayDiscardGlyphs(UnsavedGlyphsOccasion occasion)
{
    if (!m_state.HasUnsavedGlyphs())
        return true;
    switch (m_sides.askAboutUnsavedGlyphs(occasion, m_onDisk.Has())) {
    case UnsavedGlyphsAnswer::SaveFirst: {
        // As "Uložiť": the pair it was loaded from or last saved to, else a file asked for.
        bool saved = false;
        m_sides.runHandler([&] { saved = SaveInPlace(); });
        return saved;
    }
    case UnsavedGlyphsAnswer::Discard:
        return true;
    case UnsavedGlyphsAnswer::Cancel:
        break;
    }
    return false;
}

void PairSession::OfferRecovery()
{
    std::vector<AbandonedCopy> copies = FindAbandonedCopies(QDir(m_recovery->Folder()).absolutePath());
    bool asked = false;
    // what: the error's text, with %1 for the copy's name and %2 for what else it names.
    const auto setAside = [this](AbandonedCopy& copy, const QString& what, const QString& other = QString()) {
        const QString name = QDir::toNativeSeparators(copy.Path());
        const QString aside = QDir::toNativeSeparators(copy.SetAside());
        m_sides.showError((other.isNull() ? what.arg(name) : what.arg(name, other)) +
                          (aside.isEmpty() ? QString::fromUtf8("; nedala sa ani odložiť")
                                           : QString::fromUtf8("; je odložená ako „%1“").arg(aside)));
    };
    for (AbandonedCopy& copy : copies) {
        if (!copy.Readable()) {
            setAside(copy,
                     copy.Status() == RecoveryFileContent::Status::Foreign
                         ? QString::fromUtf8("Súbor „%1“ medzi kópiami neuloženej práce nie je kópiou tohto editora")
                     : copy.Status() == RecoveryFileContent::Status::Newer
                         ? QString::fromUtf8("Kópiu neuloženej práce „%1“ zapísala novšia verzia editora, táto ju nevie obnoviť")
                         : QString::fromUtf8("Kópia neuloženej práce „%1“ je neúplná alebo poškodená a nedá sa obnoviť"));
            continue;
        }
        // Work that equals what was last saved or loaded is on the disk already.
        if (copy.Content().saved || (!copy.Content().needsPair && copy.Work().Empty())) {
            copy.Discard();
            continue;
        }
        // One copy per start: the window holds one work; the others wait for the next start.
        if (asked)
            continue;
        if (copy.Content().needsPair && !copy.ReadOnTopOfPair()) {
            const QString pair = QDir::toNativeSeparators(QFile::decodeName(copy.Content().pair->codePath.c_str()));
            setAside(copy,
                     QString::fromUtf8("Kópia neuloženej práce „%1“ obsahuje len zmeny dvojice „%2“, "
                                       "ktorá sa odvtedy zmenila alebo chýba, a tak sa nedá obnoviť"),
                     pair);
            continue;
        }
        asked = true;
        const RecoveredEnd end = copy.Status() == RecoveryFileContent::Status::Cut ? RecoveredEnd::LastChangeMayBeMissing
                                                                                 : RecoveredEnd::Whole;
        switch (m_sides.askRestoreWork(copy.Work(), end)) {
        case RecoveryAnswer::Restore:
            RestoreWork(copy.Work());
            // The work began from a pair: the dialogs start beside it, as after its load.
            if (copy.Content().pair)
                emit PairUsed(QFile::decodeName(QByteArray::fromStdString(copy.Content().pair->codePath)));
            // This window's own copy holds the work before the old one goes.
            m_recovery->WriteNow();
            copy.Discard();
            break;
        case RecoveryAnswer::Discard:
            copy.Discard();
            break;
        case RecoveryAnswer::Later:
            break;
        }
    }
}

void PairSession::RestoreWork(const RecoveredWork& work)
{
    // Through the paths every change takes, so the views, the previews and the fields follow,
    // and the restored glyphs count as unsaved.
    m_sides.runHandler([&] {
        m_state.CodeListing().Assign(work.codeLines, work.codeLastLineBroken);
        m_state.OffsetListing().Assign(work.offsetLines, work.offsetLastLineBroken);
        m_state.SetCurrentOffset(work.currentOffset);
        m_state.ShowCurrentOffset();
        m_state.SetNameText(work.nameField.toStdU16String());
        if (!(work.pattern == m_state.Pattern()))
            m_state.SetPattern(work.pattern);
        m_state.SetLastGlyphName(work.lastGlyphName);
    });
    // Restoring is no step: there is nothing before it to go back to.
    m_history.Stack().clear();
}

bool PairSession::MayClose()
{
    if (!MayDiscardGlyphs(UnsavedGlyphsOccasion::Close))
        return false;
    // Saved or let go: a copy kept for the session's end is not wanted any more.
    m_recovery->RemoveAtEnd();
    return true;
}

void PairSession::EndWithoutQuestion()
{
    // Let go at the logout, and not changed since: nothing to keep.
    if (m_workLetGo == m_state.ListingsRevision())
        m_recovery->RemoveAtEnd();
    else
        m_recovery->EndKeepingUnsavedWork();
}

bool PairSession::SessionEnds(SessionQuestion question)
{
    if (!m_state.HasUnsavedGlyphs())
        return true;
    if (question == SessionQuestion::NotAllowed) {
        // No question may be asked: the copy keeps the work for the next start.
        m_recovery->EndKeepingUnsavedWork();
        return true;
    }
    m_recovery->WriteNow();
    if (!MayDiscardGlyphs(UnsavedGlyphsOccasion::Close))
        return false;
    // Saved, or "Neukladať": the end that follows keeps no copy.
    m_workLetGo = m_state.ListingsRevision();
    m_recovery->RemoveAtEnd();
    return true;
}

}  // namespace pemra
