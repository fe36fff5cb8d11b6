/*
 * Converts packet heads and two request bodies to little-endian wire bytes, and heads back again,
 * one byte at a time, so neither host byte order nor buffer alignment matters. ScanPacket builds
 * on ParsePacketHead to classify what stands at the start of a receive buffer. No state is kept
 * between calls. The encoders write at fixed offsets, so the caller must supply a buffer of the
 * full size.
 */
#include "packethead.h"

#include <cstring>

namespace NETSDK {

namespace {

void put32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

std::uint32_t get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
           | (std::uint32_t(p[3]) << 24);
}

std::uint16_t get16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

_PACKET_HEAD_S MakePacketHead(std::uint16_t command, std::uint32_t length, std::int32_t result)
{
    _PACKET_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    head.magic = kPacketMagic;
    head.length = length;
    head.command = command;
    head.result = result;
    return head;
}

void EncodePacketHead(const _PACKET_HEAD_S& head, unsigned char* out)
{
    put32(out, head.magic);
    put32(out + 4, head.length);
    put16(out + 8, head.command);
    put16(out + 10, head.reserved1);
    put32(out + 12, static_cast<std::uint32_t>(head.result));
    std::memcpy(out + 16, head.reserved2, sizeof head.reserved2);
}

bool ParsePacketHead(const void* data, std::size_t size, _PACKET_HEAD_S* out)
{
    if (!data || !out || size < kBinHeadSize)
        return false;
    const auto* p = static_cast<const unsigned char*>(data);
    if (get32(p) != kPacketMagic)
        return false;
    out->magic = get32(p);
    out->length = get32(p + 4);
    out->command = get16(p + 8);
    out->reserved1 = get16(p + 10);
    out->result = static_cast<std::int32_t>(get32(p + 12));
    std::memcpy(out->reserved2, p + 16, sizeof out->reserved2);
    return true;
}

bool BuildLoginBody(const std::string& user, const std::string& password,
                    unsigned char out[kLoginBodySize])
{
    if (user.size() >= kLoginUserField || password.size() >= kLoginPasswordField)
        return false;
    // Clearing first supplies the terminators and the fill, since the copies below bring only the
    // characters: a 31-byte user name leaves byte 31 as its zero.
    std::memset(out, 0, kLoginBodySize);
    std::memcpy(out, user.data(), user.size());
    std::memcpy(out + kLoginUserField, password.data(), password.size());
    put32(out + kLoginUserField + kLoginPasswordField, kLoginConstant);
    return true;
}

void BuildTalkOpenBody(unsigned char out[kTalkOpenBodySize])
{
    std::memset(out, 0, kTalkOpenBodySize);
    put32(out + 4, 0x7468);
    put32(out + 24, 255);
}

PacketScan ScanPacket(const unsigned char* data, std::size_t size, std::size_t maxBody,
                      PacketRecord* out)
{
    // Must come before the parse: ParsePacketHead returns false for a short head as well as for a
    // wrong magic, so a head still arriving would be reported as Malformed.
    if (size < kBinHeadSize)
        return PacketScan::NeedMore;
    _PACKET_HEAD_S head;
    if (!ParsePacketHead(data, size, &head))
        return PacketScan::Malformed;
    // Tested before the body has arrived, so an oversized length is refused at once instead of
    // answering NeedMore.
    if (head.length > maxBody)
        return PacketScan::Malformed;
    const std::size_t total = kBinHeadSize + head.length;
    if (size < total)
        return PacketScan::NeedMore;
    if (out) {
        out->head = head;
        // A body of 1 to 3 bytes also gives 0, as get32 would read past its end; size still counts
        // them, so length 3 gives 27.
        out->word = head.length >= 4 ? get32(data + kBinHeadSize) : 0;
        out->size = total;
    }
    return PacketScan::Record;
}

}  // namespace NETSDK
