// DisplayServerFence: whether the display server has handled everything the
// program sent it before a point, asked without waiting.
//
// An X server handles each client's requests in order, so the reply to a
// request sent at the point comes only once the server is done with every
// request before it: a picture handed over in shared memory, for instance,
// has been copied out by then. start() sends such a request (GetInputFocus,
// which every server answers at once); passed() looks whether the reply has
// come and never waits for it. Where the program does not talk to an X
// server (another platform, no connection) start() returns false.
//
// GUI thread (the thread that owns the window); the reply is let go with
// the fence when it has not come by then.
#pragma once

class DisplayServerFence
{
public:
    DisplayServerFence() = default;
    ~DisplayServerFence();
    DisplayServerFence(const DisplayServerFence&) = delete;
    DisplayServerFence& operator=(const DisplayServerFence&) = delete;

    // Sends the request (a fence already waiting is let go first); false
    // without an X server.
    bool start();
    // Whether the reply has come, or the connection has failed; true for a
    // fence not started.
    bool passed();

private:
    void release();

    void* m_connection = nullptr;
    unsigned int m_sequence = 0;
    bool m_waiting = false;
};
