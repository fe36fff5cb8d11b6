/*
 * Tells, without blocking, when the X server has handled the requests sent before a marker.
 * start() sends a request that needs a reply, passed() polls for that reply, and release() gives
 * up one still pending.
 */
#include "displayserverfence.h"

#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

DisplayServerFence::~DisplayServerFence()
{
    release();
}

bool DisplayServerFence::start()
{
    release();
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
    // Polling does not flush, so an unsent request would never be answered.
    xcb_flush(connection);
    m_connection = connection;
    m_sequence = cookie.sequence;
    m_waiting = true;
    return true;
}

bool DisplayServerFence::passed()
{
    // Also true after a failed start(), so polling callers don't wait forever.
    if (!m_waiting)
        return true;
    auto* connection = static_cast<xcb_connection_t*>(m_connection);
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection, m_sequence, &reply, &error) == 0) {
        // Not yet, unless the connection is gone (then nothing will come).
        if (!xcb_connection_has_error(connection))
            return false;
    }
    std::free(reply);
    std::free(error);
    m_waiting = false;
    return true;
}

void DisplayServerFence::release()
{
    // xcb then frees the late reply itself instead of keeping it queued.
    if (m_waiting && !xcb_connection_has_error(static_cast<xcb_connection_t*>(m_connection)))
        xcb_discard_reply(static_cast<xcb_connection_t*>(m_connection), m_sequence);
    m_waiting = false;
}
