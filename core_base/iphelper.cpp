/*
 * Decides whether IPv4 settings are usable, working on a 32-bit value with the first octet on top.
 * Text takes one path: parseParts splits it at the dots, readOctet checks each piece, and the text
 * overloads pass the resulting number to the integer overload that holds the actual rule. Nothing
 * is kept between calls, so the functions can be called in any order.
 */
#include "iphelper.h"

#include "chstring.h"

namespace {

constexpr unsigned int kMulticastFirst = 0xE0000000u; // 224.0.0.0
constexpr unsigned int kMulticastLast = 0xEFFFFFFFu;  // 239.255.255.255

// One piece of a dotted address: 1 to 3 decimal digits, no leading zero
// unless the piece is "0", value at most 255.
bool readOctet(const std::string& piece, unsigned int& value)
{
    if (piece.empty() || piece.size() > 3)
        return false;
    if (piece.size() > 1 && piece[0] == '0')
        return false;
    // The length test above limits this to three digits, so v peaks at 999 and cannot overflow
    // before the range check.
    unsigned int v = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned int>(c - '0');
    }
    if (v > 255)
        return false;
    value = v;
    return true;
}

// The split happens before any checking, so parts is filled even for text that is then refused,
// while value is written only after all four octets pass.
bool parseParts(const char* text, std::vector<std::string>& parts, unsigned int& value)
{
    parts.clear();
    if (!text)
        return false;
    // Every dot separates two pieces, so empty pieces are kept and refused.
    std::string piece;
    // The terminator closes a piece just as a dot does, so the last number is pushed too. Empty
    // text therefore gives one empty piece and fails the count of four.
    for (const char* p = text;; ++p) {
        if (*p == '.' || *p == '\0') {
            parts.push_back(piece);
            piece.clear();
            if (*p == '\0')
                break;
        } else {
            piece += *p;
        }
    }
    if (parts.size() != 4)
        return false;
    unsigned int v = 0;
    for (const std::string& s : parts) {
        unsigned int octet = 0;
        if (!readOctet(s, octet))
            return false;
        v = (v << 8) | octet;
    }
    value = v;
    return true;
}

} // namespace

bool IPHelper::ParseIPv4(const char* text, unsigned int& value)
{
    std::vector<std::string> parts;
    return parseParts(text, parts, value);
}

bool IPHelper::CheckIPFormat(const char* text, std::vector<std::string>& parts)
{
    unsigned int value = 0;
    return parseParts(text, parts, value);
}

bool IPHelper::IsValidNetIP(unsigned int ip)
{
    const unsigned int first = ip >> 24;
    if (first >= 224 && first <= 239)
        return false; // multicast
    if (ip == 0xFFFFFFFFu)
        return false; // limited broadcast
    if (first == 0 || first == 127)
        return false; // "this network" and loopback (0.0.0.0 included)
    return true;
}

bool IPHelper::IsValidNetIP(const char* text)
{
    unsigned int ip = 0;
    return ParseIPv4(text, ip) && IsValidNetIP(ip);
}

bool IPHelper::IsValidNetMask(unsigned int mask)
{
    // Both extremes would pass the bit test below: a zero mask makes hostBits + 1 wrap to 0, and a
    // full mask leaves hostBits at 0.
    if (mask == 0 || mask == 0xFFFFFFFFu)
        return false;
    const unsigned int hostBits = ~mask;
    // Contiguous ones from the top means the zero bits form a run 0..01..1.
    return (hostBits & (hostBits + 1u)) == 0;
}

bool IPHelper::IsValidNetMask(const char* text)
{
    unsigned int mask = 0;
    return ParseIPv4(text, mask) && IsValidNetMask(mask);
}

bool IPHelper::IsValidDNS(const char* text)
{
    unsigned int ip = 0;
    return ParseIPv4(text, ip);
}

bool IPHelper::IsValidDNS(unsigned int ip)
{
    std::vector<std::string> parts;
    return CheckIPFormat(TARVIK::CHString::IP2String(ip).c_str(), parts);
}

bool IPHelper::IsValidNetworkParam(unsigned int ip, unsigned int mask, unsigned int gateway)
{
    if (ip == mask || ip == gateway || mask == gateway)
        return false;
    const unsigned int host = ip & ~mask;
    if (host == 0 || host == ~mask)
        return false;
    return (ip & mask) == (gateway & mask);
}

bool IPHelper::IsValidNetworkParam(const char* ip, const char* mask, const char* gateway)
{
    unsigned int i = 0, m = 0, g = 0;
    if (!ParseIPv4(ip, i) || !ParseIPv4(mask, m) || !ParseIPv4(gateway, g))
        return false;
    return IsValidNetworkParam(i, m, g);
}

bool IPHelper::IsMulticastAddr(unsigned int ip)
{
    return ip >= kMulticastFirst && ip <= kMulticastLast;
}

bool IPHelper::IsMulticastAddr(const char* text)
{
    unsigned int ip = 0;
    return ParseIPv4(text, ip) && IsMulticastAddr(ip);
}

unsigned int IPHelper::change_ip_order(unsigned long value)
{
    // unsigned long has 64 bits on some platforms, so the upper half is dropped first. The swap
    // then turns 0xC0A8010A into 0x0A01A8C0.
    const unsigned int v = static_cast<unsigned int>(value & 0xFFFFFFFFul);
    return ((v & 0x000000FFu) << 24) | ((v & 0x0000FF00u) << 8) | ((v & 0x00FF0000u) >> 8) |
           ((v & 0xFF000000u) >> 24);
}
