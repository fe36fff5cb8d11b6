/*
 * Provides RC4 in a self-contained form (CHtRC4) and through OpenSSL, with text wrappers on top,
 * and an MD5 helper. RC4 XORs a key stream over the data, so one operation both encrypts and
 * decrypts. CHRc4 runs on CHtRC4 and uses hex text in both directions. Encrypt goes through
 * Rc4Raw, which tries OpenSSL first and falls back to CHtRC4; its RC4Encode writes hex, while its
 * RC4Decode takes raw bytes. CHtRC4 keeps its state between calls, so setKey must come before
 * rc4Encode, and successive rc4Encode calls continue one stream.
 */
#include "encrypt.h"

#include "cryptolib.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace TARVIK {

CHtRC4::CHtRC4()
    : m_i(0)
    , m_j(0)
{
    for (int k = 0; k < 256; ++k)
        m_state[k] = static_cast<unsigned char>(k);
}

void CHtRC4::swapByte(unsigned char* a, unsigned char* b)
{
    const unsigned char t = *a;
    *a = *b;
    *b = t;
}

// Rebuilds the permutation from scratch and rewinds both indexes, so nothing of an earlier key or
// stream remains. keyLen must be above 0, because key[0] is read before the wrap test; the callers
// turn empty keys away.
void CHtRC4::Schedule(const unsigned char* key, std::size_t keyLen)
{
    for (int k = 0; k < 256; ++k)
        m_state[k] = static_cast<unsigned char>(k);
    m_i = 0;
    m_j = 0;
    // Standard key schedule over the whole key: key[k mod keyLen]. Only the
    // first 256 key bytes can ever be reached.
    unsigned char jj = 0;
    std::size_t kk = 0;
    for (int k = 0; k < 256; ++k) {
        // The cast keeps the sum modulo 256, so jj is a valid index at each step. With the key
        // "Key", k = 0 gives 0 + 0 + 75 = 75 and swaps entries 0 and 75; k = 1 gives 75 + 1 + 101
        // = 177.
        jj = static_cast<unsigned char>(jj + m_state[k] + key[kk]);
        swapByte(&m_state[k], &m_state[jj]);
        if (++kk == keyLen)
            kk = 0;
    }
}

void CHtRC4::Generate(const unsigned char* in, unsigned char* out, std::size_t len)
{
    unsigned char x = m_i;
    unsigned char y = m_j;
    for (std::size_t n = 0; n < len; ++n) {
        x = static_cast<unsigned char>(x + 1);
        y = static_cast<unsigned char>(y + m_state[x]);
        swapByte(&m_state[x], &m_state[y]);
        // The index is taken after the swap and reduced to 8 bits: entries 200 and 100 add up to
        // 300 and select entry 44.
        out[n] = static_cast<unsigned char>(in[n] ^ m_state[static_cast<unsigned char>(m_state[x] + m_state[y])]);
    }
    // Storing the indexes back lets the next call go on where this one stopped: 10 bytes and then
    // 5 give the same output as 15 at once.
    m_i = x;
    m_j = y;
}

bool CHtRC4::rc4(const char* src, int len, char* dst, const char* key)
{
    if (!src || !dst || !key)
        return false;
    const std::size_t keyLen = std::strlen(key);
    if (keyLen == 0)
        return false;
    Schedule(reinterpret_cast<const unsigned char*>(key), keyLen);
    // The key is already scheduled at this point, so an empty input still succeeds and leaves dst
    // untouched.
    if (len <= 0)
        return true;
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    auto* out = reinterpret_cast<unsigned char*>(dst);
    const std::size_t n = static_cast<std::size_t>(len);
    // Byte k is read before byte k is written, so working in place, or into
    // a destination that starts before the source, is safe; a destination
    // that starts inside the source goes through a copy.
    if (out > in && out < in + n) {
        // With out one byte after in, writing out[0] would overwrite in[1] before it is read,
        // hence the copy.
        std::vector<unsigned char> work(in, in + n);
        Generate(work.data(), out, n);
    } else {
        Generate(in, out, n);
    }
    return true;
}

bool CHtRC4::rc4(const char* text, char* dst, const char* key)
{
    if (!text || !dst || !key || !*key)
        return false;
    const std::size_t n = std::strlen(text);
    // The extra zero byte ends the strlen below when no output byte happens to be zero.
    std::vector<char> work(n + 1, '\0');
    if (!rc4(text, static_cast<int>(n), work.data(), key))
        return false;
    const std::size_t keep = std::strlen(work.data()); // up to the first zero byte
    std::memcpy(dst, work.data(), keep);
    return true;
}

bool CHtRC4::setKey(const unsigned char* key, int keyLen)
{
    if (!key || keyLen <= 0)
        return false;
    Schedule(key, static_cast<std::size_t>(keyLen));
    return true;
}

void CHtRC4::rc4Encode(unsigned char* buf, int len)
{
    if (!buf || len <= 0)
        return;
    Generate(buf, buf, static_cast<std::size_t>(len));
}

} // namespace TARVIK

// --- CHRc4 --------------------------------------------------------------------

namespace {

// Gives 0 to 15 for a digit of either case and -1 for other characters, which is how RC4Decode
// finds the end of the usable hex.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string CHRc4::RC4Encode(const char* text, const char* key)
{
    if (!text || !*text || !key || !*key)
        return std::string();
    const std::size_t n = std::strlen(text);
    std::vector<unsigned char> out(n);
    TARVIK::CHtRC4 cipher;
    if (!cipher.rc4(text, static_cast<int>(n), reinterpret_cast<char*>(out.data()), key))
        return std::string();
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * n);
    // The bytes are unsigned, so b >> 4 stays within 0 to 15; a negative char would index before
    // the table. Byte 0x3C becomes "3C".
    for (unsigned char b : out) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

std::string CHRc4::RC4Decode(const char* hex, const char* key)
{
    if (!hex || !*hex || !key || !*key)
        return std::string();
    std::vector<char> bytes;
    // Stops at the first incomplete or invalid pair and keeps what came before: "4A7" and "4AZZ31"
    // both yield the single byte 0x4A.
    for (const char* p = hex; p[0] && p[1]; p += 2) {
        const int h = hexValue(p[0]);
        const int l = hexValue(p[1]);
        if (h < 0 || l < 0)
            break;
        bytes.push_back(static_cast<char>((h << 4) | l));
    }
    if (bytes.empty())
        return std::string();
    std::vector<char> plain(bytes.size());
    TARVIK::CHtRC4 cipher;
    if (!cipher.rc4(bytes.data(), static_cast<int>(bytes.size()), plain.data(), key))
        return std::string();
    // Decoded text ends at its first zero byte. The buffer has no terminator of its own, so the
    // search is bounded by its size.
    std::size_t keep = 0;
    while (keep < plain.size() && plain[keep] != '\0')
        ++keep;
    return std::string(plain.data(), keep);
}

// --- Encrypt --------------------------------------------------------------------

namespace {

// OpenSSL 3 keeps RC4 in its "legacy" provider. It is loaded into a library
// context of our own so that the rest of the program keeps OpenSSL's default
// set of algorithms. libcrypto itself is loaded here, at the first use
// (cryptolib.h); without it the cipher is not available.
class OpensslRc4
{
public:
    OpensslRc4() : lib_(TARVIK::Crypto())
    {
        if (!lib_)
            return;
        ctx_ = lib_->OSSL_LIB_CTX_new();
        if (ctx_)
            legacy_ = lib_->OSSL_PROVIDER_load(ctx_, "legacy");
        // Each step needs the one before it, so a failure anywhere leaves cipher_ null, and that
        // is what available() reports. The error queue is then cleared so that the failed attempt
        // is not taken for an error of a later OpenSSL call on this thread.
        if (legacy_)
            cipher_ = lib_->EVP_CIPHER_fetch(ctx_, "RC4", nullptr);
        if (!cipher_)
            lib_->ERR_clear_error();
    }
    ~OpensslRc4()
    {
        if (!lib_)
            return;
        // Released in reverse order of creation: the cipher comes from the provider, and the
        // provider lives in the context.
        lib_->EVP_CIPHER_free(cipher_);
        if (legacy_)
            lib_->OSSL_PROVIDER_unload(legacy_);
        lib_->OSSL_LIB_CTX_free(ctx_);
    }
    OpensslRc4(const OpensslRc4&) = delete;
    OpensslRc4& operator=(const OpensslRc4&) = delete;

    bool available() const { return cipher_ != nullptr; }

    // Call only when available() is true, since lib_ is used without a check. Each run has a
    // context of its own, so no key stream carries over from one call to the next.
    bool run(const unsigned char* in, int len, unsigned char* out, const unsigned char* key,
             int keyLen) const
    {
        EVP_CIPHER_CTX* c = lib_->EVP_CIPHER_CTX_new();
        if (!c)
            return false;
        int outLen = 0;
        // The cipher is set first without a key, because the key length must be in place before
        // the key is read. Passing both at once would read RC4's default 16 bytes, whatever keyLen
        // is.
        const bool ok = lib_->EVP_EncryptInit_ex2(c, cipher_, nullptr, nullptr, nullptr) == 1
                        && lib_->EVP_CIPHER_CTX_set_key_length(c, keyLen) == 1
                        && lib_->EVP_EncryptInit_ex2(c, nullptr, key, nullptr, nullptr) == 1
                        && lib_->EVP_EncryptUpdate(c, out, &outLen, in, len) == 1 && outLen == len;
        lib_->EVP_CIPHER_CTX_free(c);
        if (!ok)
            lib_->ERR_clear_error();
        return ok;
    }

private:
    const TARVIK::CryptoLib* lib_;
    OSSL_LIB_CTX* ctx_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

const OpensslRc4& opensslRc4()
{
    // Built on the first call, once even with several threads, so libcrypto is not loaded until
    // RC4 or its availability is asked for.
    static const OpensslRc4 instance;
    return instance;
}

} // namespace

QString Encrypt::textToMD5(const QString& text)
{
    // The hash is taken over the UTF-8 bytes, and the result is 32 lowercase hex digits.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool Encrypt::OpensslRc4Available()
{
    return opensslRc4().available();
}

bool Encrypt::Rc4Raw(const unsigned char* in, int len, unsigned char* out,
                     const unsigned char* key, int keyLen)
{
    if (!in || !out || !key || keyLen <= 0)
        return false;
    if (len <= 0)
        return true;
    const OpensslRc4& ossl = opensslRc4();
    if (ossl.available() && ossl.run(in, len, out, key, keyLen))
        return true;
    TARVIK::CHtRC4 cipher;
    if (!cipher.setKey(key, keyLen))
        return false;
    // rc4Encode works in place, so the input is first moved to out; memmove allows the two buffers
    // to overlap.
    if (out != in)
        std::memmove(out, in, static_cast<std::size_t>(len));
    cipher.rc4Encode(out, len);
    return true;
}

int Encrypt::RC4Encode(const char* text, char* out, const char* key)
{
    if (!text || !out || !key || !*key)
        return -1;
    // The cap keeps n within work; text beyond kMaxRc4Input bytes is dropped. The caller's buffer
    // must hold 2 * n characters, and no terminator is added, so the returned length marks the
    // end. Empty text returns 0, not -1.
    const int n = static_cast<int>(std::min<std::size_t>(std::strlen(text), kMaxRc4Input));
    unsigned char work[kMaxRc4Input] = {};
    if (!Rc4Raw(reinterpret_cast<const unsigned char*>(text), n, work,
                reinterpret_cast<const unsigned char*>(key), static_cast<int>(std::strlen(key))))
        return -1;
    static const char digits[] = "0123456789abcdef";
    for (int k = 0; k < n; ++k) {
        out[2 * k] = digits[work[k] >> 4];
        out[2 * k + 1] = digits[work[k] & 0x0F];
    }
    return 2 * n;
}

int Encrypt::RC4Decode(const char* data, int len, char* out, const char* key)
{
    if (!data || !out || !key || !*key)
        return -1;
    // A zero or negative len becomes 0; Rc4Raw then succeeds without touching work, and the result
    // is 0.
    const int n = len <= 0 ? 0 : std::min(len, kMaxRc4Input);
    unsigned char work[kMaxRc4Input] = {};
    if (!Rc4Raw(reinterpret_cast<const unsigned char*>(data), n, work,
                reinterpret_cast<const unsigned char*>(key), static_cast<int>(std::strlen(key))))
        return -1;
    int keep = 0;
    while (keep < n && work[keep] != 0)
        ++keep;
    std::memcpy(out, work, static_cast<std::size_t>(keep));
    // The count of bytes before the first zero is the only sign of where the text ends, as out
    // gets no terminator.
    return keep;
}
