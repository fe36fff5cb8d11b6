// File download: a camera file fetched whole ("/cgi/event.cgi?act=download_file")
// rather than as a configuration record (the customer system information
// file, the customer PTZ preset list, the OEM files).
//
// The request document names the file, e.g.
//   <?xml version="1.0" encoding="utf-8"?><root><file filename='/customer/fixed/sysinfo.ini' /></root>
// and travels percent-encoded in "data". The camera answers the file's bytes
// with a Content-Length, or refuses with a short document holding root/code.
// The reply is gathered from as many receives as it takes, within
// kMaxDownloadReply bytes and the module's time-out.
#pragma once

#include "zvknet.h"

#include <cstddef>

namespace NETSDK {

class CNetBase;

// Largest reply taken: 512 KiB of file and 1 KiB of head.
constexpr std::size_t kMaxDownloadReply = 525312;
// A whole reply of at most this many bytes whose body is a document with
// root/code is the camera's result, not a file.
constexpr std::size_t kShortDownloadReply = 255;

// Downloads one file on a CGI module into buffer (size bytes). port: 0 = the
// module's connection port, else the TCP port of this request only.
// 0 with the file's bytes at the start of buffer (not zero-terminated) and
// received set to their count; the camera's root/code of a short refusal
// (nothing copied); ZVK_ERR_GENERAL for a null document or buffer, no login,
// a port above 65535, a request text over 2047 bytes, a reply without head
// end or without a usable non-zero Content-Length, a file larger than the
// buffer or cut short; ZVK_ERR_NO_CONNECTION when nothing came back; the
// transport's connect and send failures; ZVK_ERR_EXCEPTION for an exception.
// On every failure buffer and received are left as they were.
ZVK_RESULT DownloadFileOn(CNetBase& module, const char* request, char* buffer, unsigned int size,
                   unsigned int& received, unsigned long port);

// The Content-Length of a reply's head (the text up to its first empty line,
// or all of it without one), the field name matched without regard to case:
// its value, 0 when the head has none, -1 when the value is not a plain
// unsigned decimal number up to 2^31 - 1 (a sign, no digits, two different
// values, or too large).
int GetContentLength(const char* text);

}  // namespace NETSDK
