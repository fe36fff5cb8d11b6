// RC4 (CHtRC4, CHRc4, Encrypt) and the login MD5.
#include "core_base/chstring.h"
#include "core_base/cryptolib.h"
#include "core_base/encrypt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using TARVIK::CHString;
using TARVIK::CHtRC4;
using TARVIK::Crypto;
using TARVIK::CryptoError;
using TARVIK::CryptoLib;
using TARVIK::CryptoSoname;

namespace {

// The cameras' key of password fields (the base library takes a key from
// its caller and knows none itself).
const char* const kFieldKey = "kqtle";

// Gives the reference value that other tests compare with. The key goes in as zero-terminated
// text, so a key with a zero byte inside would be cut there; the keys passed here have none. The
// hex text is upper case.
std::string rc4Hex(const std::string& key, const std::string& plain)
{
    std::vector<char> out(plain.size());
    CHtRC4 cipher;
    // EXPECT_TRUE, because ASSERT_TRUE returns without a value and so cannot stand in a function
    // that returns a string. After a refusal the zero-filled buffer is still turned into hex, and
    // the caller's comparison fails as well.
    EXPECT_TRUE(cipher.rc4(plain.data(), static_cast<int>(plain.size()), out.data(), key.c_str()));
    return CHString::ByteToHexString(out.data(), out.size());
}

struct Rc4Vector
{
    const char* key;
    const char* plain;
    // Upper case, two digits per plaintext byte: "pedia" has 5 bytes and "1021BF0420" 10 digits.
    const char* cipherHex;
};

// Published RC4 test vectors.
const Rc4Vector kVectors[] = {
    {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
    {"Wiki", "pedia", "1021BF0420"},
    {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
};

} // namespace

TEST(CHtRC4Test, PublishedVectors)
{
    for (const Rc4Vector& v : kVectors)
        EXPECT_EQ(rc4Hex(v.key, v.plain), v.cipherHex) << v.key;
}

// RC4 XORs its keystream with the data, so enciphering zero bytes lays the keystream itself open
// to comparison.
TEST(CHtRC4Test, KeyStreamOfZeroBytes)
{
    // Keystream of key 01 02 03 04 05 (RFC 6229, 40-bit key, offset 0).
    const unsigned char key[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    unsigned char buf[16] = {};
    CHtRC4 cipher;
    ASSERT_TRUE(cipher.setKey(key, sizeof key));
    // The two halves must be enciphered in this order after one setKey. If each call began anew,
    // the second half would repeat B2396305F03DC027 instead of going on with CCC3524A0A1118A8.
    cipher.rc4Encode(buf, 8);
    cipher.rc4Encode(buf + 8, 8); // successive calls continue one keystream
    EXPECT_EQ(CHString::ByteToHexString(reinterpret_cast<const char*>(buf), sizeof buf),
              "B2396305F03DC027CCC3524A0A1118A8");
}

// Unlike setKey followed by rc4Encode, the rc4 call takes its key each time and carries no
// keystream position over from the call before.
TEST(CHtRC4Test, EachCallStartsAFreshKeystreamAndRoundTrips)
{
    const std::string plain = "password field \x01\x7f\xff";
    std::vector<char> a(plain.size()), b(plain.size());
    CHtRC4 cipher;
    ASSERT_TRUE(cipher.rc4(plain.data(), static_cast<int>(plain.size()), a.data(), "mo_bilten_faq"));
    ASSERT_TRUE(cipher.rc4(plain.data(), static_cast<int>(plain.size()), b.data(), "mo_bilten_faq"));
    EXPECT_EQ(a, b);

    // In place, twice with the same key, restores the buffer.
    std::vector<char> buf(plain.begin(), plain.end());
    ASSERT_TRUE(cipher.rc4(buf.data(), static_cast<int>(buf.size()), buf.data(), "QX_DUNE"));
    // Shows that the first pass changed the buffer; without this check a cipher that did nothing
    // would pass the round trip too.
    EXPECT_NE(std::string(buf.begin(), buf.end()), plain);
    ASSERT_TRUE(cipher.rc4(buf.data(), static_cast<int>(buf.size()), buf.data(), "QX_DUNE"));
    EXPECT_EQ(std::string(buf.begin(), buf.end()), plain);
}

// The destination starts 3 bytes into the source. A plain forward loop would write its first
// output byte over source byte 3 before reading it, so the result can only match the published
// vector if the overlap is handled.
TEST(CHtRC4Test, OverlappingDestinationGivesTheSameResult)
{
    const std::string plain = "Attack at dawn";
    // 14 text bytes plus the shift of 3, so the shifted output ends exactly at the end of the
    // buffer.
    std::vector<char> buf(plain.size() + 3, '\0');
    std::memcpy(buf.data(), plain.data(), plain.size());
    CHtRC4 cipher;
    ASSERT_TRUE(cipher.rc4(buf.data(), static_cast<int>(plain.size()), buf.data() + 3, "Secret"));
    EXPECT_EQ(CHString::ByteToHexString(buf.data() + 3, plain.size()), "459448701A190F4FA514250A38D4");
}

TEST(CHtRC4Test, RefusesNullAndEmptyKeyWithoutWriting)
{
    char src[4] = {'a', 'b', 'c', 'd'};
    // The filler makes a stray write visible: after the refused calls, and again after the calls
    // with no length, all four bytes must still be x.
    char dst[4] = {'x', 'x', 'x', 'x'};
    CHtRC4 cipher;
    EXPECT_FALSE(cipher.rc4(src, 4, dst, nullptr));
    EXPECT_FALSE(cipher.rc4(src, 4, dst, ""));
    EXPECT_FALSE(cipher.rc4(nullptr, 4, dst, "k"));
    EXPECT_FALSE(cipher.rc4(src, 4, nullptr, "k"));
    EXPECT_FALSE(cipher.rc4("text", dst, ""));
    EXPECT_EQ(std::memcmp(dst, "xxxx", 4), 0);

    const unsigned char k = 'k';
    // setKey refuses by itself as well, for a length of 0 and for a null pointer with a positive
    // length.
    EXPECT_FALSE(cipher.setKey(&k, 0));
    EXPECT_FALSE(cipher.setKey(nullptr, 3));

    // len 0 (or negative): success, nothing written.
    EXPECT_TRUE(cipher.rc4(src, 0, dst, "k"));
    EXPECT_TRUE(cipher.rc4(src, -5, dst, "k"));
    EXPECT_EQ(std::memcmp(dst, "xxxx", 4), 0);
}

// The RC4 key schedule takes one key byte for each of its 256 steps and wraps round a shorter key,
// so bytes from index 256 on have no effect.
TEST(CHtRC4Test, LongKeyActsLikeItsFirst256Bytes)
{
    std::string longKey;
    for (int k = 0; k < 300; ++k)
        longKey += static_cast<char>('A' + k % 26);
    // Byte 255 of this key is 'A' + 255 % 26 = 'V'. With only 255 bytes the last step wraps to
    // byte 0, an 'A', so the two schedules differ in that one step.
    const std::string first256 = longKey.substr(0, 256);
    EXPECT_EQ(rc4Hex(longKey, "some plaintext"), rc4Hex(first256, "some plaintext"));
    // A 256-byte key differs from its first 255 bytes.
    EXPECT_NE(rc4Hex(first256, "some plaintext"), rc4Hex(first256.substr(0, 255), "some plaintext"));
}

// The same three key bytes go in once as unsigned char with a length and once as char text, where
// 0xFF and 0x80 are negative if char is signed. Both buffers start as zeros, so the comparison is
// between two keystreams.
TEST(CHtRC4Test, NonAsciiKeyBytesAreUnsigned)
{
    // Key bytes above 0x7F take part as unsigned values, as published RC4 does.
    const unsigned char key[] = {0xFF, 0x80, 0x01};
    unsigned char a[6] = {};
    CHtRC4 byBytes;
    ASSERT_TRUE(byBytes.setKey(key, 3));
    byBytes.rc4Encode(a, 6);
    const char keyText[] = "\xFF\x80\x01";
    char b[6] = {};
    CHtRC4 byText;
    ASSERT_TRUE(byText.rc4(b, 6, b, keyText));
    EXPECT_EQ(std::memcmp(a, b, 6), 0);
    EXPECT_EQ(CHString::ByteToHexString(reinterpret_cast<const char*>(a), 6),
              CHString::ByteToHexString(b, 6));
}

TEST(CHtRC4Test, TextFormStopsAtFirstZeroByte)
{
    // Under key "Key", "Plaintext" enciphers to BB F3 16 ...: no zero byte.
    char dst[16];
    // The filler shows where writing ends: a byte that still holds 0x5A was not touched.
    std::memset(dst, 0x5A, sizeof dst);
    CHtRC4 cipher;
    ASSERT_TRUE(cipher.rc4("Plaintext", dst, "Key"));
    EXPECT_EQ(CHString::ByteToHexString(dst, 9), "BBF316E8D940AF0AD3");
    EXPECT_EQ(dst[9], 0x5A); // no terminating zero is written

    // Deciphering the ciphertext of "ab\0cd": only "ab" is copied.
    const char plain[] = {'a', 'b', '\0', 'c', 'd'};
    char secret[6] = {};
    // The form with a length enciphers all 5 bytes, including the zero in the middle.
    ASSERT_TRUE(cipher.rc4(plain, 5, secret, "Wiki"));
    // The text form finds the end of its input by the first zero, so a zero inside the ciphertext
    // would shorten the input and the next check would prove nothing.
    ASSERT_EQ(std::strlen(secret), 5u) << "vector needs a ciphertext without zero bytes";
    std::memset(dst, 0x5A, sizeof dst);
    // All 5 ciphertext bytes are given, but the deciphered text is "ab", a zero, "cd"; copying
    // ends before that zero, and dst[2] keeps its filler.
    ASSERT_TRUE(cipher.rc4(secret, dst, "Wiki"));
    EXPECT_EQ(dst[0], 'a');
    EXPECT_EQ(dst[1], 'b');
    EXPECT_EQ(dst[2], 0x5A);
}

TEST(CHRc4Test, RC4HexRoundTrip)
{
    EXPECT_EQ(CHRc4::RC4Encode("Plaintext", "Key"), "BBF316E8D940AF0AD3");
    EXPECT_EQ(CHRc4::RC4Decode("BBF316E8D940AF0AD3", "Key"), "Plaintext");
    // Decoding takes lower-case digits too, although RC4Encode writes upper case.
    EXPECT_EQ(CHRc4::RC4Decode("bbf316e8d940af0ad3", "Key"), "Plaintext");
    for (const char* text : {"a", "admin", "\xE5\xAF\x86\xE7\xA0\x81 password"}) {
        const std::string hex = CHRc4::RC4Encode(text, kFieldKey);
        // Two digits per byte, not per character: the last text is 6 UTF-8 bytes plus the 9 of "
        // password", so 30 digits.
        EXPECT_EQ(hex.size(), 2 * std::strlen(text));
        EXPECT_EQ(CHRc4::RC4Decode(hex.c_str(), kFieldKey), text);
    }
    // Reading stops at the first pair that is not hexadecimal, or a lone digit.
    EXPECT_EQ(CHRc4::RC4Decode("BBF316zz40AF", "Key"), "Pla");
    // Seven digits make three full pairs; the lone E is dropped and the three bytes before it are
    // still returned.
    EXPECT_EQ(CHRc4::RC4Decode("BBF316E", "Key"), "Pla");
    EXPECT_EQ(CHRc4::RC4Decode("zz", "Key"), "");

    // Empty input and a missing key or text all give an empty string, so a caller cannot tell a
    // refusal from an empty result.
    EXPECT_EQ(CHRc4::RC4Encode("", "Key"), "");
    EXPECT_EQ(CHRc4::RC4Encode("x", ""), "");
    EXPECT_EQ(CHRc4::RC4Encode(nullptr, "Key"), "");
    EXPECT_EQ(CHRc4::RC4Decode("BB", nullptr), "");
}

TEST(EncryptRC4, MatchesCHtRC4ForTheSameKey)
{
    const char* keys[] = {kFieldKey, "Key", "Secret", "a"};
    const char* texts[] = {"admin123", "Plaintext", "Attack at dawn", "x"};
    for (const char* key : keys) {
        for (const char* text : texts) {
            char out[64];
            std::memset(out, 0x5A, sizeof out);
            const int n = Encrypt::RC4Encode(text, out, key);
            // ASSERT, since n is used next as an index and as a length; a result of -1 must not
            // get that far.
            ASSERT_EQ(n, 2 * static_cast<int>(std::strlen(text)));
            EXPECT_EQ(out[n], 0x5A); // no terminating zero
            std::string expected = rc4Hex(key, text);
            // Encrypt writes lower-case digits and ByteToHexString upper-case ones, so the
            // reference is lowered first. The cast keeps a negative char away from tolower, which
            // is undefined for it.
            for (char& c : expected)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(std::string(out, n), expected) << key << '/' << text;
        }
    }
    // Zero-filled, because the call writes 16 digits and no terminator; EXPECT_STREQ relies on the
    // zero left at out[16].
    char out[32] = {};
    ASSERT_EQ(Encrypt::RC4Encode("admin123", out, kFieldKey), 16); // the cameras' key
    EXPECT_STREQ(out, "382fb0e2cebd9614");
}

TEST(EncryptRC4, DecodeTakesRawBytesUpToTheFirstZero)
{
    char secret[16] = {};
    CHtRC4 cipher;
    ASSERT_TRUE(cipher.rc4("admin123", 9, secret, kFieldKey)); // with its zero
    char out[16];
    std::memset(out, 0x5A, sizeof out);
    // Nine bytes are deciphered and the ninth becomes the zero, so 8 is returned and the zero
    // itself is not copied.
    EXPECT_EQ(Encrypt::RC4Decode(secret, 9, out, kFieldKey), 8);
    EXPECT_EQ(std::string(out, 8), "admin123");
    EXPECT_EQ(out[8], 0x5A);

    // A length of 0 is a success with 0 bytes, whereas a null input or an empty key gives -1.
    EXPECT_EQ(Encrypt::RC4Decode(secret, 0, out, kFieldKey), 0);
    EXPECT_EQ(Encrypt::RC4Decode(nullptr, 9, out, kFieldKey), -1);
    EXPECT_EQ(Encrypt::RC4Decode(secret, 9, out, ""), -1);
    EXPECT_EQ(Encrypt::RC4Encode("x", out, ""), -1);
    EXPECT_EQ(Encrypt::RC4Encode("x", out, nullptr), -1);
    EXPECT_EQ(Encrypt::RC4Encode(nullptr, out, kFieldKey), -1);
}

TEST(EncryptRC4, InputIsCutAt256Bytes)
{
    const std::string text(300, 'p');
    std::vector<char> out(700, 0x5A);
    // 300 characters are cut to 256 without an error, which gives 2 * 256 = 512 digits; the return
    // value is the only sign of the cut.
    EXPECT_EQ(Encrypt::RC4Encode(text.c_str(), out.data(), kFieldKey), 512);
    EXPECT_EQ(out[512], 0x5A);
    std::string expected = rc4Hex(kFieldKey, text.substr(0, 256));
    for (char& c : expected)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(out.data(), 512), expected);
}

TEST(EncryptRC4, RawMatchesCHtRC4IncludingLongKeys)
{
    // Whatever does the work (OpenSSL or CHtRC4), the output is RC4's.
    RecordProperty("openssl_rc4", Encrypt::OpensslRc4Available() ? "yes" : "no");
    std::string key(300, '\0');
    for (std::size_t k = 0; k < key.size(); ++k)
        key[k] = static_cast<char>(1 + k % 250);
    const std::string plain(1000, 'z');
    // The lengths run from one byte to the schedule's full 256, and 300 lies beyond it, where both
    // ways must ignore the same surplus bytes.
    for (std::size_t keyLen : {std::size_t{1}, std::size_t{5}, std::size_t{16}, std::size_t{256}, std::size_t{300}}) {
        std::vector<unsigned char> viaRaw(plain.size());
        ASSERT_TRUE(Encrypt::Rc4Raw(reinterpret_cast<const unsigned char*>(plain.data()),
                                    static_cast<int>(plain.size()), viaRaw.data(),
                                    reinterpret_cast<const unsigned char*>(key.data()),
                                    static_cast<int>(keyLen)));
        // Starts as the plaintext because rc4Encode works in place, while Rc4Raw reads one buffer
        // and writes another.
        std::vector<unsigned char> viaOwn(plain.begin(), plain.end());
        CHtRC4 cipher;
        ASSERT_TRUE(cipher.setKey(reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(keyLen)));
        cipher.rc4Encode(viaOwn.data(), static_cast<int>(viaOwn.size()));
        EXPECT_EQ(viaRaw, viaOwn) << "key length " << keyLen;
    }
    unsigned char b = 0;
    EXPECT_FALSE(Encrypt::Rc4Raw(&b, 1, &b, &b, 0));
}

// libcrypto is not linked: it is opened by its soname when RC4 is first
// asked of it, with every function the cipher uses found (on the Debian
// systems the program is built on, with the legacy provider that holds RC4).
TEST(EncryptRC4, LibcryptoIsLoadedOnFirstUse)
{
    EXPECT_EQ(CryptoSoname(), "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR));
    const CryptoLib* lib = Crypto();
    // ASSERT, because lib is dereferenced for each function below.
    ASSERT_NE(lib, nullptr) << CryptoError();
    EXPECT_TRUE(CryptoError().empty());
// The function list applies this macro to each of its entries, so a function added to the list is
// checked here without a change to the test.
#define VANTREL_CRYPTO_FOUND(F) EXPECT_NE(lib->F, nullptr) << #F;
    VANTREL_CRYPTO_FUNCTIONS(VANTREL_CRYPTO_FOUND)
#undef VANTREL_CRYPTO_FOUND
    EXPECT_TRUE(Encrypt::OpensslRc4Available());
}

TEST(EncryptMD5, KnownAnswers)
{
    struct Case { QString text; const char* digest; };
    // The last row, U+00E9, tells encodings apart: it is the two bytes C3 A9 in UTF-8 but the
    // single byte E9 in Latin-1, and the digests differ.
    const Case cases[] = {
        // RFC 1321, appendix A.5
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // The login digest of user "admin", password "admin".
        {"admin:admin", "d2abaa37a7c3db1137d385e1d8c15fd2"},
        // Non-ASCII text is hashed as UTF-8.
        {QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81"), "a8105204604a0b11e916f3879aae3b0b"},
        {QString(QChar(0x00E9)), "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encrypt::textToMD5(c.text).toStdString(), c.digest) << c.text.toStdString();
}
