// Address validation: host addresses, masks, DNS servers, network triples.
#include "core_base/chstring.h"
#include "core_base/iphelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the integer arguments for the overloads that take an address as a number. It leans on
// String2IP, so the host table filters its texts before calling it.
unsigned int ip(const char* text)
{
    return TARVIK::CHString::String2IP(text);
}

} // namespace

TEST(IPHelperFormat, WholeTextMustBeFourCanonicalNumbers)
{
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"1.2.3.4", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"192.168.100.200", true},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2.3.256", false},
        {"1.2.3.a", false},
        {"1..2.3.4", false},   // empty piece
        {".1.2.3.4", false},
        {"1.2.3.4.", false},
        {"010.1.2.3", false},  // leading zero
        {"00.1.2.3", false},
        {"1.2.3.04", false},
        {"0127.0.0.1", false},
        {"1.2.3.4 ", false},   // nothing around the address
        {" 1.2.3.4", false},
        {"1.2.3.4\n", false},
        {"+1.2.3.4", false},
        {"1.2.3.-4", false},
        {"1000.2.3.4", false},
        {"99999999999999999999.1.1.1", false},
        {"0x1.2.3.4", false},
        {"10.1", false},       // short forms that inet_addr would read
        {"", false},
        {"...", false},
    };
    for (const Case& c : cases) {
        // The vector starts non-empty so that a valid address has to replace its content:
        // appending the four pieces to "stale" would give five and fail the size check. After a
        // refused text the content is not checked here.
        std::vector<std::string> parts{"stale"};
        EXPECT_EQ(IPHelper::CheckIPFormat(c.text, parts), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(IPHelper::IsValidDNS(c.text), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(parts.size(), 4u);
        }
    }
    std::vector<std::string> parts;
    ASSERT_TRUE(IPHelper::CheckIPFormat("10.20.30.40", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_FALSE(IPHelper::CheckIPFormat(nullptr, parts));
    EXPECT_TRUE(parts.empty());
}

TEST(IPHelperNetIP, HostAddressTable)
{
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"0.1.2.3", false},        {"127.0.0.1", false},     {"224.0.0.1", false},
        {"239.255.255.255", false}, {"255.255.255.255", false}, {"0.0.0.0", false},
        {"1.0.0.0", true},         {"126.255.255.255", true}, {"128.0.0.1", true},
        {"223.255.255.255", true}, {"240.0.0.1", true},       {"255.0.0.1", true},
        {"192.168.1.10", true},
        // Text rule: no leading zeros, no empty pieces, whole text.
        {"1..2.3.4", false},       {"00.1.2.3", false},       {"0127.0.0.1", false},
        {"1.2.3", false},          {"1.2.3.4.5", false},      {"1.2.3.256", false},
        {"1.2.3.a", false},        {"192.168.1.10x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IPHelper::IsValidNetIP(c.text), c.valid) << c.text;
        if (std::string(c.text).find_first_not_of("0123456789.") == std::string::npos
            && IPHelper::IsValidDNS(c.text)) {
            EXPECT_EQ(IPHelper::IsValidNetIP(ip(c.text)), c.valid) << c.text << " (integer)";
        }
    }
    EXPECT_FALSE(IPHelper::IsValidNetIP(static_cast<const char*>(nullptr)));
}

TEST(IPHelperNetMask, MaskTable)
{
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"255.255.255.0", true},   {"255.255.255.254", true}, {"128.0.0.0", true},
        {"255.255.252.0", true},   {"255.0.0.0", true},
        {"255.255.0.255", false},  {"0.0.0.0", false},        {"255.255.255.255", false},
        {"255.0.255.0", false},    {"127.255.255.0", false},  {"255.255.255.1", false},
        {"255.255.255.00", false}, {"0377.255.255.0", false}, {"255.255.255", false},
        {"not a mask", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IPHelper::IsValidNetMask(c.text), c.valid) << c.text;

    for (int bits = 0; bits <= 32; ++bits) {
        // Zero bits needs its own branch because shifting a 32-bit value by 32 is undefined. For
        // 24 bits the shift is 8 and gives 0xFFFFFF00. The ends of the loop, 0 and 0xFFFFFFFF,
        // must both be refused.
        const unsigned int mask = bits == 0 ? 0u : 0xFFFFFFFFu << (32 - bits);
        EXPECT_EQ(IPHelper::IsValidNetMask(mask), bits >= 1 && bits <= 31) << bits;
    }
    EXPECT_FALSE(IPHelper::IsValidNetMask(0xFF00FF00u));
    EXPECT_FALSE(IPHelper::IsValidNetMask(static_cast<const char*>(nullptr)));
}

TEST(IPHelperDNS, IntegerFormAcceptsEveryValue)
{
    for (unsigned int v : {0u, 1u, 0x7F000001u, 0xE0000001u, 0xFFFFFFFFu})
        EXPECT_TRUE(IPHelper::IsValidDNS(v)) << v;
    EXPECT_TRUE(IPHelper::IsValidDNS("0.0.0.0"));
}

TEST(IPHelperNetworkParam, Table)
{
    struct Case { const char* ip; const char* mask; const char* gateway; bool valid; };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", true},
        {"192.168.1.10", "255.255.255.0", "192.168.2.1", false}, // other subnet
        {"192.168.1.0", "255.255.255.0", "192.168.1.1", false},  // host part all zeros
        {"192.168.1.255", "255.255.255.0", "192.168.1.1", false}, // all ones
        {"192.168.1.1", "255.255.255.0", "192.168.1.1", false},  // ip = gateway
        {"10.1.2.3", "255.0.0.0", "10.200.0.1", true},
        {"10.1.2.3", "255.0.0.0", "10.200.0.01", false},         // not an address
        {"10.1.2.3", "", "10.200.0.1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IPHelper::IsValidNetworkParam(c.ip, c.mask, c.gateway), c.valid) << c.ip << ' ' << c.gateway;
        unsigned int i = 0, m = 0, g = 0;
        if (IPHelper::ParseIPv4(c.ip, i) && IPHelper::ParseIPv4(c.mask, m) && IPHelper::ParseIPv4(c.gateway, g)) {
            EXPECT_EQ(IPHelper::IsValidNetworkParam(i, m, g), c.valid);
            // Either byte order gives the same answer.
            EXPECT_EQ(IPHelper::IsValidNetworkParam(IPHelper::change_ip_order(i), IPHelper::change_ip_order(m),
                                                    IPHelper::change_ip_order(g)),
                      c.valid);
        }
    }
}

TEST(IPHelperMulticast, BoundsAndByteOrder)
{
    // Both ends of the range are inside it, and the nearest first numbers outside, 223 and 240,
    // are not.
    EXPECT_TRUE(IPHelper::IsMulticastAddr("224.0.0.0"));
    EXPECT_TRUE(IPHelper::IsMulticastAddr("239.255.255.255"));
    EXPECT_FALSE(IPHelper::IsMulticastAddr("223.255.255.255"));
    EXPECT_FALSE(IPHelper::IsMulticastAddr("240.0.0.0"));
    EXPECT_FALSE(IPHelper::IsMulticastAddr("not an address"));
    EXPECT_FALSE(IPHelper::IsMulticastAddr("0340.0.0.1")); // octal form is not an address here
    EXPECT_TRUE(IPHelper::IsMulticastAddr(ip("239.255.255.239")));
    EXPECT_FALSE(IPHelper::IsMulticastAddr(ip("192.168.1.1")));

    EXPECT_EQ(IPHelper::change_ip_order(0x0A000001ul), 0x0100000Au);
    EXPECT_EQ(IPHelper::change_ip_order(0xFFFFFFFF12345678ul), 0x78563412u); // low 32 bits only
}
