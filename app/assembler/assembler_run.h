#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>

class QProcess;

namespace pemra {

// Runs one program (gpasm) without a shell: the program's path and an argument list, a working
// folder, a time limit of its own and a bound on the output kept. Runs asynchronously, so the
// window stays responsive; a run that outlives its limit or is cancelled is killed with every
// process it started.
class AssemblerRun : public QObject {
    Q_OBJECT

public:
    enum class End { Finished, Crashed, TimedOut, Cancelled, FailedToStart };
    struct Result {
        End end = End::FailedToStart;
        int exitCode = -1;
        QByteArray output;       // standard output and error, merged
        bool outputCut = false;  // more came than kMaxOutput
        QString error;           // why it did not start
    };
    static constexpr qsizetype kMaxOutput = 1 << 20;

    explicit AssemblerRun(QObject* parent = nullptr);
    ~AssemblerRun() override;

    void Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               std::chrono::milliseconds limit);
    void Cancel();
    // Ends a run at once, waiting for the process to go, and reports nothing.
    void Abandon();
    bool Running() const { return m_process != nullptr; }

signals:
    void Finished(const pemra::AssemblerRun::Result& result);

private:
    void Kill();
    void ReadOutput();
    void Report(End end, int exitCode);

    QProcess* m_process = nullptr;
    QTimer m_limit;
    Result m_result;
    bool m_timedOut = false;
    bool m_cancelled = false;
};

}  // namespace pemra
