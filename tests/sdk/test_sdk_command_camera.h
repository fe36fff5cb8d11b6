// A scripted camera for the command and download tests: one request per
// connection on 127.0.0.1; every request head and body is kept, and the
// test's function gives the raw reply (head and body), sent in one piece or
// in small segments, after which the connection is closed.
#pragma once

#include "test_sdk_transport_server.h"

#include "sdk/devicemanageobj.h"

#include <QByteArray>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace cmdtest {

struct Seen
{
    std::string head;
    std::string body;
    std::string target;
};

class CmdCamera
{
public:
    using Reply = std::function<std::string(const Seen&)>;

    CmdCamera() : m_server([this](int fd) { serve(fd); }) {}

    void reply(Reply r)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reply = std::move(r);
    }
    // Reply segments of piece bytes, pauseMs apart (0: one piece).
    void split(std::size_t piece, int pauseMs = 2)
    {
        m_piece = piece;
        m_pause = pauseMs;
    }
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_seen;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_seen.clear();
    }
    std::uint16_t port() const { return m_server.port(); }
    int connections() const { return m_server.connections(); }

private:
    void serve(int fd)
    {
        Seen s;
        s.head = sdktest::readHead(fd);
        if (s.head.empty())
            return;  // connected, nothing sent
        s.target = sdktest::targetOf(s.head);
        const std::size_t at = s.head.find("Content-Length: ");
        if (at != std::string::npos) {
            const std::size_t length = std::strtoul(s.head.c_str() + at + 16, nullptr, 10);
            s.body.resize(length);
            if (length && !sdktest::readExact(fd, &s.body[0], length))
                s.body.clear();
        }
        Reply reply;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_seen.push_back(s);
            reply = m_reply;
        }
        const std::string out =
            reply ? reply(s) : sdktest::httpReply("<root><code>0</code></root>");
        if (m_piece.load())
            sdktest::sendPieces(fd, out, m_piece.load(), m_pause.load());
        else
            sdktest::sendAll(fd, out);
    }

    std::mutex m_lock;
    Reply m_reply;
    std::vector<Seen> m_seen;
    std::atomic<std::size_t> m_piece{0};
    std::atomic<int> m_pause{2};
    sdktest::LoopbackServer m_server;
};

// A command module logged in (as far as its state goes) without a login
// exchange. GetConnPort can be made to throw once, to drive an exception
// through an operation after its connection is open.
class TestModule : public NETSDK::CDeviceManageObj
{
public:
    void prime(std::uint16_t port, const std::string& authid)
    {
        m_ip = "127.0.0.1";
        UpdateConnPort(port);
        SetAuthId(authid);
    }
    void dropLogin() { SetAuthId(std::string()); }
    unsigned short GetConnPort() override
    {
        if (throwNext.exchange(false))
            throw std::runtime_error("port lookup failed");
        return CNetBase::GetConnPort();
    }
    std::atomic<bool> throwNext{false};
};

// Qt's percent-encoding (no exclusions or inclusions): what "data" must carry.
inline std::string qtEncode(const std::string& text)
{
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

}  // namespace cmdtest
