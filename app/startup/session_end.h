#pragma once

#include <QObject>

#include <memory>

class QGuiApplication;
class QSocketNotifier;

namespace pemra {

class TFormZnak;

// The ends of a session that do not go through the window's close button: SIGTERM (kill, the
// system going down), SIGHUP (the terminal closed) and SIGINT (Ctrl+C in it) end the editor
// through its event loop, with status 0, keeping the recovery copy only when it holds unsaved
// work; a desktop logout asks the unsaved-work question when the session manager allows it.
// The signal handler only writes the signal's number into a pipe, which the event loop reads.
class SessionEnd : public QObject {
public:
    SessionEnd(QGuiApplication& application, TFormZnak& window);
    ~SessionEnd() override;

private:
    void SignalArrived();

    TFormZnak& m_window;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace pemra
