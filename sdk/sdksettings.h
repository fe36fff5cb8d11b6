// The values the program hands to the SDK at start-up, read in one place:
// the staff-mode type byte of discovery and broadcast packets, the two fixed
// packet keys, the upgrade login, the source of the packets' random keys and the source of the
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

// Built-in upgrade login: the account with which upload modules log in on
// every camera's update port (the camera's upgrade service accepts it).
extern const char kDefaultUpgradeUser[];      // "@k_tmr_p@"
extern const char kDefaultUpgradePassword[];  // "#k_tmr_p#"
// The binary login's fields hold at most 31 and 15 bytes.
constexpr std::size_t kMaxUpgradeUserLength = 31;
constexpr std::size_t kMaxUpgradePasswordLength = 15;

struct UpgradeLogin
{
    std::string user;
    std::string password;
};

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

    // The upgrade login (built-in unless the program set another).
    static UpgradeLogin GetUpgradeLogin();
    // False (nothing changed) for an empty value or one too long for the
    // binary login; a null pointer keeps that value.
    static bool SetUpgradeLogin(const char* user, const char* password);
    static void ResetUpgradeLogin();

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
