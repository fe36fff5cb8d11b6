// Reading one discovery reply, the receive thread's work per datagram: the
// SDK's ParseSearchReply (heads, body decoding, the flat scanner) against the
// same reply read through the whole XML tree, as every reply was before the
// scanner (body copy, UTF-8 round trip, TinyXML tree, attribute look-ups).
// Both run in every iteration on the same datagram, the shape the camera
// simulator sends (31 attributes, about 730 bytes), plain and RC4-coded.
//
//   build/bench/bench_sdk_discovery_parse
//
// Touches no network.
#include "core_base/encrypt.h"
#include "sdk/discoverypacket.h"
#include "sdk/sdksettings.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace NETSDK;

const char kReply[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> <MulticastReplyCommand"
    " DeviceId=\"ID0007\" DeviceName=\"Camera 7\" SN=\"SN-0007\""
    " SoftwareVer=\"V1.0.4.3-build:20250707000000\" MachineType=\"IPC-B2\" HttpPort=\"80\""
    " DeviceType=\"1\" Port=\"60000\" UpdatePort=\"60001\" DeviceIp=\"198.18.1.7\""
    " Gateway=\"198.18.0.1\" Submask=\"255.255.0.0\" DNS1=\"8.8.8.8\" DNS2=\"8.8.4.4\""
    " DHCP1=\"0\" DHCP2=\"0\" MacAddress=\"00:1A:2B:3C:4D:5E\" MachineInfo=\"IPC hw2\""
    " RunningTime=\"123456\" AFVer=\"AF-2.1.7\" AllSubNetOnvif=\"1\" FactoryFlag=\"0\""
    " IsStitchMode=\"0\" ChannelNum=\"1\" InnerVideoIn=\"0\" FaceType=\"1\" ExternalType=\"0\""
    " PtzTypeName=\"PTZ-20X\" Nic=\"1\" />";

// The reading before the scanner: the body decoded into a fresh buffer, read
// as UTF-8, loaded as an XML tree. (The heads' checks are the same on both
// sides and left out here.)
bool treeRead(const std::vector<std::uint8_t>& d, const PacketKeys& keys,
              _ZVK_EVENT_DEVICE_INFO_EX* out)
{
    const std::size_t length = d.size() - std::size_t(kPacketHeadSize);
    std::vector<char> body(length + 1, 0);
    const char* src = reinterpret_cast<const char*>(d.data() + kPacketHeadSize);
    if (d[12] == kCodingRc4) {
        char bodyKey[5] = {0, 0, 0, 0, 0};
        TARVIK::CHtRC4 rc4;
        rc4.rc4(reinterpret_cast<const char*>(d.data() + kOuterHeadSize + 40), 4, bodyKey,
                keys.bodyKeyKey.c_str());
        rc4.rc4(src, int(length), body.data(), bodyKey);
    } else {
        std::memcpy(body.data(), src, length);
    }
    const QByteArray text = QString::fromUtf8(body.data()).toUtf8();
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    if (!ParseDeviceInfoXml(text.constData(), &rec))
        return false;
    std::memcpy(out, &rec, sizeof rec);
    return true;
}

void BM_SearchReply_Scanner_vs_Tree(benchmark::State& state)
{
    const PacketKeys keys{kDefaultTagKey, kDefaultBodyKeyKey};
    PacketFields f;
    f.coding = state.range(0) ? kCodingRc4 : kCodingPlain;
    f.command = kCmdSearchReply;
    const std::vector<std::uint8_t> d =
        BuildPacket(f, kReply, int(sizeof(kReply) - 1), PacketRandom{0x5a3c, 0x1234}, keys);

    _ZVK_EVENT_DEVICE_INFO_EX ours, tree;
    std::memset(&ours, 0, sizeof ours);
    std::memset(&tree, 0, sizeof tree);
    if (ParseSearchReply(d.data(), long(d.size()), keys, &ours) != ReplyStatus::Record
        || !treeRead(d, keys, &tree) || std::memcmp(&ours, &tree, sizeof ours) != 0) {
        state.SkipWithError("the two readings disagree");
        return;
    }
    double oursNs = 0, treeNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ParseSearchReply(d.data(), long(d.size()), keys, &ours));
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(treeRead(d, keys, &tree));
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        treeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ns"] = oursNs / n;
    state.counters["tree_ns"] = treeNs / n;
    state.counters["ratio_vs_tree"] = treeNs > 0 ? oursNs / treeNs : 0;
    state.SetLabel(state.range(0) ? "rc4" : "plain");
}
BENCHMARK(BM_SearchReply_Scanner_vs_Tree)->Arg(0)->Arg(1);

}  // namespace
