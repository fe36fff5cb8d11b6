// Byte-exact checks of the discovery request and the configuration
// broadcasts against an independent writer of the format.
#include "packet_reference.h"

#include "sdk/discoverypacket.h"
#include "sdk/sdksettings.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace NETSDK;

namespace {

// Makes the packets' random keys come from a fixed list, in order.
class PacketTest : public ::testing::Test
{
protected:
    // Packets built in a test draw from this queue instead of real randomness, so their bytes can
    // be predicted. The lambda captures this, so the source has to be removed again before the
    // fixture is destroyed.
    void SetUp() override
    {
        SdkSettings::SetRandomSource([this] {
            // An empty queue yields 0 rather than failing, so a test that forgets to refill it
            // gets packets with zero keys.
            std::uint16_t v = values.empty() ? 0 : values.front();
            if (!values.empty())
                values.pop_front();
            return v;
        });
    }
    void TearDown() override
    {
        // An empty source unhooks the lambda that points into this fixture. The keys and the
        // search flag are SDK-wide state as well, and without these resets a test that replaces
        // them would change the bytes expected by the next one.
        SdkSettings::SetRandomSource({});
        SdkSettings::ResetKeys();
        ZVKNET_SetSearchFlag(0);
    }

    // The way the SDK's send thread and broadcast module build their packets.
    std::vector<std::uint8_t> request()
    {
        // Type byte and keys are read anew at each call, so a flag or key set just before shows in
        // the next packet. One packet takes two values from the queue: the body key, then the tag.
        return BuildSearchRequest(SdkSettings::TypeByte(), DrawPacketRandom(), SdkSettings::Keys());
    }
    int broadcast(const char* xml, int type, const char* mac, bool encrypt,
                  std::vector<std::uint8_t>& out)
    {
        // The random values are drawn while the arguments are evaluated, so a refused document
        // uses them up too.
        return BuildBroadcastPacket(xml, type, mac, encrypt, SdkSettings::TypeByte(),
                                    DrawPacketRandom(), SdkSettings::Keys(), out);
    }

    std::deque<std::uint16_t> values;
};

// 99 bytes without the terminating zero, counting the space after the XML declaration; the length
// checks below depend on that number.
const char kRequestBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> "
    "<MulticastRequestCommand DeviceType=\"0\" />";

// The four broadcast documents the search tab sends (one line feed after
// every line, no carriage returns).
std::string resetBody(const std::string& mac)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<reset mac='" + mac
           + "' filter='' module='' reboot='1' />\n</root>\n";
}
std::string rebootBody(const std::string& mac)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<reboot mac='" + mac
           + "'/>\n</root>\n";
}
std::string allSubnetBody(const std::string& mac, int mode)
{
    // The mode goes into the text as a decimal number; the cases below use 1 for on and 0 for off.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<allsubnetonvif mac='" + mac
           + "' mode='" + std::to_string(mode) + "'/>\n</root>\n";
}
std::string ipConfigBody(const std::string& mac)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='" + mac
           + "' ondhcp='0' ip='198.19.0.77' submask='255.255.0.0' gateway='198.19.0.254'>\n"
             "<dns ondhcp='0' dns1='8.8.8.8' dns2='8.8.4.4'/>\n</eth>\n</root>\n";
}

}  // namespace

TEST_F(PacketTest, RequestIsTheFormatByteForByte)
{
    values = {0x1234, 0xbeef};  // body key, then tag
    const std::vector<std::uint8_t> got = request();

    ref::Datagram g;
    g.command = 24;
    g.byte73 = 1;
    g.bodyKey = 0x1234;
    g.tag = 0xbeef;
    g.body = kRequestBody;
    const std::vector<std::uint8_t> want = ref::build(g);

    // 108 header bytes and 99 body bytes. This is an ASSERT because the iterator ranges below
    // would run past the end of a shorter packet.
    ASSERT_EQ(got.size(), 207u);
    EXPECT_EQ(got, want);
    // A few fields spelled out from the tables.
    EXPECT_EQ(got[0], 0xFE);
    EXPECT_EQ(got[1], 0x50);
    EXPECT_EQ(got[12], 2);
    // Big-endian count of the bytes from offset 28 to the end: 207 - 28 = 179.
    EXPECT_EQ((std::vector<std::uint8_t>(got.begin() + 24, got.begin() + 28)),
              (std::vector<std::uint8_t>{0, 0, 0, 179}));
    // The last four of these bytes are the command, 24, high byte first.
    EXPECT_EQ((std::vector<std::uint8_t>(got.begin() + 28, got.begin() + 36)),
              (std::vector<std::uint8_t>{0x11, 0x33, 0x22, 0x44, 0, 0, 0, 24}));
    // Big-endian length of the body alone, which starts right after it at offset 108.
    EXPECT_EQ((std::vector<std::uint8_t>(got.begin() + 104, got.begin() + 108)),
              (std::vector<std::uint8_t>{0, 0, 0, 99}));
    EXPECT_EQ(std::string(got.begin() + 108, got.end()), kRequestBody);
}

TEST_F(PacketTest, EveryRequestCarriesFreshKeys)
{
    values = {0x0001, 0x0002, 0x0003, 0x0004};
    const auto a = request();
    const auto b = request();
    EXPECT_NE(a, b);
    // The first request draws 1 and 2, the second 3 and 4. The body of a request is sent as plain
    // text, so the difference has to lie in the 108 bytes before it.
    EXPECT_TRUE(std::equal(a.begin() + 108, a.end(), b.begin() + 108));
}

TEST_F(PacketTest, StaffModeSetsTypeByteQ)
{
    values = {0x1111, 0x2222};
    ZVKNET_SetSearchFlag(1);
    const auto got = request();
    EXPECT_EQ(got[1], 0x51);

    ZVKNET_SetSearchFlag(0);
    // The first request emptied the queue; the same two values again leave the flag as the only
    // difference between the packets.
    values = {0x1111, 0x2222};
    EXPECT_EQ(request()[1], 0x50);
}

TEST_F(PacketTest, ReplacedKeysAreUsed)
{
    ASSERT_EQ(ZVKNET_SetPacketKeys("tagkey", "another-key"), ZVK_OK);
    values = {0x00ff, 0xff00};
    // Command and byte73 are left at the defaults of the reference, so this comparison also relies
    // on those being the values of a request, 24 and 1.
    ref::Datagram g;
    g.bodyKey = 0x00ff;
    g.tag = 0xff00;
    g.tagKey = "tagkey";
    g.keyKey = "another-key";
    g.body = kRequestBody;
    EXPECT_EQ(request(), ref::build(g));

    // A null key keeps the current one; empty or overlong keys are refused.
    EXPECT_EQ(ZVKNET_SetPacketKeys(nullptr, "third"), ZVK_OK);
    EXPECT_EQ(SdkSettings::Keys().tagKey, "tagkey");
    EXPECT_EQ(SdkSettings::Keys().bodyKeyKey, "third");
    EXPECT_EQ(ZVKNET_SetPacketKeys("", nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SetPacketKeys(nullptr, std::string(257, 'k').c_str()), ZVK_ERR_GENERAL);
    // 256 characters is the longest key accepted. The check after it shows that neither the
    // refused 257 characters nor this null replaced the second key.
    EXPECT_EQ(ZVKNET_SetPacketKeys(std::string(256, 'k').c_str(), nullptr), ZVK_OK);
    EXPECT_EQ(SdkSettings::Keys().bodyKeyKey, "third");
}

// One broadcast: configType goes into the builder, command is the number expected in the packet.
// The two differ for types without a command of their own, such as 28, which gives 0. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct BroadcastCase
{
    const char* name;
    int configType;
    std::uint32_t command;
    std::string body;
};

class BroadcastPacketTest : public PacketTest, public ::testing::WithParamInterface<BroadcastCase>
{
};

TEST_P(BroadcastPacketTest, PlainAndCodedAreTheFormatByteForByte)
{
    const BroadcastCase& c = GetParam();
    for (bool encrypt : {false, true}) {
        SCOPED_TRACE(encrypt ? "coded" : "plain");
        // Refilled on each pass, since the plain packet uses up both values and the coded one
        // would otherwise be built with zeros.
        values = {0xa1b2, 0xc3d4};  // body key first, then the tag
        std::vector<std::uint8_t> got;
        ASSERT_EQ(broadcast(c.body.c_str(), c.configType, "00:1A:2B:3C:4D:5E", encrypt, got),
                  ZVK_OK);

        ref::Datagram g;
        g.coding = encrypt ? 3 : 2;
        // Only the last three numbers of the address text passed to the builder go here; the
        // address inside the document plays no part in it.
        g.mac[0] = 0x3C;
        g.mac[1] = 0x4D;
        g.mac[2] = 0x5E;
        g.command = c.command;
        g.byte73 = 0;
        g.bodyKey = 0xa1b2;
        g.tag = 0xc3d4;
        g.body = c.body;
        EXPECT_EQ(got, ref::build(g));
        // Coding keeps the length, as RC4 adds no padding, so both forms have the same size.
        EXPECT_EQ(got.size(), 108 + c.body.size());
        // The RC4 key is the body key written as hexadecimal text, the four characters a1b2 and
        // not the two bytes 0xa1 0xb2. RC4 is its own inverse, so running it over the coded body
        // gives the document back.
        if (!encrypt)
            EXPECT_EQ(std::string(got.begin() + 108, got.end()), c.body);
        else
            EXPECT_EQ(ref::rc4("a1b2", std::vector<std::uint8_t>(got.begin() + 108, got.end())),
                      ref::bytes(c.body));
    }
}

// Types 28 and 30 carry a reboot document and still build a packet, with command 0: the document
// is sent as given and not matched against the type.
INSTANTIATE_TEST_SUITE_P(
    Commands, BroadcastPacketTest,
    ::testing::Values(BroadcastCase{"ipconfig", 25, 25, ipConfigBody("00:1A:2B:3C:4D:5E")},
                      BroadcastCase{"reboot", 26, 26, rebootBody("00:1A:2B:3C:4D:5E")},
                      BroadcastCase{"reset", 27, 27, resetBody("00:1A:2B:3C:4D:5E")},
                      BroadcastCase{"allsubnet_on", 32, 32, allSubnetBody("00:1A:2B:3C:4D:5E", 1)},
                      BroadcastCase{"allsubnet_off", 32, 32, allSubnetBody("00:1A:2B:3C:4D:5E", 0)},
                      BroadcastCase{"type28", 28, 0, rebootBody("00:1A:2B:3C:4D:5E")},
                      BroadcastCase{"type30", 30, 0, rebootBody("00:1A:2B:3C:4D:5E")}),
    [](const ::testing::TestParamInfo<BroadcastCase>& i) { return std::string(i.param.name); });

TEST(BroadcastCommand, MapsConfigurationTypes)
{
    // The rows cover both sides of each accepted range, 25 to 27 and 32 alone. Type 24 gives 0
    // although 24 is the command of a discovery request. The last row is the smallest int, written
    // as a subtraction because 2147483648 itself does not fit an int.
    const struct
    {
        int type;
        std::uint32_t command;
    } table[] = {{25, 25}, {26, 26}, {27, 27}, {28, 0}, {29, 0}, {30, 0}, {31, 0},
                 {32, 32}, {24, 0},  {33, 0},  {0, 0},  {-1, 0}, {-2147483647 - 1, 0}};
    for (const auto& row : table)
        EXPECT_EQ(BroadcastCommand(row.type), row.command) << row.type;
}

// Bytes 13 to 15 hold the fourth to sixth number of the address, read as hexadecimal with one or
// more digits each: 1FF is 511, which leaves 255, or 0xFF. Text that does not give six numbers
// separated by colons is no error; the packet is built with three zeros.
TEST_F(PacketTest, TargetMacBytesComeFromTheText)
{
    const struct
    {
        const char* mac;
        std::uint8_t b13, b14, b15;
    } table[] = {
        {"00:1a:2b:3c:4d:5e", 0x3C, 0x4D, 0x5E},
        {"0:1:2:3:4:5", 3, 4, 5},
        {"00:11:22:33:44:1FF", 0x33, 0x44, 0xFF},  // each value taken modulo 256
        {"00:11:22:33:44", 0, 0, 0},               // five numbers: zero
        {"00-11-22-33-44-55", 0, 0, 0},
        {"", 0, 0, 0},
        {"not a mac", 0, 0, 0},
    };
    for (const auto& row : table) {
        values = {1, 2};
        std::vector<std::uint8_t> got;
        ASSERT_EQ(broadcast("<root/>", 26, row.mac, false, got), ZVK_OK) << row.mac;
        EXPECT_EQ(got[13], row.b13) << row.mac;
        EXPECT_EQ(got[14], row.b14) << row.mac;
        EXPECT_EQ(got[15], row.b15) << row.mac;
    }
}

TEST_F(PacketTest, BroadcastRefusesMissingEmptyAndOversizedDocuments)
{
    // The marker byte shows that a refused call leaves the caller's buffer as it was.
    std::vector<std::uint8_t> out{0xAA};
    EXPECT_EQ(broadcast(nullptr, 26, "00:11:22:33:44:55", false, out), ZVK_ERR_GENERAL);
    // A null address is refused, unlike an empty one, which gives zero bytes.
    EXPECT_EQ(broadcast("<root/>", 26, nullptr, false, out), ZVK_ERR_GENERAL);
    EXPECT_EQ(broadcast("", 26, "00:11:22:33:44:55", false, out), ZVK_ERR_GENERAL);
    // One byte too many: 108 + 917 = 1025. This call asks for coding and the one that fits does
    // not, so the limit is tried in both forms.
    const std::string tooLong(917, 'x');
    EXPECT_EQ(broadcast(tooLong.c_str(), 26, "00:11:22:33:44:55", true, out), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, std::vector<std::uint8_t>{0xAA});  // untouched

    // 916 bytes fill the 1024-byte datagram exactly.
    const std::string longest(916, 'x');
    ASSERT_EQ(broadcast(longest.c_str(), 26, "00:11:22:33:44:55", false, out), ZVK_OK);
    EXPECT_EQ(out.size(), 1024u);
}

TEST_F(PacketTest, StaffModeAppliesToBroadcasts)
{
    // The queue stays empty here, so both keys are 0; only the type byte is looked at.
    ZVKNET_SetSearchFlag(1);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(broadcast("<root/>", 27, "00:11:22:33:44:55", false, got), ZVK_OK);
    EXPECT_EQ(got[1], 0x51);
}
