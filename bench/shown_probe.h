#pragma once

// Reports, on standard output, the moment a window was first painted and the process's
// resident memory then, for the start-up benchmark that launched the process.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

namespace pemra::bench {

inline long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

// After the window's first paint: prints "shown_ns=<monotonic time> rss_kb=<memory>
// size=<width>x<height>", runs the optional extra step and prints "after_kb=<memory>", then quits.
class ShownProbe : public QObject {
public:
    ShownProbe(QWidget* window, std::function<void()> extra) : m_window(window), m_extra(std::move(extra))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, this, [this] { Report(); });
        }
        return false;
    }

private:
    void Report()
    {
        std::printf("shown_ns=%lld rss_kb=%ld size=%dx%d\n", MonotonicNanoseconds(), ResidentKilobytes(),
                    m_window->width(), m_window->height());
        if (m_extra) {
            m_extra();
            std::printf("after_kb=%ld\n", ResidentKilobytes());
        }
        std::fflush(stdout);
        // exit, not quit: quit would first close the window, which asks about unsaved glyphs.
        QCoreApplication::exit(0);
    }

    QWidget* m_window;
    std::function<void()> m_extra;
    bool m_reported = false;
};

}  // namespace pemra::bench
