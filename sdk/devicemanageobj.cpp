/*
 * Runs one device command as one HTTP exchange and returns the camera's result code. ProcCmdOn
 * drives it: KindOf sorts the number into a way of travelling, PathOf gives the CGI path, and
 * CommandDocument picks the serializer whose XML goes percent-encoded into the query. Uploads add
 * a body, checked against its announced length before the exchange. The reply is then decoded,
 * parsed and reduced to its code. The command tables and serializers keep no state, so the login,
 * address and channel all come from the module passed in.
 */
#include "devicemanageobj.h"

#include "replycode.h"

#include "core_base/chstring.h"
#include "core_base/chxml.h"
#include "downloadobj.h"
#include "httpframe.h"
#include "xmlescape.h"

#include <cstring>
#include <string>

namespace NETSDK {

namespace {

// Opens the root element that both closings below end, so a serializer adds just one element
// between them.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

// Closings: the reset and PTZ documents end with line ends, the others not.
const char kCloseLines[] = "' />\n</root>\n";
// Both closings start with the quote that ends an attribute, so a serializer must stop right after
// its last value, leaving that quote open.
const char kClose[] = "' /></root>";

// Both ends are included.
bool inRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Byte n of a PTZ command record.
unsigned ptzByte(const void* record, int n)
{
    // Read as unsigned char so that a byte of 0xFF is written as 255, not as -1 or as a character.
    return static_cast<const unsigned char*>(record)[n];
}

// The request channel of a command without request: connected, then closed.
struct ChannelCloser
{
    // Disconnects in its destructor, so the channel is released on a return and on an exception
    // alike. It holds a reference, so the module must outlive it.
    CNetBase& module;
    bool open = false;
    ~ChannelCloser()
    {
        if (open)
            module.ChannelDisConnect();
    }
};

}  // namespace

CDeviceManageObj::CDeviceManageObj(ModuleSetup setup)
    : CNetBase(NET_MODULE_DEVICE_MANAGE, std::move(setup))
{
}

CDeviceManageObj::~CDeviceManageObj() = default;

ZVK_RESULT CDeviceManageObj::ProcCmd(_ZVK_CMD_TYPE_E command, void* data1, void* data2,
                              unsigned long number1, unsigned long number2, unsigned long port)
{
    // The work is in a static function that takes any CGI module; this call passes the object
    // itself.
    return ProcCmdOn(*this, int(command), data1, data2, number1, number2, port);
}

ZVK_RESULT CDeviceManageObj::DownloadFile(const char* request, char* buffer, unsigned int size,
                                   unsigned int& received, unsigned long port)
{
    return DownloadFileOn(*this, request, buffer, size, received, port);
}

// ---------------------------------------------------------------------------
// Command table

CDeviceManageObj::CmdKind CDeviceManageObj::KindOf(int command)
{
    // The two text uploads lie inside these ranges and must be picked out before the rest become
    // GET. A number given Get, PostText or PostRaw here also needs a path in PathOf, because
    // ProcCmdOn uses that path without a null check.
    if (inRange(command, 701, 706) || inRange(command, 732, 746)) {
        if (command == ZVK_CMD_VOICE_FILE_ADD || command == ZVK_CMD_HTTPS_FILE_ADD)
            return CmdKind::PostText;
        return CmdKind::Get;
    }
    if (command == ZVK_CMD_UPLOAD_FILE)
        return CmdKind::PostRaw;
    // Numbers in the gaps between these ranges, such as 9 or 726, fall through to Refused and
    // never open a connection, while those listed here do connect.
    if (inRange(command, 0, 8) || inRange(command, 100, 108) || inRange(command, 199, 205)
        || inRange(command, 300, 304) || inRange(command, 400, 416) || inRange(command, 500, 503)
        || inRange(command, 600, 609) || command == 700 || inRange(command, 707, 718)
        || inRange(command, 720, 725))
        return CmdKind::NoRequest;
    return CmdKind::Refused;
}

// Each path already holds its "?act=" argument, which is why ProcCmdOn can append further
// arguments with "&". Null means that the number has no request.
const char* CDeviceManageObj::PathOf(int command)
{
    switch (command) {
    case ZVK_CMD_REBOOT: return "/cgi/devicemanage.cgi?act=reboot";
    case ZVK_CMD_RESET: return "/cgi/devicemanage.cgi?act=reset";
    case ZVK_CMD_PTZ_CTRL_703:
    case ZVK_CMD_PTZ_CTRL_704:
    case ZVK_CMD_PTZ_CTRL: return "/cgi/ptz.cgi?act=ptz_ctrl";
    case ZVK_CMD_SD_FORMAT: return "/cgi/storage.cgi?act=sd_format";
    case ZVK_CMD_UPLOAD_FILE: return "/cgi/event.cgi?act=upload_file";
    case ZVK_CMD_VOICE_FILE_TEST: return "/cgi/event.cgi?act=alarm_voice_file_test";
    case ZVK_CMD_USER_DEL: return "/cgi/devicemanage.cgi?act=user_del";
    case ZVK_CMD_USER_ADD: return "/cgi/devicemanage.cgi?act=user_add";
    case ZVK_CMD_USER_EDIT: return "/cgi/devicemanage.cgi?act=user_edit";
    case ZVK_CMD_FTP_TEST: return "/cgi/network.cgi?act=ftp_test";
    case ZVK_CMD_SMTP_TEST: return "/cgi/network.cgi?act=smtp_test";
    case ZVK_CMD_VOICE_FILE_ADD: return "/cgi/event.cgi?act=alarm_voice_file_add";
    case ZVK_CMD_VOICE_FILE_DEL: return "/cgi/event.cgi?act=alarm_voice_file_del";
    case ZVK_CMD_PTZ_PRESET_DEL: return "/cgi/ptz.cgi?act=preset_del";
    case ZVK_CMD_PTZ_TOUR_DEL: return "/cgi/ptz.cgi?act=tour_del";
    case ZVK_CMD_PTZ_TRACK_DEL: return "/cgi/ptz.cgi?act=track_del";
    case ZVK_CMD_HTTPS_FILE_ADD: return "/cgi/event.cgi?act=https_file_add";
    case ZVK_CMD_HTTPS_FILE_DEL: return "/cgi/event.cgi?act=https_file_del";
    case ZVK_CMD_RELAY_OUTPUT_ON:
    case ZVK_CMD_RELAY_OUTPUT_OFF: return "/cgi/event.cgi?act=relay_output_test";
    default: return nullptr;
    }
}

// A command with a path counts as having a document unless it is listed here, so a new command
// without one must be added to the list.
bool CDeviceManageObj::HasDocument(int command)
{
    switch (command) {
    case ZVK_CMD_REBOOT:
    case ZVK_CMD_SD_FORMAT:
    case ZVK_CMD_FTP_TEST:
    case ZVK_CMD_SMTP_TEST: return false;
    default: return PathOf(command) != nullptr;
    }
}

std::string CDeviceManageObj::CommandDocument(int command, void* data1, void* data2,
                                              unsigned long number1, unsigned long number2)
{
    // The serializers' return values are not looked at: a null pointer shows up as a document that
    // stays empty.
    std::string doc;
    const char* text1 = static_cast<const char*>(data1);
    const char* text2 = static_cast<const char*>(data2);
    switch (command) {
    case ZVK_CMD_RESET: ResetXmlSerial(doc, text1, text2, number1, number2); break;
    case ZVK_CMD_PTZ_CTRL_703:
    case ZVK_CMD_PTZ_CTRL_704:
    case ZVK_CMD_PTZ_CTRL: PtzCtrlXmlSerial(doc, data1); break;
    // The three uploads take the file name from data2, because data1 is the body that ProcCmdOn
    // posts.
    case ZVK_CMD_UPLOAD_FILE: UploadFileXmlSerial(doc, text2); break;
    case ZVK_CMD_VOICE_FILE_TEST: VoiceFileTestXmlSerial(doc, data1); break;
    case ZVK_CMD_USER_DEL: UserDelXmlSerial(doc, text1); break;
    case ZVK_CMD_USER_ADD:
    case ZVK_CMD_USER_EDIT:
        // The caller's own complete document.
        if (text1)
            doc = text1;
        break;
    case ZVK_CMD_VOICE_FILE_ADD: VoiceAddXmlSerial(doc, text2); break;
    case ZVK_CMD_VOICE_FILE_DEL:
        // The cast keeps the low 32 bits of number1, which can be wider where unsigned long has 64
        // bits.
        VoiceDelXmlSerial(doc, text1, static_cast<uint32_t>(number1));
        break;
    case ZVK_CMD_PTZ_PRESET_DEL: PtzPresetDelXmlSerial(doc, data1); break;
    case ZVK_CMD_PTZ_TOUR_DEL: PtzTourDelXmlSerial(doc, data1); break;
    case ZVK_CMD_PTZ_TRACK_DEL: PtzTrackDelXmlSerial(doc, data1); break;
    case ZVK_CMD_HTTPS_FILE_ADD: HttpsFileAddXmlSerial(doc, text2); break;
    case ZVK_CMD_HTTPS_FILE_DEL: HttpsFileDelXmlSerial(doc, text1); break;
    case ZVK_CMD_RELAY_OUTPUT_ON:
        // On is written as state 0 and off as state 1. Only on carries a duration: a number2 of 5
        // gives state 0 and duration 5, while off writes duration 0 whatever number2 holds.
        RelayOutputTestXmlSerial(doc, 0,
                                 static_cast<int>(static_cast<uint32_t>(number2)));
        break;
    case ZVK_CMD_RELAY_OUTPUT_OFF: RelayOutputTestXmlSerial(doc, 1, 0); break;
    default: break;
    }
    return doc;
}

// ---------------------------------------------------------------------------
// Serializers

int CDeviceManageObj::ResetXmlSerial(std::string& text, const char* module, const char* filter,
                                     unsigned long ignored, unsigned long reboot)
{
    (void)ignored;
    if (!module || !filter)
        return -1;
    // The filter is written first although the module comes first in the parameters: data1 of the
    // command is the module, data2 the filter and number2 the reboot value.
    text = std::string(kDeclaration) + "<reset filter='" + XmlEscape(filter) + "' module='"
           + XmlEscape(module) + "' reboot='" + std::to_string(reboot) + kCloseLines;
    return 0;
}

int CDeviceManageObj::PtzCtrlXmlSerial(std::string& text, const void* ptz)
{
    if (!ptz)
        return -1;
    // Takes bytes 3, 4 and 5 of the record, so the caller's buffer must hold at least six bytes.
    // Values 8, 32 and 0 there become cmd 8, data1 32 and data2 0.
    text = std::string(kDeclaration) + "<ptz_ctrl cmd='" + std::to_string(ptzByte(ptz, 3))
           + "' data1='" + std::to_string(ptzByte(ptz, 4)) + "' data2='"
           + std::to_string(ptzByte(ptz, 5)) + kCloseLines;
    return 0;
}

int CDeviceManageObj::PtzPresetDelXmlSerial(std::string& text, const void* ptz)
{
    if (!ptz)
        return -1;
    // A preset's number is in byte 5, unlike the tour and track numbers, which are in byte 4.
    text = std::string(kDeclaration) + "<preset id='" + std::to_string(ptzByte(ptz, 5))
           + kCloseLines;
    return 0;
}

int CDeviceManageObj::PtzTourDelXmlSerial(std::string& text, const void* ptz)
{
    if (!ptz)
        return -1;
    text = std::string(kDeclaration) + "<tour id='" + std::to_string(ptzByte(ptz, 4))
           + kCloseLines;
    return 0;
}

int CDeviceManageObj::PtzTrackDelXmlSerial(std::string& text, const void* ptz)
{
    if (!ptz)
        return -1;
    text = std::string(kDeclaration) + "<track id='" + std::to_string(ptzByte(ptz, 4))
           + kCloseLines;
    return 0;
}

int CDeviceManageObj::VoiceFileTestXmlSerial(std::string& text, const void* id)
{
    if (!id)
        return -1;
    // Copied rather than read through a cast pointer, so id needs no alignment. It must point to
    // four readable bytes in the machine's own byte order.
    uint32_t value;
    std::memcpy(&value, id, sizeof value);
    text = std::string(kDeclaration) + "<file id='" + std::to_string(value) + kClose;
    return 0;
}

int CDeviceManageObj::UserDelXmlSerial(std::string& text, const char* name)
{
    if (!name)
        return -1;
    text = std::string(kDeclaration) + "<user username='" + XmlEscape(name) + kClose;
    return 0;
}

int CDeviceManageObj::VoiceAddXmlSerial(std::string& text, const char* name)
{
    if (!name)
        return -1;
    text = std::string(kDeclaration) + "<file name='" + XmlEscape(name) + kClose;
    return 0;
}

int CDeviceManageObj::VoiceDelXmlSerial(std::string& text, const char* name, uint32_t id)
{
    if (!name)
        return -1;
    text = std::string(kDeclaration) + "<file id='" + std::to_string(id) + "' name='"
           + XmlEscape(name) + kClose;
    return 0;
}

int CDeviceManageObj::HttpsFileAddXmlSerial(std::string& text, const char* name)
{
    if (!name)
        return -1;
    text = std::string(kDeclaration) + "<file name='" + XmlEscape(name) + kClose;
    return 0;
}

int CDeviceManageObj::HttpsFileDelXmlSerial(std::string& text, const char* name)
{
    if (!name)
        return -1;
    text = std::string(kDeclaration) + "<file name='" + XmlEscape(name) + kClose;
    return 0;
}

int CDeviceManageObj::UploadFileXmlSerial(std::string& text, const char* name)
{
    if (!name)
        return -1;
    text = std::string(kDeclaration) + "<file filename='" + XmlEscape(name) + kClose;
    return 0;
}

int CDeviceManageObj::RelayOutputTestXmlSerial(std::string& text, int state, int duration)
{
    // Takes no pointer and so has no failing case; the channel is fixed at 0.
    text = std::string(kDeclaration) + "<relay ch='0' state='" + std::to_string(state)
           + "' duration='" + std::to_string(duration) + kClose;
    return 0;
}

// ---------------------------------------------------------------------------
// The command

ZVK_RESULT CDeviceManageObj::ProcCmdOn(CNetBase& module, int command, void* data1, void* data2,
                                unsigned long number1, unsigned long number2, unsigned long port)
{
    // The whole command runs inside the try, so an exception such as a failed allocation becomes a
    // result code instead of reaching the caller.
    try {
        const std::string authid = module.GetAuthId();
        if (authid.empty())
            return ZVK_ERR_GENERAL;
        const CmdKind kind = KindOf(command);
        // The port is tested at full width before the narrowing below: 65616 would otherwise be
        // cut to 80 and reach a different port.
        if (kind == CmdKind::Refused || port > 0xFFFFu)
            return ZVK_ERR_GENERAL;
        const unsigned short requestPort = static_cast<unsigned short>(port);

        if (kind == CmdKind::NoRequest) {
            // A value the dispatch names without a request: the connection is
            // made and closed, nothing is sent.
            const unsigned short connectPort = requestPort ? requestPort : module.GetConnPort();
            const ZVK_RESULT r = module.ChannelConnect(module.GetDeviceIp().c_str(), connectPort);
            if (r != ZVK_OK)
                return r;
            // Created only after a successful connect, so a failed one is never followed by a
            // disconnect. It closes the channel as the return below leaves the block.
            ChannelCloser closer{module, true};
            return ZVK_ERR_GENERAL;
        }

        std::string target = PathOf(command);
        target += "&auth=" + authid;
        if (HasDocument(command))
            target += "&data=" + PercentEncode(CommandDocument(command, data1, data2, number1,
                                                               number2));
        // Measured on the finished target, path and login included, so the document counts at its
        // percent-encoded length. Exactly 2047 characters still pass.
        if (target.size() > kMaxRequestText)
            return ZVK_ERR_GENERAL;

        HttpRequest request;
        request.target = target;
        request.replyLimit = kMaxReply;
        request.port = requestPort;
        request.complete = IsCompleteXmlDocument;
        // A PTZ stop must not wait behind the press it ends, whose reply may
        // be slow: every PTZ control command has a connection of its own.
        request.ownConnection = command == ZVK_CMD_PTZ_CTRL;

        if (kind == CmdKind::PostText || kind == CmdKind::PostRaw) {
            // The upper bound also keeps the number2 + 1 below from wrapping to 0 where unsigned
            // long has 32 bits.
            if (!data1 || number2 > 0x7FFFFFFFu)
                return ZVK_ERR_GENERAL;
            const char* body = static_cast<const char*>(data1);
            // Looking one byte past the announced length is what exposes a longer text. With
            // number2 at 5, "hello" measures 5 and passes, "hello!" measures 6 and "hell" 4, and
            // both are refused. Raw uploads may contain zero bytes, so their length is taken as
            // given.
            if (kind == CmdKind::PostText) {
                // The body is the text itself and Content-Length its length:
                // a text of another length than announced is refused rather
                // than sent with a wrong Content-Length.
                if (::strnlen(body, number2 + 1) != number2)
                    return ZVK_ERR_GENERAL;
            } else {
                // This head is a trial to find out whether it fits; it is dropped afterwards and
                // not handed to the request.
                std::string head;
                if (!BuildRequestHead(head, target, module.GetDeviceIp(), module.GetConnPort(),
                                      static_cast<long long>(number2), kMaxUploadHead + 1))
                    return ZVK_ERR_GENERAL;
            }
            request.body = body;
            request.bodyLength = number2;
        }

        HttpReply reply;
        const ZVK_RESULT r = module.HttpExchange(request, reply);
        if (r != ZVK_OK)
            return r;
        // The body is percent-decoded before parsing, the reverse of what was done to the outgoing
        // document.
        const std::string text = PercentDecode(reply.Body());
        TARVIK::CHXml xml;
        int32_t code = 0;
        // The code is read only once the text has parsed. A reply that fails either step gives
        // ZVK_ERR_GENERAL, so the initial 0 is never returned as a success.
        if (!xml.LoadFromText(text.c_str()) || !ReadReplyCode(xml, code))
            return ZVK_ERR_GENERAL;
        // The camera's code goes back unchanged, so a non-zero result can come from the camera as
        // well as from the checks above.
        return code;
    } catch (...) {
        return ZVK_ERR_EXCEPTION;
    }
}

}  // namespace NETSDK
