/*
 * Drives one child process at a time, from its start to a single report. Start sets the time limit
 * and the process going; whichever way the run ends, Report clears m_process and emits Finished.
 * Cancel and the timer only set a flag and kill, so their result comes later, once the process has
 * gone. Abandon alone reports nothing.
 */
#include "assembler_run.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace pemra {

AssemblerRun::AssemblerRun(QObject* parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        Kill();
    });
}

AssemblerRun::~AssemblerRun()
{
    Abandon();
}

void AssemblerRun::Abandon()
{
    if (!m_process)
        return;
    m_limit.stop();
    // Cut off first, or the kill below would come back as a finished signal and Report would clear
    // m_process while it is still in use here.
    m_process->disconnect(this);
    Kill();
    m_process->waitForFinished(2000);
    delete m_process;
    m_process = nullptr;
}

void AssemblerRun::Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
                         std::chrono::milliseconds limit)
{
    Q_ASSERT(!m_process);
    m_result = {};
    m_timedOut = false;
    m_cancelled = false;
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setWorkingDirectory(workingFolder);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // A process group of its own, so that killing it also ends whatever it started.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });

    connect(m_process, &QProcess::readyRead, this, &AssemblerRun::ReadOutput);
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        ReadOutput();
        // A killed process also arrives as CrashExit, so the flags are asked before the status.
        // With both set, Cancelled wins.
        if (m_cancelled)
            Report(End::Cancelled, exitCode);
        else if (m_timedOut)
            Report(End::TimedOut, exitCode);
        else
            Report(status == QProcess::CrashExit ? End::Crashed : End::Finished, exitCode);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash also comes through finished and is reported there; a failed start sends no
        // finished.
        if (error != QProcess::FailedToStart)
            return;
        m_result.error = m_process->errorString();
        Report(End::FailedToStart, -1);
    });
    m_limit.start(limit);
    m_process->start();
}

void AssemblerRun::Cancel()
{
    if (!m_process)
        return;
    m_cancelled = true;
    Kill();
}

void AssemblerRun::Kill()
{
    if (!m_process)
        return;
    const qint64 pid = m_process->processId();
    // The minus addresses the whole group. A pid of 0 would signal this program's own group.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_process->kill();
}

void AssemblerRun::ReadOutput()
{
    // Read all of it, so a chatty program never blocks on a full pipe; keep only the start.
    const QByteArray chunk = m_process->readAll();
    const qsizetype room = kMaxOutput - m_result.output.size();
    // With 1,048,000 bytes held, room is 576: a chunk of 1,000 adds 576 and sets outputCut.
    if (chunk.size() > room) {
        m_result.output += chunk.left(room);
        m_result.outputCut = true;
    } else {
        m_result.output += chunk;
    }
}

void AssemblerRun::Report(End end, int exitCode)
{
    m_limit.stop();
    m_result.end = end;
    m_result.exitCode = exitCode;
    // Deleted later: this may run inside one of the process's own signals.
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
    // A copy, since a slot may call Start at once, which clears m_result.
    const Result result = m_result;
    emit Finished(result);
}

}  // namespace pemra
