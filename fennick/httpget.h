// A plain HTTP GET of a file a camera serves by address (the Trigger page's
// voice files, "http://<camera>:<port>/audio/<name>.mp3"), made by the
// calling thread: a window runs it as a job on the camera's lane, so the
// fetch is ordered with the camera's other exchanges and the GUI thread never
// waits for it.
//
// The reply is read until the end of its head, then until Content-Length
// bytes have arrived (or the camera closes the connection), within one
// overall deadline (DECISIONS 4); a body beyond maxBody bytes is cut there.
// Redirects are not followed. The request carries no credentials.
#pragma once

#include <QByteArray>
#include <QUrl>

namespace fennick {

struct HttpGetReply
{
    int status = 0;   // the reply's status code; 0 when none came
    QByteArray body;
    bool ok() const { return status == 200; }
};

HttpGetReply HttpGet(const QUrl& url, int maxBody, int timeoutMs);

}  // namespace fennick
