// RC4 and MD5 for the camera protocols.
//
// TARVIK::CHtRC4 is the published RC4 stream cipher (key schedule and output
// generation exactly as published). The discovery and broadcast packets hide
// their keys and bodies with it. Encrypt::textToMD5 gives the lowercase
// hexadecimal MD5 digest that the camera login sends.
//
// Keys: a key is 1 or more bytes. An empty key is refused (the key schedule
// would run modulo zero): the calls return false and write nothing. The key
// schedule reads key[k mod keyLen] for k = 0..255 over the whole key, so a
// key longer than 256 bytes behaves exactly like its first 256 bytes.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace TARVIK {

class CHtRC4
{
public:
    // The state starts as the identity permutation with i = j = 0, so
    // rc4Encode on an object that was never keyed is defined.
    CHtRC4();

    // Enciphers (or deciphers: the same operation) len bytes of src into
    // len bytes of dst under a zero-terminated key. Each call starts a fresh
    // keystream: the state is keyed anew and i = j = 0. src and dst may be
    // the same buffer. False, writing nothing, when src, dst or key is null
    // or the key is empty; true otherwise (nothing is written for len <= 0).
    bool rc4(const char* src, int len, char* dst, const char* key);

    // The same over strlen(text) bytes of a text; only the output bytes
    // before the first zero byte are copied to dst, without a terminating
    // zero. dst must hold strlen(text) bytes.
    bool rc4(const char* text, char* dst, const char* key);

    // Keys the state (identity permutation, i = j = 0, then the key schedule
    // over keyLen bytes). False, changing nothing, for a null key or
    // keyLen <= 0.
    bool setKey(const unsigned char* key, int keyLen);

    // XORs len bytes of buf in place with the keystream, continuing from the
    // object's i and j, so successive calls continue one keystream.
    void rc4Encode(unsigned char* buf, int len);

    static void swapByte(unsigned char* a, unsigned char* b);

private:
    void Schedule(const unsigned char* key, std::size_t keyLen);
    void Generate(const unsigned char* in, unsigned char* out, std::size_t len);

    unsigned char m_state[256];
    unsigned char m_i;
    unsigned char m_j;
};

} // namespace TARVIK

// Hexadecimal text over CHtRC4.
class CHRc4
{
public:
    CHRc4() = default;
    ~CHRc4() = default;

    // RC4 of strlen(text) bytes, each output byte as two upper-case
    // hexadecimal digits. The empty string when text or key is null or empty.
    static std::string RC4Encode(const char* text, const char* key);

    // Reads byte pairs of hexadecimal digits (either case) from the start of
    // hex, stopping at the first pair with another character or when fewer
    // than two characters remain, deciphers them and returns the result up to
    // its first zero byte. The empty string when hex or key is null or empty.
    static std::string RC4Decode(const char* hex, const char* key);
};

class Encrypt
{
public:
    // Largest input of RC4Encode and RC4Decode, in bytes; longer input is cut.
    static constexpr int kMaxRc4Input = 256;

    Encrypt() = default;
    ~Encrypt() = default;

    // MD5 of the UTF-8 bytes of text as 32 lowercase hexadecimal digits.
    static QString textToMD5(const QString& text);

    // RC4 of strlen(text) bytes (at most kMaxRc4Input) under key, each output
    // byte as two lowercase hexadecimal digits into out, without a
    // terminating zero: out must hold 2 x min(strlen(text), 256) bytes.
    // Returns the number of characters written, or -1 (nothing written) when
    // text, out or key is null or the key is empty.
    static int RC4Encode(const char* text, char* out, const char* key);

    // RC4 of len raw bytes (at most kMaxRc4Input; not hexadecimal text) under
    // key; the result up to its first zero byte goes into out, without a
    // terminating zero. Returns the number of bytes written, or -1 (nothing
    // written) when data, out or key is null or the key is empty.
    static int RC4Decode(const char* data, int len, char* out, const char* key);

    // RC4 through OpenSSL's EVP interface (the "legacy" provider, loaded into
    // a library context of its own). When that provider cannot be loaded the
    // work is done by CHtRC4, whose output is the same. Returns false for an
    // empty key or null pointers.
    static bool Rc4Raw(const unsigned char* in, int len, unsigned char* out,
                       const unsigned char* key, int keyLen);

    // Whether Rc4Raw uses OpenSSL (for diagnostics and tests).
    static bool OpensslRc4Available();
};
