/*
 * Subscribes to map events on the root window once, in the constructor, then Wait reads them from
 * the connection's queue until one fits or time runs out. Events left unread stay queued, so a
 * later Wait can return for an earlier mapping.
 */
#include "map_watch.h"

#include "shown_probe.h"

#include <poll.h>

#include <cstdlib>

namespace pemra::bench {

MapWatch::MapWatch()
{
    if (!std::getenv("DISPLAY"))
        return;
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, which must still be disconnected; the null
    // then makes Wait and the destructor skip it.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int n = 0; n < screenNumber && screens.rem > 0; ++n)
        xcb_screen_next(&screens);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so that the server listens before any program is launched.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

MapWatch::~MapWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

long long MapWatch::Wait(int timeoutMs)
{
    if (!m_connection)
        return 0;
    const long long deadline = MonotonicNanoseconds() + static_cast<long long>(timeoutMs) * 1000000;
    for (;;) {
        // The queue is emptied before polling, because events xcb has already read no longer wake
        // the socket.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const long long seen = MonotonicNanoseconds();
            // The mask drops the bit that marks events sent by other clients.
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped)
                return seen;
        }
        // Whole milliseconds: with 900000 ns left this is 0 and the wait ends.
        const long long left = (deadline - MonotonicNanoseconds()) / 1000000;
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return 0;
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left));
    }
}

}  // namespace pemra::bench
