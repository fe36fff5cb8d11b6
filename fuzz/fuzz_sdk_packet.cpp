// Reads arbitrary bytes as the camera's binary packets: the 24-byte head
// alone, and a stream of records taken one whole packet at a time from the
// start of a reply buffer, as the upload does.
#include "sdk/packethead.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    _PACKET_HEAD_S head;
    if (NETSDK::ParsePacketHead(data, size, &head)) {
        if (size < NETSDK::kBinHeadSize || head.magic != NETSDK::kPacketMagic)
            std::abort();
        // Encoding the parsed head gives the same bytes back.
        unsigned char again[24];
        NETSDK::EncodePacketHead(head, again);
        if (std::memcmp(again, data, 24) != 0)
            std::abort();
    }

    // The upload's reply buffer: 4096 bytes, records of at most 4072 body bytes.
    const std::size_t limit = size < 4096 ? size : 4096;
    std::size_t at = 0;
    while (at < limit) {
        NETSDK::PacketRecord record;
        const NETSDK::PacketScan scan =
            NETSDK::ScanPacket(data + at, limit - at, 4096 - NETSDK::kBinHeadSize, &record);
        if (scan != NETSDK::PacketScan::Record)
            break;
        if (record.size < NETSDK::kBinHeadSize || record.size > limit - at
            || record.size != NETSDK::kBinHeadSize + record.head.length)
            std::abort();
        at += record.size;
    }
    return 0;
}
