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

    CmdCamera()
        : m_camera([this](const testsupport::FakeCamera::Request& r) { return answer(r); },
                   true)
    {
    }

    void reply(Reply r)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reply = std::move(r);
    }
    // Reply segments of piece bytes, pauseMs apart (0: one piece).
    void split(std::size_t piece, int pauseMs = 2) { m_camera.split(piece, pauseMs); }
    std::vector<Seen> seen()
    {
        std::vector<Seen> out;
        for (const testsupport::FakeCamera::Request& r : m_camera.requests())
            out.push_back(Seen{r.head, r.body, r.target});
        return out;
    }
    void clear() { m_camera.clear(); }
    std::uint16_t port() const { return m_camera.port(); }
    int connections() const { return m_camera.connections(); }

private:
    testsupport::FakeCamera::Reply answer(const testsupport::FakeCamera::Request& request)
    {
        Reply reply;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            reply = m_reply;
        }
        return testsupport::FakeCamera::Reply::send(
            reply ? reply(Seen{request.head, request.body, request.target})
                  : sdktest::httpReply("<root><code>0</code></root>"));
    }

    std::mutex m_lock;
    Reply m_reply;
    testsupport::FakeCamera m_camera;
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
