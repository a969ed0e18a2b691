#include "recovery_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace pemra {

namespace {

constexpr char kCopySuffix[] = ".copy";
constexpr char kLockSuffix[] = ".lock";
constexpr char kAsideSuffix[] = ".damaged";
// A journal longer than this, and than twice the whole copy, is replaced by a whole copy.
constexpr qint64 kLeastJournalToCompact = 4 << 20;
// No copy of the editor's is larger: a bigger file is not read.
constexpr qint64 kLargestCopy = qint64(1) << 30;

QString NewCopyPath(const QString& folder)
{
    const QString name = QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return QDir(folder).filePath(name + QLatin1String(kCopySuffix));
}

bool SameDrawing(const GlyphPattern& a, const GlyphPattern& b)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        if (a.Cell(cell) != b.Cell(cell))
            return false;
    return true;
}

bool WriteAll(QFileDevice& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

}  // namespace

// Writes the copy's file on a thread of its own, one job after the other, in the order given.
class RecoveryCopy::Writer {
public:
    // Told on the writing thread of every job done: a null text, or why it failed.
    Writer(QString path, std::function<void(const QString&)> done)
        : m_path(std::move(path)), m_finished(std::move(done)), m_thread([this] { Run(); })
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
            const QString error = job.whole ? WriteWhole(job.records) : AppendRecords(job.records);
            m_finished(error);
            {
                const std::lock_guard<std::mutex> hold(m_mutex);
                m_busy = false;
            }
            m_done.notify_all();
        }
    }

    // The error, or a null text.
    QString WriteWhole(const QByteArray& records) const
    {
        const QByteArray commit = CommitRecord(std::string_view(records.constData(), static_cast<std::size_t>(records.size())));
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || !WriteAll(file, RecoveryFileHeader()) || !WriteAll(file, records) ||
            !WriteAll(file, commit) || !file.commit())
            return file.errorString();
        return {};
    }

    QString AppendRecords(QByteArray records) const
    {
        records += CommitRecord(std::string_view(records.constData(), static_cast<std::size_t>(records.size())));
        QFile file(m_path);
        // One write for the whole batch, then onto the disk: a power cut leaves the batch whole
        // or cuts it visibly short.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || !WriteAll(file, records) ||
            ::fdatasync(file.handle()) != 0)
            return file.errorString();
        return {};
    }

    const QString m_path;
    const std::function<void(const QString&)> m_finished;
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
        // which costs no more, and keeps the journal from growing by whole listings.
        m_copy.m_needsWhole = true;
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
    // The folder, the lock and the writing thread come with the first write: an editor that
    // changes nothing leaves no trace, and its window opens without waiting for the disk. The
    // lock is taken before the copy is written, so a copy is never seen without it.
    if (m_writer)
        return;
    QDir().mkpath(m_folder);
    // Only the death of the editor makes its lock stale, however long it runs.
    m_lock = std::make_unique<QLockFile>(FilePath() + QLatin1String(kLockSuffix));
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
    m_writer = std::make_unique<Writer>(FilePath(), [this](const QString& error) {
        QMetaObject::invokeMethod(
            this, [this, error] { error.isNull() ? void(m_failing = false) : Failed(error); }, Qt::QueuedConnection);
    });
}

RecoveryCopy::~RecoveryCopy()
{
    // The editor ends normally: nothing is left to recover, whatever was saved.
    m_timer.stop();
    m_codeWatch.reset();
    m_offsetWatch.reset();
    if (!m_writer)
        return;
    m_writer->Drop();
    m_writer.reset();
    QFile::remove(m_path);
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
    // Until the next whole copy is written, the changes need not be noted one by one.
    return m_started && !m_needsWhole;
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
    m_writer->Wait();
    // A failure is told from the writing thread; take it in before returning.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryCopy::Write()
{
    Start();
    if (!Journaling() || m_journalBytes > std::max(kLeastJournalToCompact, 2 * m_wholeBytes)) {
        WriteWhole();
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
    if (m_batch.Empty())
        return;
    QByteArray records = m_batch.TakeRecords();
    m_journalBytes += records.size();
    m_writer->Append(std::move(records));
    m_writtenOffset = m_state.CurrentOffset();
    m_writtenLastGlyph = m_state.LastGlyphName();
    m_writtenName = name;
    m_writtenDrawing = m_state.Pattern();
}

void RecoveryCopy::WriteWhole()
{
    RecoveryBatch whole;
    whole.Replaced(Listing::Code, m_state.CodeListing());
    whole.Replaced(Listing::Offsets, m_state.OffsetListing());
    whole.RunningOffset(m_state.CurrentOffset());
    whole.LastGlyphName(m_state.LastGlyphName());
    const QString name = m_nameField();
    whole.NameField(name);
    whole.Drawing(m_state.Pattern());
    QDir().mkpath(m_folder);
    QByteArray records = whole.TakeRecords();
    m_wholeBytes = records.size();
    m_writer->Whole(std::move(records));
    m_batch = RecoveryBatch();
    m_started = true;
    m_needsWhole = false;
    m_journalBytes = 0;
    m_writtenOffset = m_state.CurrentOffset();
    m_writtenLastGlyph = m_state.LastGlyphName();
    m_writtenName = name;
    m_writtenDrawing = m_state.Pattern();
}

void RecoveryCopy::Failed(const QString& why)
{
    // The file may now end in a torn batch, or be missing: the next write is a whole copy.
    // Tried again at the next change, not sooner: a full disk stays full for a while.
    m_needsWhole = true;
    m_batch = RecoveryBatch();
    if (!m_failing && m_report)
        m_report(why);
    m_failing = true;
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
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

QString AbandonedCopy::SetAside()
{
    QString aside = m_path + QLatin1String(kAsideSuffix);
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QLatin1String(kAsideSuffix) + QString::number(n);
    const bool renamed = QFile::rename(m_path, aside);
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    return renamed ? aside : QString();
}

std::vector<AbandonedCopy> FindAbandonedCopies(const QString& folder)
{
    std::vector<AbandonedCopy> copies;
    // The suffix is compared here rather than given as a name filter: a filter is a pattern that
    // Qt compiles first, a cost every start would pay for a folder that is nearly always empty.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& info : files) {
        if (!info.fileName().endsWith(QLatin1String(kCopySuffix), Qt::CaseInsensitive))
            continue;
        auto lock = std::make_unique<QLockFile>(info.filePath() + QLatin1String(kLockSuffix));
        lock->setStaleLockTime(0);
        // Held by a running editor; or by one that is looking at it right now.
        if (!lock->tryLock(0))
            continue;
        RecoveryFileContent content;
        QFile file(info.filePath());
        if (info.size() <= kLargestCopy && file.open(QIODevice::ReadOnly))
            content = ReadRecoveryFile(file.readAll());
        copies.emplace_back(info.filePath(), std::move(lock), std::move(content));
    }
    return copies;
}

}  // namespace pemra
