// The request documents the application sends itself (account commands,
// broadcast commands by MAC): the documents byte for byte, and every text in
// them escaped.
#include "sdk/params/zvkrequests.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

_ZVK_ETH_CFG_S Eth()
{
    _ZVK_ETH_CFG_S eth;
    std::memset(&eth, 0, sizeof eth);
    eth.ip = 0x01020304u;   // not used
    eth.submask = 0xFFFFFF00u;
    eth.gateway = 0xC0A80101u;
    eth.dns1 = 0x08080808u;
    eth.dns2 = 0x72727272u;
    eth.ondhcp = 0;
    eth.dns_ondhcp = 1;
    return eth;
}

}  // namespace

TEST(Requests, Golden)
{
    const std::string mac = "00:1A:2B:3C:4D:5E";
    const struct
    {
        std::string document;
        const char* golden;
    } cases[] = {
        {zvk::UserAddRequest(3, "guest", "a1b2c3", 2),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<user id='3' username='guest' password='a1b2c3' groupid='2' used='1'/>\n"
         "</root>\n"},
        {zvk::UserEditRequest("admin", "0f0f", "e1e2", 0),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<user username='admin' oldpwd='0f0f' newpwd='e1e2' groupid='0' used='1'/>\n"
         "</root>\n"},
        {zvk::UserAddRequest(0, "", "", 0),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<user id='0' username='' password='' groupid='0' used='1'/>\n"
         "</root>\n"},
        {zvk::BroadcastResetRequest(mac),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
         "<reset mac='00:1A:2B:3C:4D:5E' filter='' module='' reboot='1' />\n"
         "</root>\n"},
        {zvk::BroadcastRebootRequest(mac),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<reboot mac='00:1A:2B:3C:4D:5E'/>\n"
         "</root>\n"},
        {zvk::BroadcastAllSubnetRequest(mac, true),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<allsubnetonvif mac='00:1A:2B:3C:4D:5E' mode='1'/>\n"
         "</root>\n"},
        {zvk::BroadcastAllSubnetRequest(mac, false),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<allsubnetonvif mac='00:1A:2B:3C:4D:5E' mode='0'/>\n"
         "</root>\n"},
        {zvk::BroadcastIpConfigRequest(mac, 0xC0A80164u, Eth()),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<eth mac='00:1A:2B:3C:4D:5E' ondhcp='0' ip='192.168.1.100' submask='255.255.255.0' "
         "gateway='192.168.1.1'>\n"
         "<dns ondhcp='1' dns1='8.8.8.8' dns2='114.114.114.114'/>\n"
         "</eth>\n"
         "</root>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.document, c.golden);
}

TEST(Requests, EveryTextIsEscaped)
{
    // A name with every character XML gives a meaning to, and a UTF-8 one
    // that goes out unchanged.
    EXPECT_EQ(zvk::UserAddRequest(1, "a&b<c>d'e\"f", "x'y", 1),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
              "<user id='1' username='a&amp;b&lt;c&gt;d&apos;e&quot;f' password='x&apos;y' "
              "groupid='1' used='1'/>\n</root>\n");
    EXPECT_EQ(zvk::UserEditRequest("\xe7\x94\xa8\xe6\x88\xb7'", "<", ">", 2),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
              "<user username='\xe7\x94\xa8\xe6\x88\xb7&apos;' oldpwd='&lt;' newpwd='&gt;' "
              "groupid='2' used='1'/>\n</root>\n");
    // A MAC text is the registry's key; anything else in its place is
    // escaped all the same, so it can never close the attribute.
    EXPECT_EQ(zvk::BroadcastRebootRequest("x' evil='1"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
              "<reboot mac='x&apos; evil=&apos;1'/>\n</root>\n");
    // A character cut short at the end of a text is dropped, so it cannot
    // swallow the closing quote.
    EXPECT_EQ(zvk::BroadcastResetRequest(std::string("ab\xe7\x94", 4)),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
              "<reset mac='ab' filter='' module='' reboot='1' />\n</root>\n");
}
