// An independent writer of the discovery datagram, straight from the format
// tables, for checking the SDK's builders and feeding its reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ref {

// Plain RC4 (key schedule and output generation as published).
inline std::vector<std::uint8_t> rc4(const std::string& key, const std::vector<std::uint8_t>& in)
{
    std::uint8_t s[256];
    for (int k = 0; k < 256; ++k)
        s[k] = std::uint8_t(k);
    // Each key byte goes through uint8_t so that one above 0x7F adds as 128 to 255, not as a
    // negative number. The key index wraps by key.size(), so the key must not be empty.
    int j = 0;
    for (int k = 0; k < 256; ++k) {
        j = (j + s[k] + std::uint8_t(key[k % key.size()])) & 0xFF;
        std::swap(s[k], s[j]);
    }
    std::vector<std::uint8_t> out(in.size());
    int i = 0;
    j = 0;
    for (std::size_t n = 0; n < in.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        // XOR with the key stream makes the function its own inverse: the same key turns the
        // output back into the input, and the length never changes.
        out[n] = in[n] ^ s[(s[i] + s[j]) & 0xFF];
    }
    return out;
}

inline std::vector<std::uint8_t> bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Four lowercase digits, padded with zeros: 0x0101 gives "0101". build() uses the text both as
// data to encrypt and as the body's RC4 key.
inline std::string hex4(std::uint16_t v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04x", unsigned(v));
    return b;
}

// Writes four bytes with no bounds check, so d must already reach at + 4. 80 is stored as 00 00 00
// 50.
inline void be32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v)
{
    d[at] = std::uint8_t(v >> 24);
    d[at + 1] = std::uint8_t(v >> 16);
    d[at + 2] = std::uint8_t(v >> 8);
    d[at + 3] = std::uint8_t(v);
}

inline void put(std::vector<std::uint8_t>& d, std::size_t at, const std::vector<std::uint8_t>& src)
{
    std::memcpy(d.data() + at, src.data(), src.size());
}

struct Datagram
{
    std::uint8_t type = 0x50;
    std::uint8_t coding = 2;          // 2 plain, 3 RC4
    std::uint8_t mac[3] = {0, 0, 0};  // outer 13..15
    std::uint32_t command = 24;
    std::uint8_t byte73 = 1;
    std::uint16_t bodyKey = 0;
    std::uint16_t tag = 0;
    std::string tagKey = "QX_DUNE";
    std::string keyKey = "mo_bilten_faq";
    std::string body;
};

// Outer head 28 bytes, inner head 80 bytes at 28, body at 108; big-endian
// numbers, the magic little-endian.
inline std::vector<std::uint8_t> build(const Datagram& g)
{
    // Zero-filled at full size first, because put() and be32() never grow the vector and the bytes
    // not set below must read as 0.
    std::vector<std::uint8_t> d(108 + g.body.size(), 0);
    d[0] = 0xFE;
    d[1] = g.type;
    d[12] = g.coding;
    d[13] = g.mac[0];
    d[14] = g.mac[1];
    d[15] = g.mac[2];
    // Counts the inner head and the body but not the outer 28 bytes: a 10-byte body gives 90 here
    // and 10 in the inner length at 104.
    be32(d, 24, std::uint32_t(80 + g.body.size()));
    d[28] = 0x11;
    d[29] = 0x33;
    d[30] = 0x22;
    d[31] = 0x44;
    be32(d, 28 + 4, g.command);
    d[28 + 8] = 1;
    // Four hex digits encrypt to four bytes, so the tag fills 37 to 40 and the body key below
    // fills 68 to 71. Both are written whatever the coding.
    put(d, 28 + 9, rc4(g.tagKey, bytes(hex4(g.tag))));
    put(d, 28 + 40, rc4(g.keyKey, bytes(hex4(g.bodyKey))));
    d[28 + 72] = 1;
    d[28 + 73] = g.byte73;
    be32(d, 28 + 76, std::uint32_t(g.body.size()));
    const std::vector<std::uint8_t> body =
        g.coding == 3 ? rc4(hex4(g.bodyKey), bytes(g.body)) : bytes(g.body);
    put(d, 108, body);
    return d;
}

// A discovery reply (command 23) carrying body.
inline std::vector<std::uint8_t> reply(const std::string& body, bool coded,
                                       std::uint16_t bodyKey = 0x5a3c)
{
    Datagram g;
    g.coding = coded ? 3 : 2;
    g.command = 23;
    g.byte73 = 0;
    g.bodyKey = bodyKey;
    g.tag = 0x0101;
    g.body = body;
    return build(g);
}

}  // namespace ref
