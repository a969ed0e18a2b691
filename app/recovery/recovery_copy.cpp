#include "recovery_copy.h"

#include "copy_files.h"

#include "file_bytes.h"
#include "listing_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pemra {

using namespace recovery_files;

// Writes the copy's file on a thread of its own, one job after the other, in the order given.
//
// A whole copy is written beside the file and renamed over it only once it is on the disk, so
// that a failed write (a full disk) leaves the copy there was. A batch is appended in one write;
// one that fails is cut off again, and no batch is appended after a failure until a whole copy
// was written, so that the file never holds batches the copy before them does not lead to.
class RecoveryCopy::Writer {
public:
    // Told on the writing thread of every job done: a null text, or why it failed.
    Writer(QString path, std::function<void(const QString&)> done)
        : m_path(Encoded(path)),
          m_folder(Encoded(QFileInfo(path).absolutePath())),
          m_finished(std::move(done)),
          m_thread([this] { Run(); })
    {
    }
    ~Writer()
    {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // A whole copy replaces the file; other records are appended to it.
    void Whole(QByteArray records) { Add({true, std::move(records)}); }
    void Append(QByteArray records) { Add({false, std::move(records)}); }
    // Returns when every job given so far is done.
    void Wait()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_done.wait(hold, [this] { return m_jobs.empty() && !m_busy; });
    }
    // Jobs not yet started are dropped: the file is about to go.
    void Drop()
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_jobs.clear();
    }

private:
    struct Job {
        bool whole;
        QByteArray records;
    };

    void Add(Job job)
    {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_all();
    }

    void Run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                m_wake.wait(hold, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_busy = true;
            }
            const int error = job.whole ? WriteWhole(job.records) : AppendRecords(job.records);
            if (error != 0)
                m_lastError = error;
            // A batch left out after a failure has the failure's reason: the copy is still behind.
            m_finished(error == 0 ? QString() : Reason(error));
            {
                const std::lock_guard<std::mutex> hold(m_mutex);
                m_busy = false;
            }
            m_done.notify_all();
        }
    }

    // The error number, or 0.
    int WriteWhole(const QByteArray& records)
    {
        if (const int error = MakeFolder(m_folder))
            return error;
        const std::string temporary = m_path + kNewSuffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        const QByteArray commit = CommitRecord(View(records));
        int error = WriteFully(fd, View(RecoveryFileHeader()));
        if (error == 0)
            error = WriteFully(fd, View(records));
        if (error == 0)
            error = WriteFully(fd, View(commit));
        if (error == 0 && ::fdatasync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(temporary.c_str(), m_path.c_str()) != 0)
            error = errno;
        if (error != 0) {
            ::unlink(temporary.c_str());
            return error;
        }
        m_good = true;
        return 0;
    }

    int AppendRecords(QByteArray records)
    {
        // After a failure the file is the copy before it; batches go on top of the next whole
        // copy only.
        if (!m_good)
            return m_lastError != 0 ? m_lastError : EIO;
        records += CommitRecord(View(records));
        // Never created here: a batch alone, with no copy before it, is no copy.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            m_good = false;
            return errno;
        }
        struct stat info {};
        int error = ::fstat(fd, &info) != 0 ? errno : 0;
        // One write for the whole batch, then onto the disk: a power cut leaves the batch whole
        // or cuts it visibly short.
        if (error == 0)
            error = WriteFully(fd, View(records));
        if (error == 0 && ::fdatasync(fd) != 0)
            error = errno;
        if (error != 0) {
            // What was written of the batch goes again; should that fail too, the reader still
            // takes the batches before it.
            if (::ftruncate(fd, info.st_size) == 0)
                ::fdatasync(fd);
            m_good = false;
        }
        ::close(fd);
        return error;
    }

    const std::string m_path;
    const std::string m_folder;
    const std::function<void(const QString&)> m_finished;
    // Only the writing thread uses these two.
    bool m_good = false;  // the file is a whole copy and every batch appended after it
    int m_lastError = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once everything it uses is there
};

// Follows one listing and notes its changes in the pending batch.
class RecoveryCopy::Watch : public LineListObserver {
public:
    Watch(RecoveryCopy& copy, LineList& lines, Listing listing) : m_copy(copy), m_lines(lines), m_listing(listing)
    {
        m_lines.AddObserver(this);
    }
    ~Watch() override { m_lines.RemoveObserver(this); }

    void LinesAppended(std::size_t first) override
    {
        if (m_copy.Journaling())
            m_copy.m_batch.Appended(m_listing, m_lines, first);
        m_copy.Changed();
    }
    void LineRemoved(std::size_t index) override
    {
        if (m_copy.Journaling())
            m_copy.m_batch.Removed(m_listing, index);
        m_copy.Changed();
    }
    void LinesInserted(std::size_t first, std::size_t count) override
    {
        if (m_copy.Journaling())
            m_copy.m_batch.Inserted(m_listing, m_lines, first, count);
        m_copy.Changed();
    }
    void LinesChanged(std::size_t first, std::size_t count) override
    {
        if (m_copy.Journaling())
            m_copy.m_batch.Changed(m_listing, m_lines, first, count);
        m_copy.Changed();
    }
    void LinesReplaced() override
    {
        // A listing replaced as a whole (a load, a reset) is written as part of a whole copy,
        // which costs no more, and keeps the journal from growing by whole listings. A load
        // then tells the copy of its pair (PairLoaded), which the copy keeps instead.
        m_copy.m_needsWhole = true;
        m_copy.m_pair.reset();
        m_copy.m_batch = RecoveryBatch();
        m_copy.Changed();
    }

private:
    RecoveryCopy& m_copy;
    LineList& m_lines;
    Listing m_listing;
};

RecoveryCopy::RecoveryCopy(EditorState& state, std::function<QString()> nameField, const QString& folder)
    : m_state(state), m_nameField(std::move(nameField)), m_folder(folder)
{
    m_codeWatch = std::make_unique<Watch>(*this, m_state.CodeListing(), Listing::Code);
    m_offsetWatch = std::make_unique<Watch>(*this, m_state.OffsetListing(), Listing::Offsets);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kWriteDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryCopy::Write);
}

void RecoveryCopy::Start()
{
    // The lock and the writing thread come with the first write: an editor that changes
    // nothing leaves no trace, and its window opens without waiting for the disk. The lock is
    // taken before the copy is written, so a copy is never seen without it. Should the folder
    // not be made, the writer tells why.
    if (m_writer)
        return;
    MakeFolder(Encoded(m_folder));
    // Only the death of the editor makes its lock stale, however long it runs.
    m_lock = std::make_unique<QLockFile>(FilePath() + QLatin1String(kLockSuffix));
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
    m_writer = std::make_unique<Writer>(FilePath(), [this](const QString& error) {
        QMetaObject::invokeMethod(
            this, [this, error] { error.isNull() ? Succeeded() : Failed(error); }, Qt::QueuedConnection);
    });
}

RecoveryCopy::~RecoveryCopy()
{
    // The editor ends normally: nothing is left to recover, whatever was saved; unless it ends
    // keeping its unsaved work.
    m_timer.stop();
    m_codeWatch.reset();
    m_offsetWatch.reset();
    if (!m_writer)
        return;
    if (!m_keep)
        m_writer->Drop();
    m_writer.reset();
    if (!m_keep) {
        QFile::remove(m_path);
        QFile::remove(m_path + QLatin1String(kNewSuffix));
    }
    m_lock->unlock();
}

QString RecoveryCopy::FilePath() const
{
    // Chosen on first use: the random part's generator takes a moment to seed.
    if (m_path.isEmpty())
        m_path = NewCopyPath(m_folder);
    return m_path;
}

QString RecoveryCopy::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

bool RecoveryCopy::Journaling() const
{
    // Until the next whole copy is written, the changes need not be noted one by one; but for
    // the changes after a pair, which the whole copy then holds on top of the pair.
    return m_needsWhole ? m_pair.has_value() : m_started;
}

void RecoveryCopy::Changed()
{
    // Armed by the first change after a write, not pushed back by later ones, so that a
    // steady stream of changes is still written every moment.
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryCopy::WriteNow()
{
    m_timer.stop();
    Write();
    if (!m_writer)
        return;
    m_writer->Wait();
    // A failure is told from the writing thread; take it in before returning.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryCopy::PairLoaded(const QString& codeFile)
{
    m_pair = IdentifyPair(codeFile, m_state);
    m_needsWhole = true;
    m_batch = RecoveryBatch();
    // At once: a copy that held the work before it must not outlive the save.
    m_timer.stop();
    Write();
}

void RecoveryCopy::EndKeepingUnsavedWork()
{
    WriteNow();
    // Kept also while writes fail: the copy there was is older, not wrong.
    m_keep = m_state.HasUnsavedGlyphs();
}

void RecoveryCopy::Write()
{
    const bool saved = !m_state.HasUnsavedGlyphs();
    // Nothing to keep, and no copy to bring up to date: nothing is written. The changes after a
    // pair are still gathered, for the copy that is written once something is unsaved.
    if (!m_started && saved) {
        if (!Journaling())
            m_batch = RecoveryBatch();
        return;
    }
    Start();
    if (!Journaling() || m_journalBytes > std::max(kLeastJournalToCompact, 2 * m_wholeBytes)) {
        if (!m_needsWhole)
            m_pair.reset();  // the journal has outgrown the pair: the listings are written whole
        WriteWhole(saved);
        return;
    }
    if (m_needsWhole) {
        WriteWhole(saved);
        return;
    }
    if (m_writtenOffset != m_state.CurrentOffset())
        m_batch.RunningOffset(m_state.CurrentOffset());
    if (m_writtenLastGlyph != m_state.LastGlyphName())
        m_batch.LastGlyphName(m_state.LastGlyphName());
    const QString name = m_nameField();
    if (m_writtenName != name)
        m_batch.NameField(name);
    if (!m_writtenDrawing || !SameDrawing(*m_writtenDrawing, m_state.Pattern()))
        m_batch.Drawing(m_state.Pattern());
    if (m_writtenSaved != saved)
        m_batch.Saved(saved);
    if (m_batch.Empty())
        return;
    QByteArray records = m_batch.TakeRecords();
    m_journalBytes += records.size();
    m_writer->Append(std::move(records));
    NoteWritten(name, saved);
}

void RecoveryCopy::WriteWhole(bool saved)
{
    RecoveryBatch whole;
    if (m_pair) {
        // The pair, then what changed since: a loaded listing is not written again.
        whole.Pair(*m_pair);
        QByteArray since = m_batch.TakeRecords();
        QByteArray records = whole.TakeRecords();
        records += since;
        whole = RecoveryBatch();
        m_batch = RecoveryBatch();
        const QString name = m_nameField();
        whole.RunningOffset(m_state.CurrentOffset());
        whole.LastGlyphName(m_state.LastGlyphName());
        whole.NameField(name);
        whole.Drawing(m_state.Pattern());
        whole.Saved(saved);
        records += whole.TakeRecords();
        m_wholeBytes = records.size();
        m_writer->Whole(std::move(records));
        m_pair.reset();
        NoteWritten(name, saved);
        m_journalBytes = 0;
        return;
    }
    whole.Replaced(Listing::Code, m_state.CodeListing());
    whole.Replaced(Listing::Offsets, m_state.OffsetListing());
    whole.RunningOffset(m_state.CurrentOffset());
    whole.LastGlyphName(m_state.LastGlyphName());
    const QString name = m_nameField();
    whole.NameField(name);
    whole.Drawing(m_state.Pattern());
    whole.Saved(saved);
    QByteArray records = whole.TakeRecords();
    m_wholeBytes = records.size();
    m_writer->Whole(std::move(records));
    m_batch = RecoveryBatch();
    NoteWritten(name, saved);
    m_journalBytes = 0;
}

void RecoveryCopy::NoteWritten(const QString& name, bool saved)
{
    m_started = true;
    m_needsWhole = false;
    m_writtenOffset = m_state.CurrentOffset();
    m_writtenLastGlyph = m_state.LastGlyphName();
    m_writtenName = name;
    m_writtenDrawing = m_state.Pattern();
    m_writtenSaved = saved;
}

void RecoveryCopy::Failed(const QString& why)
{
    // The file is the copy before the failed write, or missing: the next write is a whole
    // copy, of the whole listings (the changes since a pair went with the failed write).
    // Tried again at the next change, not sooner: a full disk stays full for a while.
    m_needsWhole = true;
    m_pair.reset();
    m_batch = RecoveryBatch();
    m_failing = true;
    if (m_report)
        m_report(why);
}

void RecoveryCopy::Succeeded()
{
    // A batch appended after a whole copy that failed is told as failed too: only a whole copy
    // written brings the file up to date again.
    if (!m_failing || m_needsWhole)
        return;
    m_failing = false;
    if (m_report)
        m_report(QString());
}

AbandonedCopy::AbandonedCopy(QString path, std::unique_ptr<QLockFile> lock, RecoveryFileContent content)
    : m_path(std::move(path)), m_lock(std::move(lock)), m_content(std::move(content))
{
}

AbandonedCopy::AbandonedCopy(AbandonedCopy&&) noexcept = default;
AbandonedCopy& AbandonedCopy::operator=(AbandonedCopy&&) noexcept = default;

AbandonedCopy::~AbandonedCopy()
{
    // Neither restored nor discarded: the copy stays for the next start.
    if (m_lock)
        m_lock->unlock();
}

void AbandonedCopy::Discard()
{
    QFile::remove(m_path);
    QFile::remove(m_path + QLatin1String(kNewSuffix));
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

QString AbandonedCopy::SetAside()
{
    QString aside = m_path + QLatin1String(kAsideSuffix);
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = m_path + QLatin1String(kAsideSuffix) + QString::number(n);
    // The name itself is renamed, never what a link in its place points to.
    const bool renamed = ::rename(Encoded(m_path).c_str(), Encoded(aside).c_str()) == 0;
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    return renamed ? aside : QString();
}

bool AbandonedCopy::ReadOnTopOfPair()
{
    if (!m_content.needsPair || !m_content.pair)
        return false;
    const RecoveryPair& pair = *m_content.pair;
    EditorState read;
    try {
        LoadListings(read, std::filesystem::path(pair.codePath));
    } catch (const std::exception&) {
        return false;
    }
    if (ListingChecksum(read.CodeListing()) != pair.codeSum || ListingChecksum(read.OffsetListing()) != pair.offsetSum)
        return false;
    RecoveredListings listings;
    const auto take = [](LineList& from, std::vector<Text>& into) {
        into.reserve(from.Count());
        from.ForEachLine([&into](std::string_view line) { into.emplace_back(line); });
        const bool broken = from.LastLineBroken();
        from.Clear();
        return broken;
    };
    listings.codeLastLineBroken = take(read.CodeListing(), listings.codeLines);
    listings.offsetLastLineBroken = take(read.OffsetListing(), listings.offsetLines);
    RecoveryFileContent content = ReadCopy(m_path, &listings);
    if (!content.Readable() || content.needsPair)
        return false;
    m_content = std::move(content);
    return true;
}

std::vector<AbandonedCopy> FindAbandonedCopies(const QString& folder)
{
    std::vector<AbandonedCopy> copies;
    // The suffix is compared here rather than given as a name filter: a filter is a pattern that
    // Qt compiles first, a cost every start would pay for a folder that is nearly always empty.
    // Pipes, devices and links of the name are listed too, to be set aside unread.
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Time);
    // A whole copy an editor was writing when it was killed: finished or removed.
    const bool settled = SettleNewCopies(files);
    if (settled)
        files = QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Time);
    for (const QFileInfo& info : files) {
        if (!info.fileName().endsWith(QLatin1String(kCopySuffix), Qt::CaseInsensitive))
            continue;
        auto lock = std::make_unique<QLockFile>(info.filePath() + QLatin1String(kLockSuffix));
        lock->setStaleLockTime(0);
        // Held by a running editor; or by one that is looking at it right now.
        if (!lock->tryLock(0))
            continue;
        copies.emplace_back(info.filePath(), std::move(lock), ReadCopy(info.filePath()));
    }
    return copies;
}

RecoveryPair IdentifyPair(const QString& codeFile, const EditorState& state)
{
    namespace fs = std::filesystem;
    RecoveryPair pair;
    pair.codePath = Encoded(QFileInfo(codeFile).absoluteFilePath());
    // The offset file lies beside the file a link names, as the save and the load place it.
    std::error_code error;
    const fs::path target = fs::canonical(pair.codePath, error);
    pair.offsetPath = OffsetFilePath(error ? fs::path(pair.codePath) : target).string();
    struct stat info {};
    if (::stat(pair.codePath.c_str(), &info) == 0) {
        pair.codeSize = static_cast<std::uint64_t>(info.st_size);
        pair.codeTime = TimeOf(info);
    }
    if (::stat(pair.offsetPath.c_str(), &info) == 0) {
        pair.offsetSize = static_cast<std::uint64_t>(info.st_size);
        pair.offsetTime = TimeOf(info);
    }
    pair.codeSum = ListingChecksum(state.CodeListing());
    pair.offsetSum = ListingChecksum(state.OffsetListing());
    return pair;
}

}  // namespace pemra
