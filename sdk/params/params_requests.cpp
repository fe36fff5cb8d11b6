// The request documents of sdk/params/zvkrequests.hpp.
#include "sdk/params/zvkrequests.hpp"

#include "sdk/params/paramio.h"

namespace zvk {
namespace {

using NETSDK::paramio::EscapeText;
using TARVIK::CHString;

// The declaration and root line the account and most broadcast documents
// open with (the reset's own is paramio::kUtf8Head, in lower case).
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
// Closes the root element that kHead opens, and equally the one in paramio::kUtf8Head, so each
// request here ends with it.
const char kTail[] = "</root>\n";

std::string Num(long long value)
{
    return std::to_string(value);
}

std::string Ip(uint32_t value)
{
    return CHString::IP2String(value);
}

}  // namespace

std::string UserAddRequest(int id, const std::string& name, const std::string& cipheredPassword,
                           int group)
{
    // The parentheses matter: kHead is a char array, so the body has to become a std::string
    // first, since adding two literals does not compile. Texts go through EscapeText because a
    // bare & or < would break the document.
    return kHead + ("<user id='" + Num(id) + "' username='" + EscapeText(name) + "' password='"
                    + EscapeText(cipheredPassword) + "' groupid='" + Num(group)
                    + "' used='1'/>\n")
           + kTail;
}

// The account is picked out by its name, as no id is sent. Both passwords must arrive already
// enciphered; here they are only escaped.
std::string UserEditRequest(const std::string& name, const std::string& cipheredOldPassword,
                            const std::string& cipheredNewPassword, int group)
{
    return kHead + ("<user username='" + EscapeText(name) + "' oldpwd='"
                    + EscapeText(cipheredOldPassword) + "' newpwd='"
                    + EscapeText(cipheredNewPassword) + "' groupid='" + Num(group)
                    + "' used='1'/>\n")
           + kTail;
}

std::string BroadcastResetRequest(const std::string& mac)
{
    return NETSDK::paramio::kUtf8Head
           + ("<reset mac='" + EscapeText(mac) + "' filter='' module='' reboot='1' />\n") + kTail;
}

std::string BroadcastRebootRequest(const std::string& mac)
{
    return kHead + ("<reboot mac='" + EscapeText(mac) + "'/>\n") + kTail;
}

std::string BroadcastAllSubnetRequest(const std::string& mac, bool on)
{
    return kHead
           + ("<allsubnetonvif mac='" + EscapeText(mac) + "' mode='" + (on ? "1" : "0") + "'/>\n")
           + kTail;
}

// The ip attribute comes from the address argument, while mask, gateway, DNS servers and both DHCP
// switches come from eth. The eth element stays open around the dns element, so its closing tag
// must come after it.
std::string BroadcastIpConfigRequest(const std::string& mac, uint32_t address,
                                     const _ZVK_ETH_CFG_S& eth)
{
    return kHead
           + ("<eth mac='" + EscapeText(mac) + "' ondhcp='" + Num(eth.ondhcp) + "' ip='"
              + Ip(address) + "' submask='" + Ip(eth.submask) + "' gateway='" + Ip(eth.gateway)
              + "'>\n")
           + ("<dns ondhcp='" + Num(eth.dns_ondhcp) + "' dns1='" + Ip(eth.dns1) + "' dns2='"
              + Ip(eth.dns2) + "'/>\n")
           + "</eth>\n" + kTail;
}

}  // namespace zvk
