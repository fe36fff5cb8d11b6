// The values the program hands to the SDK at start-up, read in one place:
// the staff-mode type byte of discovery and broadcast packets, the two fixed
// packet keys, the source of the packets' random keys and the source of the
// local IPv4 addresses that discovery and broadcast use.
//
// Every accessor may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NETSDK {

// Built-in packet keys (protocol constants shared with every camera).
extern const char kDefaultTagKey[];       // "QX_DUNE"
extern const char kDefaultBodyKeyKey[];   // "mo_bilten_faq"
constexpr std::size_t kMaxPacketKeyLength = 256;

// The two fixed keys of the packet format.
struct PacketKeys
{
    std::string tagKey;      // codes the tag value at inner offset 9
    std::string bodyKeyKey;  // codes the body key at inner offset 40
};

// One local IPv4 address that discovery and broadcast work on.
struct LocalAddress
{
    std::string ip;          // dotted text
};

class SdkSettings
{
public:
    // 0x50, or 0x51 in staff mode.
    static std::uint8_t TypeByte();
    static void SetSpecial(bool special);

    static PacketKeys Keys();
    // False (nothing changed) for an empty key or one over 256 bytes; a null
    // pointer keeps that key.
    static bool SetKeys(const char* tagKey, const char* bodyKeyKey);
    static void ResetKeys();

    // A fresh pseudo-random 16-bit value for a packet key.
    static std::uint16_t Random16();
    // Replaces the random source (an empty function restores the default).
    static void SetRandomSource(std::function<std::uint16_t()> source);

    // The local IPv4 addresses of every interface that has a hardware
    // address, is up and running and is not a loopback interface, without
    // 127.0.0.1.
    static std::vector<LocalAddress> LocalAddresses();
    // Replaces the address source (an empty function restores the default).
    static void SetAddressSource(std::function<std::vector<LocalAddress>()> source);
};

}  // namespace NETSDK
