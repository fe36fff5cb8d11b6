// Address validation for IPv4 settings typed by the user or read as text.
//
// Integer arguments are IPv4 values in host order with the first octet in the
// most significant byte, as TARVIK::CHString::String2IP returns them.
//
// Text rule for every function here that reads an address from text: the
// whole text must be exactly four decimal numbers 0-255 separated by single
// dots, without leading zeros, signs, blanks or anything else ("010.1.2.3",
// "1..2.3.4", "1.2.3.4 " and the short or octal forms that inet_addr reads
// are not addresses).
#pragma once

#include <string>
#include <vector>

class IPHelper
{
public:
    IPHelper() = delete;

    // True when text is a dotted-decimal IPv4 address by the text rule. parts
    // is cleared and then holds the pieces of the text between its dots
    // (empty pieces included), the four numbers when the text is valid.
    static bool CheckIPFormat(const char* text, std::vector<std::string>& parts);

    // A usable host address: a valid address whose first octet is neither 0,
    // 127 nor 224-239 (multicast), and which is not 255.255.255.255.
    static bool IsValidNetIP(const char* text);
    static bool IsValidNetIP(unsigned int ip);

    // A subnet mask: one bits contiguous from the most significant bit down,
    // at least one 1 bit and at least one 0 bit.
    static bool IsValidNetMask(unsigned int mask);
    static bool IsValidNetMask(const char* text);

    // A DNS server address: any valid address (0.0.0.0 included). Every
    // integer value is one.
    static bool IsValidDNS(const char* text);
    static bool IsValidDNS(unsigned int ip);

    // ip, mask and gateway pairwise different, the host part of ip neither
    // all zeros nor all ones, and ip and gateway in the same subnet. The
    // three values must share one byte order (either order gives the same
    // answer). The text form is false when any text is not an address.
    static bool IsValidNetworkParam(unsigned int ip, unsigned int mask, unsigned int gateway);
    static bool IsValidNetworkParam(const char* ip, const char* mask, const char* gateway);

    // 224.0.0.0 <= ip <= 239.255.255.255; text that is not an address is not
    // multicast.
    static bool IsMulticastAddr(unsigned int ip);
    static bool IsMulticastAddr(const char* text);

    // The low 32 bits with their four bytes reversed (host to network order
    // and back).
    static unsigned int change_ip_order(unsigned long value);

    // Parses text by the text rule into a host-order value; false (value
    // untouched) when the text is not an address.
    static bool ParseIPv4(const char* text, unsigned int& value);
};
