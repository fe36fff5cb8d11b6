// Broadcast bodies, byte for byte: the four commands addressed by MAC and the
// address configuration (command 25).
#include "search/batchjobs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One row ties a broadcast kind to the command number it is sent with, the step number its reports
// carry and its exact XML text. Command and step are separate because both AllSubnet kinds share
// command 32 and are told apart by mode='1' or '0' in the body and by steps 10 and 11.
struct BodyCase
{
    BroadcastKind kind;
    int command;
    int step;
    const char* golden;
};

// The reset row spells its encoding utf-8 and the other rows UTF-8. The comparison is byte for
// byte, so making the spelling uniform here would fail the test.
const BodyCase kBodies[] = {
    {BroadcastKind::Reset, 27, 8,
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
     "<reset mac='00:11:22:33:44:55' filter='' module='' reboot='1' />\n"
     "</root>\n"},
    {BroadcastKind::Reboot, 26, 9,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
     "<reboot mac='00:11:22:33:44:55'/>\n"
     "</root>\n"},
    {BroadcastKind::AllSubnetOn, 32, 10,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
     "<allsubnetonvif mac='00:11:22:33:44:55' mode='1'/>\n"
     "</root>\n"},
    {BroadcastKind::AllSubnetOff, 32, 11,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
     "<allsubnetonvif mac='00:11:22:33:44:55' mode='0'/>\n"
     "</root>\n"},
};

}  // namespace

TEST(BroadcastBodies, FourCommandsByteExact)
{
    for (const BodyCase& c : kBodies) {
        const QByteArray body = CBroadcastJob::Body(c.kind, QStringLiteral("00:11:22:33:44:55"));
        EXPECT_EQ(body, QByteArray(c.golden)) << c.command << "/" << c.step;
        // Four line ends: after the declaration, the opening root, the command element and the
        // closing root.
        EXPECT_EQ(body.count('\n'), 4);
        EXPECT_FALSE(body.contains('\r'));
        EXPECT_EQ(CBroadcastJob::Command(c.kind), c.command);
        EXPECT_EQ(CBroadcastJob::Step(c.kind), c.step);
    }
}

TEST(BroadcastBodies, AddressConfigurationByteExact)
{
    _ZVK_ETH_CFG_S eth;
    // Zeroing also clears ondhcp and dns_ondhcp, which gives the two ondhcp='0' attributes in the
    // first expected body.
    std::memset(&eth, 0, sizeof eth);
    // Addresses are numbers with the first octet in the highest byte: 0xC0A80101 is C0.A8.01.01,
    // or 192.168.1.1.
    eth.submask = 0xFFFFFF00u;         // 255.255.255.0
    eth.gateway = 0xC0A80101u;         // 192.168.1.1
    eth.dns1 = 0x08080808u;            // 8.8.8.8
    eth.dns2 = 0x72727272u;            // 114.114.114.114
    EXPECT_EQ(CIPConfigThread::Body(QStringLiteral("00:1A:2B:3C:4D:5E"), 0xC0A8010Au, eth),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<root>\n"
                         "<eth mac='00:1A:2B:3C:4D:5E' ondhcp='0' ip='192.168.1.10' "
                         "submask='255.255.255.0' gateway='192.168.1.1'>\n"
                         "<dns ondhcp='0' dns1='8.8.8.8' dns2='114.114.114.114'/>\n"
                         "</eth>\n"
                         "</root>\n"));
    // With DHCP both flags are 1 and the computed address still travels.
    eth.ondhcp = 1;
    eth.dns_ondhcp = 1;
    EXPECT_EQ(CIPConfigThread::Body(QStringLiteral("00:1A:2B:3C:4D:5E"), 0x0A000001u, eth),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<root>\n"
                         "<eth mac='00:1A:2B:3C:4D:5E' ondhcp='1' ip='10.0.0.1' "
                         "submask='255.255.255.0' gateway='192.168.1.1'>\n"
                         "<dns ondhcp='1' dns1='8.8.8.8' dns2='114.114.114.114'/>\n"
                         "</eth>\n"
                         "</root>\n"));
}

// The accepted form is six colon-separated pairs of upper-case hex digits, with nothing trimmed or
// converted. The quote case matters because the bodies put the MAC between single quotes, where 5'
// would end the attribute early.
TEST(BroadcastBodies, OnlyRegistryMacTextIsAKey)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"00:11:22:33:44:55", true}, {"AA:BB:CC:DD:EE:FF", true}, {"aa:bb:cc:dd:ee:ff", false},
        {"00:11:22:33:44", false},   {"00:11:22:33:44:55 ", false}, {"00:11:22:33:44:5'", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBroadcastJob::IsMacText(QString::fromLatin1(c.text)), c.ok) << c.text;
}
