// A camera's CGI interface on 127.0.0.1 for the configuration module's
// tests: it logs a module in and answers every other request with the
// test's script; and the request document a write target carries.
#pragma once

#include "fake_camera.h"
#include "loopback.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

const char kDecl[] = "<?xml version='1.0'?>";
const char kAuthId[] = "p9q8r7s6";

// A camera's CGI interface: logs in, then answers every other request with
// the test's script. One connection may carry several requests.
class ScriptedCamera
{
public:
    using Answer = std::function<std::string(const std::string& target)>;

    ScriptedCamera() : m_camera([this](const testsupport::FakeCamera::Request& r) { return reply(r); }) {}

    void answer(Answer a)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answer = std::move(a);
    }
    void split(std::size_t piece) { m_camera.split(piece, 3); }
    // Whole reply text instead of a framed body (for broken heads).
    void raw(bool on) { m_raw = on; }
    std::vector<std::string> targets() { return m_camera.targets(); }
    void clear() { m_camera.clear(); }
    std::uint16_t port() const { return m_camera.port(); }
    int connections() const { return m_camera.connections(); }

private:
    using Reply = testsupport::FakeCamera::Reply;

    Reply reply(const testsupport::FakeCamera::Request& request)
    {
        const std::string& target = request.target;
        Answer a;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            a = m_answer;
        }
        std::string body;
        if (target.find("act=auth&") != std::string::npos)
            body = std::string(kDecl) + "<root><authid>" + kAuthId + "</authid></root>";
        else if (target.find("act=auth_logout") != std::string::npos)
            body = std::string(kDecl) + "<root><code>0</code></root>";
        else if (a)
            body = a(target);
        if (body == "<silent>")
            return Reply::silent();
        // In raw mode every reply ends its connection (a raw reply's framing
        // is the test's own).
        const bool raw = m_raw.load();
        if (raw && target.find("act=auth") == std::string::npos)
            return Reply::send(body, true);
        return Reply::send(testsupport::httpReply(body), raw);
    }

    std::mutex m_lock;
    Answer m_answer;
    std::atomic<bool> m_raw{false};
    testsupport::FakeCamera m_camera;
};

// The request document of a write target ("...&data=<percent-encoded>").
inline std::string WrittenDocument(const std::string& target)
{
    const std::size_t at = target.find("&data=");
    if (at == std::string::npos)
        return std::string();
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(target.substr(at + 6)))
        .toStdString();
}

}  // namespace sdktest
