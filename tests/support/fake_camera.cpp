/*
 * Runs a scripted HTTP server on loopback, with one handler thread per connection. serve() reads a
 * request, records it, asks the current script for a reply and carries that out, looping until the
 * peer closes, a read fails or the reply ends the connection. The script and the recorded requests
 * are shared with the test's thread under m_lock, while splitting and release are plain atomics.
 */
#include "fake_camera.h"

#include <cstdlib>

namespace testsupport {

FakeCamera::FakeCamera(Script script, bool oneRequestPerConnection)
    : m_script(std::move(script)),
      m_onePerConnection(oneRequestPerConnection),
      m_server([this](int fd, const std::atomic<bool>& stop) { serve(fd, stop); })
{
}

FakeCamera::~FakeCamera()
{
    // Lets held requests go, then stop() joins the handlers while the members serve() uses still
    // exist.
    m_release = true;
    m_server.stop();
}

void FakeCamera::script(Script s)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script = std::move(s);
}

void FakeCamera::split(std::size_t piece, int pauseMs)
{
    m_piece = piece;
    m_pause = pauseMs;
}

std::vector<FakeCamera::Request> FakeCamera::requests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::vector<std::string> FakeCamera::targets()
{
    std::vector<std::string> out;
    for (const Request& r : requests())
        out.push_back(r.target);
    return out;
}

void FakeCamera::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

void FakeCamera::serve(int fd, const std::atomic<bool>& stop)
{
    for (;;) {
        Request request;
        request.head = readHead(fd);
        if (request.head.empty())
            return;  // closed, or connected and nothing sent
        request.target = targetOf(request.head);
        const std::string length = headerValue(request.head, "Content-Length");
        if (!length.empty()) {
            // Text that is not a number gives 0, hence an empty body.
            request.body.resize(std::strtoul(length.c_str(), nullptr, 10));
            // A body that arrives short is dropped, but the request is still recorded and
            // answered.
            if (!request.body.empty() && !readExact(fd, &request.body[0], request.body.size()))
                request.body.clear();
        }
        Script script;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(request);
            // Copied so that it runs outside the lock: a script may itself call requests() or
            // script().
            script = m_script;
        }
        const Reply reply = script ? script(request) : Reply::send(httpReply(std::string()));
        if (reply.kind == Reply::Silent)
            return;
        if (reply.kind == Reply::Hold) {
            const auto start = Clock::now();
            // m_release is never reset, so holds after a release() end at once.
            while (!m_release.load() && !stop.load() && elapsedMs(start) < 3000)
                sleepMs(5);
            return;
        }
        if (m_piece.load())
            sendPieces(fd, reply.bytes, m_piece.load(), m_pause.load());
        else
            sendAll(fd, reply.bytes);
        if (reply.close || m_onePerConnection)
            return;
    }
}

}  // namespace testsupport
