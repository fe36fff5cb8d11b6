// A camera's HTTP (CGI) interface on 127.0.0.1 whose answers the test
// scripts: each request's head and body are kept, in order, and the
// script's reply is sent whole or in small segments. A reply can also close
// the connection unanswered (silent) or hold it open unanswered until
// release() (or 3 s).
#pragma once

#include "loopback.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakeCamera
{
public:
    struct Request
    {
        std::string head;
        std::string body;
        std::string target;
    };
    struct Reply
    {
        enum Kind { Send, Silent, Hold };
        Kind kind = Send;
        std::string bytes;  // what is sent: head and body
        bool close = false;  // the connection is closed after it

        static Reply send(std::string bytes, bool close = false) { return Reply{Send, std::move(bytes), close}; }
        static Reply silent() { return Reply{Silent, std::string(), true}; }
        static Reply hold() { return Reply{Hold, std::string(), true}; }
    };
    using Script = std::function<Reply(const Request&)>;

    // oneRequestPerConnection: the connection is closed after the first reply.
    explicit FakeCamera(Script script, bool oneRequestPerConnection = false);
    ~FakeCamera();

    void script(Script s);
    // Reply segments of piece bytes, pauseMs apart (0: one piece).
    void split(std::size_t piece, int pauseMs = 2);
    // Ends the wait of every held request.
    void release() { m_release = true; }
    std::vector<Request> requests();
    std::vector<std::string> targets();
    void clear();
    std::uint16_t port() const { return m_server.port(); }
    int connections() const { return m_server.connections(); }

private:
    void serve(int fd, const std::atomic<bool>& stop);

    std::mutex m_lock;
    Script m_script;
    std::vector<Request> m_requests;
    const bool m_onePerConnection;
    std::atomic<std::size_t> m_piece{0};
    std::atomic<int> m_pause{2};
    std::atomic<bool> m_release{false};
    LoopbackServer m_server;  // last: stopped before the members it uses go
};

}  // namespace testsupport
