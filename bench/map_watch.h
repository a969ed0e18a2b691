#pragma once

// Watches a real X server for the moment a program's window is mapped, from outside the
// program: what a user sees as the window appearing, whatever the program reports of itself.

#include <xcb/xcb.h>

namespace pemra::bench {

class MapWatch {
public:
    // Connects to the display of $DISPLAY and listens to the root window's children being
    // mapped. Without a display it watches nothing, and Wait returns 0.
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool Watching() const { return m_connection != nullptr; }
    // Waits until a top-level window (one the window manager would manage) is mapped, at most
    // timeoutMs; returns the monotonic time in nanoseconds when that was seen, or 0.
    long long Wait(int timeoutMs);

private:
    xcb_connection_t* m_connection = nullptr;
};

}  // namespace pemra::bench
