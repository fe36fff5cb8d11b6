/*
 * Compares, copies, splits and converts C strings, including hexadecimal, IPv4 and hardware
 * address forms, and adds random numbers and printf-style formatting. Variants that differ only in
 * a bound or a format string share one file-local helper, and the std::string overloads of the
 * parsers hand on c_str(), so they read up to the first zero. Null text is caught before it is
 * read. The random functions share the C library's generator and the flag that records its
 * seeding.
 */
#include "chstring.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace TARVIK {

namespace {

// Set once the C random generator has been seeded by one of the random
// functions. Concurrent first calls may seed twice, which is harmless.
std::atomic<bool> g_randSeeded{false};

void seedOnce()
{
    if (!g_randSeeded.load(std::memory_order_acquire)) {
        std::srand(static_cast<unsigned int>(std::time(nullptr)));
        // Stored after srand, so a thread that reads true here finds the generator already seeded.
        g_randSeeded.store(true, std::memory_order_release);
    }
}

inline int lowerOf(char c)
{
    // The cast matters: tolower is undefined for negative values, which a signed char above 127
    // would give.
    return std::tolower(static_cast<unsigned char>(c));
}

inline unsigned char hexPair(unsigned char hi, unsigned char lo)
{
    // The conversion's own arithmetic: for 0-9 and A-F it gives the ordinary
    // value; other characters are passed through the same formula. Upper
    // case as in the "C" locale (a-z only), whatever locale the program runs
    // in, so that the bytes never depend on it.
    const unsigned int h = (hi >= 'a' && hi <= 'z') ? hi - 32u : hi;
    const unsigned int l = (lo >= 'a' && lo <= 'z') ? lo - 32u : lo;
    // For "41", h = 52 gives 832 (0x340) and l = 49 gives 257 (0x101); their OR is 0x341, and the
    // mask leaves 0x41. The bits above the low byte are by-products that the mask drops.
    const unsigned int H = ((h & 0xFEu) <= 57u) ? 16u * h : 16u * h + 144u;
    const unsigned int L = ((l & 0xFEu) <= 57u) ? l + 208u : l + 201u;
    return static_cast<unsigned char>((H | L) & 0xFFu);
}

// len counts hexadecimal characters, not bytes, and an odd len is rounded up to a whole pair, so
// text[len] may be read too. Returns the number of bytes written and adds no terminator to out.
int hexToBytes(const char* text, char* out, int len, std::size_t outSize)
{
    if (!text || !out || len <= 0)
        return 0;
    int written = 0;
    for (int i = 0; 2L * i < len && static_cast<std::size_t>(i) < outSize; ++i) {
        const unsigned char hi = static_cast<unsigned char>(text[2 * i]);
        if (hi == 0)
            break; // the text ended: nothing more to read
        // text[2i+1] is at worst the terminating zero, which is still inside
        // the text; it is then taken as the low digit, as for an odd length.
        const unsigned char lo = static_cast<unsigned char>(text[2 * i + 1]);
        out[i] = static_cast<char>(hexPair(hi, lo));
        ++written;
        // The byte is already stored: "4" alone gives 0x340 | 0xD0, kept as 0xD0. Going on would
        // read past the terminator.
        if (lo == 0)
            break;
    }
    return written;
}

// Writes the high half of each byte first, so 0x3F becomes "3F"; zero bytes are converted like the
// others.
std::string toHex(const unsigned char* p, std::size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.resize(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        s[2 * k] = digits[p[k] >> 4];
        s[2 * k + 1] = digits[p[k] & 0x0F];
    }
    return s;
}

void readMac(const char* text, unsigned char* mac, const char* fmt)
{
    if (!text || !mac)
        return;
    unsigned int v[6] = {0, 0, 0, 0, 0, 0};
    // All six fields must parse before mac is touched, so a text that does not fit leaves the
    // caller's bytes as they were. %x takes more than two digits, and the mask then keeps the low
    // byte: "1AB" gives 0xAB.
    if (std::sscanf(text, fmt, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6) {
        for (int k = 0; k < 6; ++k)
            mac[k] = static_cast<unsigned char>(v[k] & 0xFFu);
    }
}

std::string writeMac(const unsigned char* mac, const char* fmt)
{
    if (!mac)
        return std::string();
    // Both formats passed in give 17 characters, which fit with their terminator.
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, fmt, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

} // namespace

// --- Comparison and copying ---------------------------------------------

int CHString::Stricmp(const char* a, const char* b)
{
    // A null pointer compares as equal to anything, so 0 does not prove that both texts exist.
    if (a == b || !a || !b)
        return 0;
    for (std::size_t i = 0;; ++i) {
        const int ca = lowerOf(a[i]);
        const int cb = lowerOf(b[i]);
        // If just one text ends, the values differ and the first test stops the loop; the second
        // stops it when both end together.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int CHString::Strnicmp(const char* a, const char* b, unsigned long n)
{
    if (!a || !b || n == 0)
        return 0;
    for (unsigned long i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        // An ended text is settled on the raw bytes, before lowering: "AB" against "ABC" gives 0 -
        // 67 = -67, not -99.
        if (ca == 0 || cb == 0)
            return static_cast<int>(ca) - static_cast<int>(cb);
        const int la = std::tolower(ca);
        const int lb = std::tolower(cb);
        if (la != lb)
            return la - lb;
    }
    return 0;
}

// Searches n bytes of text without stopping at a zero, so the caller must make sure that n bytes
// are readable. Passing the same pointer twice gives null, even for an empty pattern.
const char* CHString::Strnstr(const char* text, const char* pattern, unsigned long n)
{
    if (text == pattern || !text || !pattern)
        return nullptr;
    const std::size_t plen = std::strlen(pattern);
    if (plen == 0)
        return text;
    if (plen > n)
        return nullptr;
    // The whole pattern must lie within n: with n = 5 and three pattern characters, p runs from 0
    // to 2.
    for (unsigned long p = 0; p + plen <= n; ++p) {
        if (text[p] == pattern[0] && std::memcmp(text + p, pattern, plen) == 0)
            return text + p;
    }
    return nullptr;
}

// len is the full size of dst, so at most len - 1 characters are kept: "abcdef" with len 4 gives
// "abc". A shorter src has the rest of dst filled with zeros.
char* CHString::Strncpy(char* dst, const char* src, unsigned long len)
{
    if (!dst || !src || len == 0)
        return nullptr;
    std::strncpy(dst, src, len);
    // strncpy writes no terminator when src has len or more characters.
    dst[len - 1] = '\0';
    return dst;
}

// --- Case and replacement ----------------------------------------------------

std::string CHString::ToLower(const char* text)
{
    if (!text)
        return std::string();
    std::string s(text);
    for (char& c : s) {
        // Only ASCII letters change, so the bytes of multi-byte UTF-8 characters stay intact and
        // the locale plays no part, unlike in Stricmp.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string CHString::ToUpper(const char* text)
{
    if (!text)
        return std::string();
    std::string s(text);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string CHString::Replace(const char* text, const char* from, const char* to)
{
    if (!text || !*text)
        return std::string();
    std::string s(text);
    if (!from || !*from)
        return s;
    const std::string f(from);
    // A null replacement deletes the matches.
    const std::string t(to ? to : "");
    std::string r;
    r.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = s.find(f, pos);
        if (hit == std::string::npos)
            break;
        r.append(s, pos, hit - pos);
        r += t;
        // The search resumes in the source after the match and never looks at inserted text, so a
        // replacement containing the pattern cannot loop. "aaa" with "aa" to "b" gives "ba".
        pos = hit + f.size();
    }
    r.append(s, pos, std::string::npos);
    return r;
}

// --- Splitting -----------------------------------------------------------------

void CHString::Split(const std::string& text, const char* delim, std::vector<std::string>& out)
{
    // Parts are appended; out is not cleared first. The delimiter is matched as a whole string.
    if (!delim)
        return;
    const std::string d(delim);
    if (d.empty()) {
        if (!text.empty())
            out.push_back(text);
        return;
    }
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find(d, pos);
        const std::size_t end = (hit == std::string::npos) ? text.size() : hit;
        // Empty parts are skipped and the split goes on: "a,,b" gives "a" and "b".
        if (end > pos)
            out.push_back(text.substr(pos, end - pos));
        if (hit == std::string::npos)
            break;
        pos = hit + d.size();
    }
}

// Each character of chars separates on its own. Unlike Split, this ends at the first empty run:
// "a,,b" gives only "a", and a leading separator gives nothing. An empty set yields the whole text
// as one part.
void CHString::SplitOf(const std::string& text, const char* chars, std::vector<std::string>& out)
{
    if (!chars)
        return;
    // Working on the text followed by the separator set, so that every run
    // has a separator after it.
    const std::string s = text + chars;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t hit = s.find_first_of(chars, pos);
        const std::size_t end = (hit == std::string::npos) ? s.size() : hit;
        if (end == pos)
            break; // empty run: the split ends here
        out.push_back(s.substr(pos, end - pos));
        if (hit == std::string::npos)
            break;
        pos = hit + 1;
    }
}

// --- Hexadecimal ---------------------------------------------------------------

std::string CHString::ByteToHexString(const char* buf, unsigned long len)
{
    if (!buf)
        return std::string();
    return toHex(reinterpret_cast<const unsigned char*>(buf), len);
}

int CHString::HexStrToByte(const char* text, char* out, int len)
{
    // The largest size_t switches the output bound off, so out must have room for len / 2 bytes,
    // rounded up.
    return hexToBytes(text, out, len, static_cast<std::size_t>(-1));
}

int CHString::HexStrToByte(const char* text, char* out, int len, std::size_t outSize)
{
    return hexToBytes(text, out, len, outSize);
}

// --- Text to number ----------------------------------------------------------

int CHString::StringToInt(const char* text, int base)
{
    if (!text)
        return 0;
    // strtol skips leading white space, takes a sign and stops at the first character that does
    // not fit: "12ab" gives 12, and a text without a number gives 0.
    return static_cast<int>(std::strtol(text, nullptr, base));
}

int CHString::StringToInt(const std::string& text, int base)
{
    return StringToInt(text.c_str(), base);
}

unsigned int CHString::StringToUInt(const char* text, int base)
{
    if (!text)
        return 0;
    // The usual texts are read here, where strtoul would give the same: a
    // number of up to nine decimal digits, or in base 0 one with a leading
    // zero (octal) of up to ten digits after it, up to the first character
    // that is not a digit of its base.
    if ((base == 0 || base == 10) && text[0] >= '0' && text[0] <= '9') {
        // Nine decimal digits reach at most 999999999 and ten octal digits fill 30 bits, so value
        // cannot overflow before longer numbers are left to strtoul.
        unsigned int value = 0;
        // "017" is 15 in base 0 but 17 in base 10. "0x1F" stops at the x and falls through to
        // strtoul, which gives 31.
        if (base == 0 && text[0] == '0') {
            int i = 1;
            for (; i < 11 && text[i] >= '0' && text[i] <= '7'; ++i)
                value = value * 8 + static_cast<unsigned int>(text[i] - '0');
            if (!(text[i] >= '0' && text[i] <= '7') && text[i] != 'x' && text[i] != 'X')
                return value;
        } else {
            int i = 0;
            for (; i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
                value = value * 10 + static_cast<unsigned int>(text[i] - '0');
            if (!(text[i] >= '0' && text[i] <= '9'))
                return value;
        }
    }
    // Signs, leading white space, other bases and longer numbers end up here.
    return static_cast<unsigned int>(std::strtoul(text, nullptr, base));
}

unsigned int CHString::StringToUInt(const std::string& text, int base)
{
    return StringToUInt(text.c_str(), base);
}

float CHString::StringToFloat(const char* text)
{
    if (!text)
        return 0.0f;
    // Like StringToDouble, this follows the C locale's decimal point.
    return static_cast<float>(std::strtod(text, nullptr));
}

float CHString::StringToFloat(const std::string& text)
{
    return StringToFloat(text.c_str());
}

double CHString::StringToDouble(const char* text)
{
    if (!text)
        return 0.0;
    return std::strtod(text, nullptr);
}

double CHString::StringToDouble(const std::string& text)
{
    return StringToDouble(text.c_str());
}

// --- Number to text --------------------------------------------------------------

std::string CHString::IntToString(int value) { return std::to_string(value); }
std::string CHString::UIntToString(unsigned int value) { return std::to_string(value); }
// Fixed notation with six decimals: 0.5 becomes "0.500000".
std::string CHString::FloatToString(float value) { return std::to_string(value); }
std::string CHString::DoubleToString(double value) { return std::to_string(value); }

// --- IPv4 addresses ----------------------------------------------------------------

unsigned int CHString::String2IP(const char* text)
{
    if (!text)
        return 0xFFFFFFFFu;
    // inet_addr gives network order, and INADDR_NONE for bad text, which is
    // the same in either order.
    return ntohl(static_cast<uint32_t>(inet_addr(text)));
}

unsigned int CHString::String2IP(const std::string& text)
{
    return String2IP(text.c_str());
}

std::string CHString::IP2String(unsigned int value)
{
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", (value >> 24) & 0xFFu,
                                (value >> 16) & 0xFFu, (value >> 8) & 0xFFu, value & 0xFFu);
    return std::string(buf, static_cast<std::size_t>(n));
}

// --- Hardware addresses ----------------------------------------------------------

void CHString::StringToMac(const char* text, unsigned char* mac)
{
    // Only colons match here and only hyphens in StringToMacEx; with the other separator mac stays
    // unchanged.
    readMac(text, mac, "%x:%x:%x:%x:%x:%x");
}

void CHString::StringToMacEx(const char* text, unsigned char* mac)
{
    readMac(text, mac, "%x-%x-%x-%x-%x-%x");
}

std::string CHString::MacToString(const unsigned char* mac)
{
    return writeMac(mac, "%02X:%02X:%02X:%02X:%02X:%02X");
}

std::string CHString::MacToStringEx(const unsigned char* mac)
{
    return writeMac(mac, "%02X-%02X-%02X-%02X-%02X-%02X");
}

// --- Random values -------------------------------------------------------------------

unsigned char CHString::Random8()
{
    seedOnce();
    return static_cast<unsigned char>(std::rand() & 0xFF);
}

unsigned short CHString::Random16()
{
    seedOnce();
    return static_cast<unsigned short>(std::rand() & 0xFFFF);
}

unsigned int CHString::Random32()
{
    seedOnce();
    // Two draws are joined because one rand() need not supply 32 random bits. Separate statements
    // fix which draw becomes the high half.
    const unsigned int hi = static_cast<unsigned int>(std::rand()) & 0xFFFFu;
    const unsigned int lo = static_cast<unsigned int>(std::rand()) & 0xFFFFu;
    return (hi << 16) | lo;
}

int CHString::Rand(unsigned int* p)
{
    // p only decides whether to seed; what it points to is neither read nor written.
    if (!p)
        seedOnce();
    return std::rand();
}

// --- Formatting ------------------------------------------------------------------------

std::string CHString::Format(const char* fmt, ...)
{
    if (!fmt)
        return std::string();
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and args stays
    // fresh for the writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string s;
    // A formatting error (negative n) and an empty result both return an empty string.
    if (n > 0) {
        // The extra character holds the terminator that vsnprintf writes, and the second resize
        // cuts it off: for "%d-%s" with 7 and "ab", the size goes to 5 and then 4.
        s.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&s[0], s.size(), fmt, args);
        s.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return s;
}

} // namespace TARVIK
