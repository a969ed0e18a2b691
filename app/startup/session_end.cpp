/*
 * Brings termination signals and the desktop's logout request to the window, which decides how the
 * session ends. A signal becomes a byte in a non-blocking pipe; the notifier on its read end wakes
 * SignalArrived in the event loop. The pipe is global because a signal handler receives no object,
 * so one SessionEnd may live at a time.
 */
#include "session_end.h"

#include "Upemraznak.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace pemra {

namespace {

constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe from the handler to the event loop: read end, write end.
int g_pipe[2] = {-1, -1};

void WriteSignal(int number)
{
    // Nothing but a write here: no lock, no allocation, errno kept for the code it interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // If the pipe is full the byte is lost, but those already waiting wake the loop all the same.
    [[maybe_unused]] const ssize_t wrote = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(QGuiApplication& application, TFormZnak& window) : m_window(window)
{
    connect(&application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool ask = manager.allowsInteraction();
        const bool mayEnd = m_window.SessionEnds(ask ? TFormZnak::SessionQuestion::Allowed
                                                     : TFormZnak::SessionQuestion::NotAllowed);
        // Gives back the leave to interact, so that other programs can ask their own questions.
        if (ask)
            manager.release();
        if (!mayEnd)
            manager.cancel();
    });
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their usual effect
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SessionEnd::SignalArrived);
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kEndSignals)
        ::sigaction(number, &action, nullptr);
}

SessionEnd::~SessionEnd()
{
    if (g_pipe[0] < 0)
        return;
    // The default actions come back first, so no handler writes to a closed pipe; the notifier
    // then goes before its descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kEndSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SessionEnd::SignalArrived()
{
    unsigned char bytes[64];
    bool arrived = false;
    // Empties the pipe, so several signals together end the editor once.
    for (;;) {
        const ssize_t got = ::read(g_pipe[0], bytes, sizeof bytes);
        if (got > 0) {
            arrived = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (arrived)
        m_window.EndWithoutQuestion();
}

}  // namespace pemra
