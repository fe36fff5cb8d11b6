// The camera's binary packet protocol (talk-back and firmware upload): every
// message is a fixed 24-byte head, optionally followed by a body. All fields
// are little-endian on the wire.
//
//   offset size field
//   0      4    magic 0x8877
//   4      4    body length in bytes
//   8      2    command
//   10     2    zero
//   12     4    result (signed): 0x80008F6A in requests that open something or
//                carry data, 0 in the keep-alive and the final upgrade
//                acknowledgement; in replies 0 or the camera's error code
//   16     8    zero
//
// A reply counts only when a whole head with the right magic arrived: a few
// stray bytes never read as "result 0".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct _PACKET_HEAD_S
{
    std::uint32_t magic;
    std::uint32_t length;
    std::uint16_t command;
    std::uint16_t reserved1;
    std::int32_t result;
    std::uint8_t reserved2[8];
};
static_assert(sizeof(_PACKET_HEAD_S) == 24, "the packet head is 24 bytes");

namespace NETSDK {

constexpr std::uint32_t kPacketMagic = 0x8877;
constexpr std::size_t kBinHeadSize = 24;

// Commands of the binary protocol.
enum PacketCommand : std::uint16_t
{
    kCmdLogin = 101,            // client: 80-byte login body
    kCmdTalkOpen = 103,         // client: 36-byte talk body
    kCmdTalkData = 202,         // client: one audio frame
    kCmdKeepAlive = 400,        // client: head only, no reply
    kCmdUpgradeProgress = 402,  // camera: 4-byte progress word
    kCmdUpgradeDone = 403,      // camera: done (4-byte word); client: acknowledgement
    kCmdUpgradeData = 704,      // client: the firmware file
    kCmdUpgradePrepare = 712    // client: head only; camera answers 712
};

// Result field of requests that open something or carry data.
constexpr std::int32_t kRequestResult = static_cast<std::int32_t>(0x80008F6Au);

// Login body (command 101): user name at 0 (32 bytes), password at 32 (16
// bytes), each zero-terminated and zero-filled, the constant at 48.
constexpr std::size_t kLoginBodySize = 80;
constexpr std::size_t kLoginUserField = 32;
constexpr std::size_t kLoginPasswordField = 16;
constexpr std::uint32_t kLoginConstant = 0x00027468;
// The camera's login reply: a head and its body, 316 bytes in all.
constexpr std::size_t kLoginReplySize = 316;

// Talk-open body (command 103): 36 bytes, word 0x7468 at 4 and 255 at 24.
constexpr std::size_t kTalkOpenBodySize = 36;

// A head with magic, body length, command and result; reserved bytes zero.
_PACKET_HEAD_S MakePacketHead(std::uint16_t command, std::uint32_t length, std::int32_t result);

// Writes the head in wire order into out (24 bytes).
void EncodePacketHead(const _PACKET_HEAD_S& head, unsigned char* out);

// Reads a head from the first 24 bytes of data. False (out unchanged) when
// fewer than 24 bytes are given or the magic is not 0x8877.
bool ParsePacketHead(const void* data, std::size_t size, _PACKET_HEAD_S* out);

// The 80-byte login body. False (out untouched) when the user name is
// longer than 31 bytes or the password longer than 15: they would not fit
// their zero-terminated fields, and a cut credential is a different one.
bool BuildLoginBody(const std::string& user, const std::string& password,
                    unsigned char out[kLoginBodySize]);

// The 36-byte talk-open body.
void BuildTalkOpenBody(unsigned char out[kTalkOpenBodySize]);

// A received stream of packets, read one whole packet at a time from the
// start of a buffer (upgrade replies: a head and a 4-byte word).
struct PacketRecord
{
    _PACKET_HEAD_S head;
    std::uint32_t word;     // first 32-bit word of the body, 0 when it has none
    std::size_t size;       // head plus body: bytes this record takes
};

enum class PacketScan
{
    Record,      // one whole record at the start
    NeedMore,    // an incomplete record: keep the bytes and receive more
    Malformed    // bad magic, or a body longer than maxBody
};

// Looks at the bytes at the start of data. A record is a head with the
// right magic followed by its body of head.length bytes (at most maxBody).
PacketScan ScanPacket(const unsigned char* data, std::size_t size, std::size_t maxBody,
                      PacketRecord* out);

}  // namespace NETSDK
