// The datagram of LAN discovery and configuration by broadcast.
//
//   outer head (28 bytes)
//     0      0xFE
//     1      type byte: 0x50, or 0x51 in staff mode
//     12     body coding: 2 plain, 3 RC4
//     13..15 configuration broadcast: bytes 4-6 of the target MAC
//     24..27 length of everything after the outer head (80 + body length)
//   inner head (80 bytes, at 28)
//     0..3   magic 0x44223311, little-endian
//     4..7   command: 24 request, 23 reply, 25/26/27/32 configuration
//     8      1
//     9..12  RC4 of a random "%04x" tag text under the tag key
//     40..43 RC4 of the body key ("%04x") under the body-key key
//     72     1
//     73     1 in a discovery request, 0 in a configuration broadcast
//     76..79 body length
//   body (at 108): the XML text, plain or RC4-coded under the body key
//
// Multi-byte fields are big-endian except the magic. Other bytes are zero.
#pragma once

#include "sdksettings.h"
#include "zvknet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NETSDK {

constexpr int kOuterHeadSize = 28;
constexpr int kInnerHeadSize = 80;
constexpr int kPacketHeadSize = kOuterHeadSize + kInnerHeadSize;  // 108
constexpr std::uint32_t kInnerMagic = 0x44223311u;

constexpr std::uint32_t kCmdSearchReply = 23;
constexpr std::uint32_t kCmdSearchRequest = 24;

constexpr std::uint8_t kCodingPlain = 2;
constexpr std::uint8_t kCodingRc4 = 3;

// A configuration broadcast is built within this many bytes, so its XML is
// at most 916 bytes long.
constexpr int kMaxBroadcastDatagram = 1024;
constexpr int kMaxBroadcastXml = kMaxBroadcastDatagram - kPacketHeadSize;

// Discovery replies are received whole: a buffer of the largest UDP payload
// (a camera with long texts answers with more than 2 KiB). Each field of
// the record is bounded by its own width when the reply is read.
constexpr int kSearchRecvSize = 65536;
// Reply bodies up to this size are decoded on the stack, longer ones on the
// heap.
constexpr int kSearchBodyStackSize = 2048;

// Ports and group.
constexpr unsigned short kSearchRequestPort = 60005;  // requests and broadcasts go here
constexpr unsigned short kSearchReplyPort = 60002;    // replies arrive here
extern const char kSearchGroup[];                     // "239.255.255.239"
extern const char kLimitedBroadcast[];                // "255.255.255.255"

// The 99-byte body of every discovery request.
extern const char kSearchRequestBody[];

// The two random values of one packet.
struct PacketRandom
{
    std::uint16_t bodyKey;   // printed "%04x": the key of the body
    std::uint16_t tag;       // printed "%04x": coded at inner offset 9
};

// Draws a fresh pair from the SDK's random source (body key first).
PacketRandom DrawPacketRandom();

// Assembles a datagram from its parts; the body is coded under the body key
// when coding is kCodingRc4. macTail: the three bytes for outer offset 13
// (null: zero). Used for requests, broadcasts and (by tests and tools) replies.
struct PacketFields
{
    std::uint8_t typeByte = 0x50;
    std::uint8_t coding = kCodingPlain;
    const std::uint8_t* macTail = nullptr;
    std::uint32_t command = 0;
    std::uint8_t byte73 = 0;
};
std::vector<std::uint8_t> BuildPacket(const PacketFields& fields, const char* body, int bodyLength,
                                      const PacketRandom& random, const PacketKeys& keys);

// The 207-byte discovery request.
std::vector<std::uint8_t> BuildSearchRequest(std::uint8_t typeByte, const PacketRandom& random,
                                             const PacketKeys& keys);

// The broadcast command of a configuration type: 25, 26, 27, 32, else 0.
std::uint32_t BroadcastCommand(int configType);

// A configuration broadcast for the camera with the MAC text mac. Returns 0
// and fills out, or ZVK_ERR_GENERAL (out untouched) for a null xml or mac,
// an empty xml or one longer than kMaxBroadcastXml bytes.
int BuildBroadcastPacket(const char* xml, int configType, const char* mac, bool encrypt,
                         std::uint8_t typeByte, const PacketRandom& random, const PacketKeys& keys,
                         std::vector<std::uint8_t>& out);

// Outcome of reading one received datagram.
enum class ReplyStatus
{
    Invalid,     // not a valid reply: dropped (ZVK_ERR_SEARCH_RECV)
    NoRecord,    // valid heads, but no usable record (unreadable XML, no MAC)
    Record       // the record is filled: raise ZVK_EVENT_SEARCH
};

// Validates a received datagram of length bytes and parses its body into
// record (zero-filled first). Never reads outside data[0..length).
ReplyStatus ParseSearchReply(const std::uint8_t* data, long length, const PacketKeys& keys,
                             _ZVK_EVENT_DEVICE_INFO_EX* record);

// Fills record from a reply body of length bytes (read up to its first zero,
// as UTF-8: ill-formed sequences become U+FFFD). A flat body, one element
// with attributes as every camera sends, is read by ScanFlatDeviceInfo;
// anything else by ParseDeviceInfoXml. The record comes out the same either
// way. Returns false when the text does not load or has no root element.
bool ParseDeviceInfoText(const char* body, std::size_t length, _ZVK_EVENT_DEVICE_INFO_EX* record);

// Fills record from the attributes of the XML text's root element (the full
// XML reader). Returns false when the text does not load or has no root
// element.
bool ParseDeviceInfoXml(const char* text, _ZVK_EVENT_DEVICE_INFO_EX* record);

// Reads a flat document of length bytes (well-formed UTF-8, no zero byte):
// an optional declaration and one element with quoted attributes and no
// content. Fills record as ParseDeviceInfoXml would and returns true; false
// (record untouched) when the text is not of that shape, and then only the
// XML reader can tell what it holds.
bool ScanFlatDeviceInfo(const char* text, std::size_t length, _ZVK_EVENT_DEVICE_INFO_EX* record);

// Copies text into a field of size bytes: at most size - 1 bytes, cut on a
// UTF-8 character boundary, the rest zero-filled.
void CopyTextField(char* field, std::size_t size, const std::string& text);

}  // namespace NETSDK
