// Reads arbitrary datagrams as discovery replies, with the built-in keys.
// A record, when one comes out, must hold terminated texts.
#include "sdk/discoverypacket.h"
#include "sdk/sdksettings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    return 0;
}
