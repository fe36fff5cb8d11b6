// Reads arbitrary datagrams as discovery replies, with the built-in keys.
// A record, when one comes out, must hold terminated texts. The same bytes,
// read as a reply body, must give the same result and record through the
// flat scanner as through the XML tree.
#include "sdk/discoverypacket.h"
#include "sdk/sdksettings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const NETSDK::PacketKeys keys{NETSDK::kDefaultTagKey, NETSDK::kDefaultBodyKeyKey};
    // The receive buffer holds at most this much.
    if (size > std::size_t(NETSDK::kSearchRecvSize))
        size = NETSDK::kSearchRecvSize;
    _ZVK_EVENT_DEVICE_INFO_EX record;
    const NETSDK::ReplyStatus status = NETSDK::ParseSearchReply(data, long(size), keys, &record);
    if (status == NETSDK::ReplyStatus::Record) {
        const char* texts[] = {record.DeviceId,    record.DeviceName, record.SN,
                               record.SoftwareVer, record.MachineType, record.DeviceIp,
                               record.Gateway,     record.Submask,    record.DNS1,
                               record.DNS2,        record.MachineInfo, record.AFVer,
                               record.PtzTypeName};
        const std::size_t sizes[] = {sizeof record.DeviceId,    sizeof record.DeviceName,
                                     sizeof record.SN,          sizeof record.SoftwareVer,
                                     sizeof record.MachineType, sizeof record.DeviceIp,
                                     sizeof record.Gateway,     sizeof record.Submask,
                                     sizeof record.DNS1,        sizeof record.DNS2,
                                     sizeof record.MachineInfo, sizeof record.AFVer,
                                     sizeof record.PtzTypeName};
        for (std::size_t i = 0; i < sizeof(sizes) / sizeof(sizes[0]); ++i) {
            if (std::memchr(texts[i], 0, sizes[i]) == nullptr)
                std::abort();
        }
        static const std::uint8_t zero[6] = {0, 0, 0, 0, 0, 0};
        if (std::memcmp(record.MacAddress, zero, 6) == 0)
            std::abort();
    }

    // The bytes as a body: scanner (and tree for the rest) against the tree.
    _ZVK_EVENT_DEVICE_INFO_EX ours, tree;
    std::memset(&ours, 0x5A, sizeof ours);
    std::memset(&tree, 0x5A, sizeof tree);
    const bool a = NETSDK::ParseDeviceInfoText(reinterpret_cast<const char*>(data), size, &ours);
    const std::string body(reinterpret_cast<const char*>(data), size);
    const QByteArray text = QString::fromUtf8(body.c_str()).toUtf8();
    const bool b = NETSDK::ParseDeviceInfoXml(text.constData(), &tree);
    if (a != b || std::memcmp(&ours, &tree, sizeof ours) != 0)
        std::abort();
    return 0;
}
