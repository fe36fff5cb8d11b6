/*
 * Fetches one file from a camera with a single HTTP exchange and copies its bytes into the
 * caller's buffer. The request document becomes a query parameter next to the module's auth id,
 * and the module sends it and gathers the reply. That reply then passes a series of checks, and
 * the caller's outputs are written only after the last one. A separate helper reads the length
 * field from a bare head text.
 */
#include "downloadobj.h"

#include "replycode.h"

#include "core_base/chstring.h"
#include "core_base/chxml.h"
#include "devicemanageobj.h"
#include "httpframe.h"
#include "netbase.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace NETSDK {

namespace {

const char kDownloadPath[] = "/cgi/event.cgi?act=download_file";

}  // namespace

int GetContentLength(const char* text)
{
    if (!text)
        return 0;
    const char* end = std::strstr(text, "\r\n\r\n");
    const std::size_t size = end ? std::size_t(end - text) : std::strlen(text);
    std::uint64_t value = 0;
    const int found = HttpReplyFramer::ContentLength(text, size, &value);
    if (found == 0)
        return 0;
    // Values above INT_MAX are refused before the cast: 2147483647 is returned as is, 2147483648
    // gives -1.
    if (found < 0 || value > std::uint64_t(INT_MAX))
        return -1;
    return static_cast<int>(value);
}

ZVK_RESULT DownloadFileOn(CNetBase& module, const char* request, char* buffer, unsigned int size,
                   unsigned int& received, unsigned long port)
{
    try {
        if (!request || !buffer)
            return ZVK_ERR_GENERAL;
        const std::string authid = module.GetAuthId();
        // The port must be bounded before it is narrowed to 16 bits below: 65536 would otherwise
        // become 0, which selects the module's connection port.
        if (authid.empty() || port > 0xFFFFu)
            return ZVK_ERR_GENERAL;

        HttpRequest http;
        http.target = std::string(kDownloadPath) + "&auth=" + authid + "&data="
                      + PercentEncode(request);
        // Measured after encoding, because escaping can make the document longer than the text
        // passed in.
        if (http.target.size() > CDeviceManageObj::kMaxRequestText)
            return ZVK_ERR_GENERAL;
        http.replyLimit = kMaxDownloadReply;
        http.port = static_cast<unsigned short>(port);

        HttpReply reply;
        const ZVK_RESULT r = module.HttpExchange(http, reply);
        if (r != ZVK_OK)
            return r;
        // The file's length comes from the head; a reply without one, or
        // with 0, is no file.
        if (!reply.hasContentLength || reply.contentLength == 0 || !reply.headLength)
            return ZVK_ERR_GENERAL;

        // A short reply whose body is a document with root/code is the
        // camera's answer (e.g. no such file) instead of a file.
        if (reply.data.size() <= kShortDownloadReply) {
            const std::string body = reply.Body();
            TARVIK::CHXml xml;
            if (xml.LoadFromText(body.c_str()) && xml.GetElement("root/code")) {
                int32_t code = 0;
                return ReadReplyCode(xml, code) ? code : ZVK_ERR_GENERAL;
            }
        }

        if (reply.contentLength > size)
            return ZVK_ERR_GENERAL;
        const std::size_t length = static_cast<std::size_t>(reply.contentLength);
        // With 300 bytes received and a 100-byte head, a Content-Length of 250 fails here, since
        // only 200 body bytes arrived.
        if (reply.data.size() - reply.headLength < length)
            return ZVK_ERR_GENERAL;
        std::memcpy(buffer, reply.data.data() + reply.headLength, length);
        received = static_cast<unsigned int>(length);
        return ZVK_OK;
    } catch (...) {
        return ZVK_ERR_EXCEPTION;
    }
}

}  // namespace NETSDK
