// NETSDK::CDeviceManageObj: the device-management module (module type 2).
//
// Device commands are the camera operations that are not settings: reboot,
// restore defaults, PTZ movement, formatting the memory card, user accounts,
// voice and HTTPS files, the FTP and e-mail tests and the relay test. Each
// command is one CGI request on a fresh connection: a GET whose query carries
// a small XML document in "data", or a POST for the three uploads, answered
// by a document whose "root/code" is the camera's result (0 = accepted).
// File download (downloadobj.h) is the module's other operation.
//
// Both use only the session state of CNetBase (IP, authid, connection port,
// request channel), so they run on any CGI module: ProcCmdOn and
// DownloadFileOn (downloadobj.h) take the module the handle names (the
// program passes its configuration module, type 1).
//
// Request texts are built without a fixed-size cut: a request that does not
// fit kMaxRequestText is refused before anything is sent. Every text put
// into a document is escaped. A reply may arrive in any number of pieces;
// it is read until its Content-Length, the close, or (without a length) a
// whole XML document.
#pragma once

#include "netbase.h"
#include "zvknet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NETSDK {

class CDeviceManageObj : public CNetBase
{
public:
    // Request text (path, authid and encoded document) of a command.
    static constexpr std::size_t kMaxRequestText = 2047;
    // Reply of a command (head and body).
    static constexpr std::size_t kMaxReply = 2047;
    // Head of the raw file upload (719).
    static constexpr std::size_t kMaxUploadHead = 1024;

    explicit CDeviceManageObj(ModuleSetup setup = ModuleSetup());
    ~CDeviceManageObj() override;

    // One command on this module; see ProcCmdOn.
    ZVK_RESULT ProcCmd(_ZVK_CMD_TYPE_E command, void* data1, void* data2, unsigned long number1,
                unsigned long number2, unsigned long port);
    // One file from the camera into buffer; see downloadobj.h.
    ZVK_RESULT DownloadFile(const char* request, char* buffer, unsigned int size,
                     unsigned int& received, unsigned long port);

    // One command on a CGI module. port: 0 = the module's connection port,
    // else the TCP port of this request only (the Host line keeps the
    // module's port). Results: 0 or the camera's root/code; ZVK_ERR_GENERAL
    // for no login, a command without request or unknown, a port above
    // 65535, a request text over kMaxRequestText, a POST without data, a
    // text POST whose text is not number2 bytes long, an upload head over
    // kMaxUploadHead, or a reply without head end, XML or root/code;
    // ZVK_ERR_NO_CONNECTION when nothing came back; the transport's connect
    // and send failures; ZVK_ERR_EXCEPTION for an exception (the request
    // channel is released on every way out).
    static ZVK_RESULT ProcCmdOn(CNetBase& module, int command, void* data1, void* data2,
                         unsigned long number1, unsigned long number2, unsigned long port);

    // How a command travels.
    enum class CmdKind
    {
        Refused,    // not a command
        NoRequest,  // named, no request: connects, sends nothing, ZVK_ERR_GENERAL
        Get,        // GET with "&auth=" (and "&data=" when it has a document)
        PostText,   // POST of number2 bytes of zero-terminated text (738, 743)
        PostRaw     // POST of number2 raw bytes (719)
    };
    static CmdKind KindOf(int command);
    // The CGI path of a command with a request, or null.
    static const char* PathOf(int command);
    // Whether the request carries a "data" argument.
    static bool HasDocument(int command);
    // The document of a command (empty when it has none, or when a pointer it
    // needs is null).
    static std::string CommandDocument(int command, void* data1, void* data2,
                                       unsigned long number1, unsigned long number2);

    // ---- serializers: each replaces text with the declaration, "<root>",
    // one element and its closing, and returns 0; -1 (text untouched) for a
    // null pointer. Texts are XML-escaped; numbers decimal.
    static int ResetXmlSerial(std::string& text, const char* module, const char* filter,
                              unsigned long ignored, unsigned long reboot);
    static int PtzCtrlXmlSerial(std::string& text, const void* ptz);
    static int PtzPresetDelXmlSerial(std::string& text, const void* ptz);
    static int PtzTourDelXmlSerial(std::string& text, const void* ptz);
    static int PtzTrackDelXmlSerial(std::string& text, const void* ptz);
    static int VoiceFileTestXmlSerial(std::string& text, const void* id);
    static int UserDelXmlSerial(std::string& text, const char* name);
    static int VoiceAddXmlSerial(std::string& text, const char* name);
    static int VoiceDelXmlSerial(std::string& text, const char* name, uint32_t id);
    static int HttpsFileAddXmlSerial(std::string& text, const char* name);
    static int HttpsFileDelXmlSerial(std::string& text, const char* name);
    static int UploadFileXmlSerial(std::string& text, const char* name);
    static int RelayOutputTestXmlSerial(std::string& text, int state, int duration);
};

}  // namespace NETSDK
