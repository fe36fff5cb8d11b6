// DeviceObject's calls through the camera's modules (deviceobject.h): the
// operations on the configuration module and the reports of its writes,
// the SDK's events about the camera, and the talk and broadcast modules.
#include "deviceobject.h"

#include "errortext.h"
#include "hcommon.h"

#include <QMutexLocker>

#include <cstring>
#include <vector>

namespace {

// Talk opens on this fixed port; the HTTP port and the port override that the login chooses
// between play no part in it.
constexpr uint16_t kTalkPort = 60000;

}  // namespace

// ---------------------------------------------------------------------------
// Operations

ZVK_RESULT DeviceObject::whenOpen(const std::function<ZVK_RESULT(void*)>& op)
{
    // The handle is read once, and the same copy is tested and passed on, so op never gets a null
    // module even if m_module is cleared in between.
    void* module = m_module.load();
    // A held module alone does not mean logged in: Open() keeps the handle without setting m_open
    // after a failed capability read and after a weak-password login.
    if (!m_open.load() || !module)
        return kNotLoggedIn;
    return op(module);
}

ZVK_RESULT DeviceObject::whenWritable(const std::function<ZVK_RESULT(void*)>& op)
{
    void* module = m_module.load();
    // Unlike whenOpen, a login that ended in a weak-password answer is enough here.
    if (!(m_open.load() || m_weak.load()) || !module)
        return kNotLoggedIn;
    return op(module);
}

// Runs op, reports its result as a Configuration step and returns it. A call refused for want of a
// login returns before the report, so listeners hear nothing of it.
ZVK_RESULT DeviceObject::writeReported(bool weakToo, const std::function<ZVK_RESULT(void*)>& op,
                                       ZVK_RESULT confirmed)
{
    void* module = m_module.load();
    const bool allowed = m_open.load() || (weakToo && m_weak.load());
    if (!allowed || !module)
        return kNotLoggedIn;
    const ZVK_RESULT r = op(module);
    // Where only another answer confirms the write, a plain 0 is no success
    // and must not read as one.
    const int shown = (r == ZVK_OK && confirmed != ZVK_OK) ? int(kZvkNotConfirmed) : int(r);
    if (notify())
        m_events->OnFactoryStates(MacText(), FactoryStep::Configuration, shown, nullptr, 0);
    // The caller gets the raw result: when confirmed is not ZVK_OK, a ZVK_OK from op is reported
    // as kZvkNotConfirmed but still returned as ZVK_OK.
    return r;
}

ZVK_RESULT DeviceObject::ProcCmd(ZVK_CMD_TYPE command, void* data1, void* data2,
                                 unsigned long number1, unsigned long number2, unsigned long port)
{
    // Capturing by reference is sound because whenOpen runs the lambda before it returns.
    return whenOpen([&](void* m) {
        return fennick::Sdk().ProcCmd(m, command, data1, data2, number1, number2, port);
    });
}

ZVK_RESULT DeviceObject::GetAbility(_ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                                    char* request)
{
    return whenOpen(
        [&](void* m) { return fennick::Sdk().GetCapability(m, head, buffer, size, request); });
}

// When the camera is not logged in, received keeps the value it came with, so check the result
// before reading it.
ZVK_RESULT DeviceObject::DownloadFile(const char* request, char* buffer, uint32_t size,
                                      uint32_t& received, unsigned long port)
{
    return whenOpen([&](void* m) {
        return fennick::Sdk().DownloadFile(m, request, buffer, size, &received, port);
    });
}

ZVK_RESULT DeviceObject::ExportParam(const int* types, int count, unsigned long reserved1,
                                     unsigned long reserved2)
{
    return whenOpen(
        [&](void* m) { return fennick::Sdk().ExportParam(m, types, count, reserved1, reserved2); });
}

// ---------------------------------------------------------------------------
// Events

void DeviceObject::OnLogonEvent(void* module, unsigned short port, int type, void* extra)
{
    Q_UNUSED(extra);
    uint16_t httpPort;
    {
        QMutexLocker lock(&m_searchLock);
        httpPort = m_search.HttpPort;
    }
    // The port is the second way to match because OpenModule is given this object before Open()
    // stores the handle; an event raised in that gap cannot match by module.
    const bool ours = (module && module == m_module.load()) || port == httpPort;
    if (!ours || m_closed.load() || !notify())
        return;
    const bool upgrading = m_upgrading.load();
    const QString mac = MacText();
    // Has to come before the exchange calls below, which set the flag tested here.
    if (!upgrading && (type == 1 || type == 2) && !m_onlineReported.load())
        m_events->OnNetStates(mac, 1, 1);
    if (type == 1) {
        // The exchange lets one report through per online period; a repeated type 1 skips it but
        // still reaches OnLoggedIn.
        if (!m_onlineReported.exchange(true))
            m_events->OnFactoryStates(mac, FactoryStep::Login, kLoginStateOnline, nullptr, 0);
        m_open.store(true);
        // Logged in (again): the PTZ stops it missed meanwhile go out now
        // that its calls are taken.
        m_events->OnLoggedIn(mac);
    } else if (type == 2) {
        // Shares its flag with type 1, so a camera reported as weak is not reported online as well
        // until an offline event has reset the flag.
        if (!m_onlineReported.exchange(true))
            m_events->OnFactoryStates(mac, FactoryStep::Login, kLoginStateWeak, nullptr, 0);
        m_open.store(false);
    } else {
        // Every type other than 1 and 2 lands here. During an upgrade the exchange is not reached,
        // so the flag stays set and neither the drop nor the later return is reported.
        if (!upgrading && m_onlineReported.exchange(false)) {
            m_events->OnNetStates(mac, 1, 0);
            m_events->OnFactoryStates(mac, FactoryStep::Login, kLoginStateFailed, nullptr, 0);
        }
        m_open.store(false);
    }
}

void DeviceObject::OnTalkEvent(int state)
{
    if (!notify())
        return;
    if (state == 0 || state == 1)
        m_events->OnFactoryStates(MacText(), FactoryStep::Talk, state, nullptr, 0);
}

void DeviceObject::OnBroadcastEvent(const _ZVK_EVENT_IPCONFIG_INFO* record)
{
    if (!record)
        return;
    if (notify())
        m_events->OnFactoryStates(MacText(), FactoryStep::IpConfig, record->state, nullptr, 0);
    // Any state but opened ends the module, even when notify() held the report back. The exchange
    // keeps CloseBroadcast from closing the same handle again, and the next SetBroadcastParam
    // opens a new one.
    if (record->state != ZVK_IPCONFIG_OPENED) {
        if (void* m = m_broadcast.exchange(nullptr))
            fennick::Sdk().CloseModule(m);
    }
}

// ---------------------------------------------------------------------------
// Talk-back and broadcast

ZVK_RESULT DeviceObject::OpenTalk()
{
    if (m_talk.load())
        return ZVK_OK;
    // This local copy keeps the user and password bytes behind constData() alive for the whole
    // OpenModule call.
    const ModuleTarget target = moduleTarget();
    void* module = nullptr;
    const ZVK_RESULT r =
        fennick::Sdk().OpenModule(NET_MODULE_TALK, target.ip, kTalkPort, target.user.constData(),
                                  target.password.constData(), this, &module);
    // A failed open leaves m_talk null, so the next OpenTalk tries again.
    if (r == ZVK_OK)
        m_talk.store(module);
    return r;
}

ZVK_RESULT DeviceObject::SendDataTalk(const char* data, unsigned int length)
{
    // Talk frame: 0x7468, codec 5 at 16, 16 bits at 19, 8000 Hz at 20, the
    // data length at 24, then the samples (little-endian).
    std::vector<char> frame(std::size_t(length) + 28, 0);
    const uint16_t magic = 0x7468;
    const uint32_t rate = 8000;
    const uint32_t n = length;
    std::memcpy(&frame[0], &magic, 2);
    frame[16] = 5;
    frame[19] = 16;
    std::memcpy(&frame[20], &rate, 4);
    // The length counts the samples without the 28-byte header: 320 bytes of data make a 348-byte
    // frame with 40 01 00 00 at 24.
    std::memcpy(&frame[24], &n, 4);
    // With a length of 0 the frame ends at byte 28, so frame[28] must not be touched; null data
    // with a length sends zeros.
    if (length && data)
        std::memcpy(&frame[28], data, length);
    void* module = m_talk.load();
    // Without a talk module the frame is dropped and ZVK_OK returned, so success does not prove
    // that anything was sent.
    if (!module)
        return ZVK_OK;
    return fennick::Sdk().SendTalkData(module, frame.data(), frame.size());
}

ZVK_RESULT DeviceObject::CloseTalk()
{
    // The exchange empties m_talk before the close, so a second call finds null and returns
    // ZVK_OK, whatever the first close answered.
    if (void* m = m_talk.exchange(nullptr))
        return fennick::Sdk().CloseModule(m);
    return ZVK_OK;
}

ZVK_RESULT DeviceObject::SetBroadcastParam(void* xml, int command, const char* mac, int extra)
{
    const ModuleTarget target = moduleTarget();
    const _ZVK_EVENT_DEVICE_INFO_EX& record = target.record;
    // The module is opened on first use and kept for later calls, until CloseBroadcast or an event
    // with a state other than opened ends it.
    if (!m_broadcast.load()) {
        void* module = nullptr;
        // The module's open event may arrive before the handle is stored.
        const ZVK_RESULT r = fennick::Sdk().OpenModule(NET_MODULE_BROADCAST, target.ip,
                                                       record.HttpPort, target.user.constData(),
                                                       target.password.constData(), this, &module);
        // The SDK's own code is lost here: every failed open reads as kNotLoggedIn.
        if (r != ZVK_OK)
            return kNotLoggedIn;
        m_broadcast.store(module);
    }
    // Decided by the software version in the search record, not by asking the camera.
    const bool encrypt = HCommon::IsSupportEncrypt(target.version);
    return fennick::Sdk().BroadCastParam(m_broadcast.load(), xml, command, mac, extra,
                                         encrypt ? 1 : 0);
}

ZVK_RESULT DeviceObject::CloseBroadcast()
{
    if (void* m = m_broadcast.exchange(nullptr))
        return fennick::Sdk().CloseModule(m);
    return ZVK_OK;
}

