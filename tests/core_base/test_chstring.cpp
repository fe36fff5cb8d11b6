// Text, number, hexadecimal, IPv4 and MAC conversions.
#include "core_base/chstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using TARVIK::CHString;

namespace {

// Hands Split a new vector on each call, because Split appends to what it is given; pieces of an
// earlier row would otherwise show up in the next.
std::vector<std::string> split(const std::string& text, const char* delim)
{
    std::vector<std::string> out;
    CHString::Split(text, delim, out);
    return out;
}

// As split above, but each character of chars is a separator by itself.
std::vector<std::string> splitOf(const std::string& text, const char* chars)
{
    std::vector<std::string> out;
    CHString::SplitOf(text, chars, out);
    return out;
}

using Pieces = std::vector<std::string>;

} // namespace

// --- Comparison and copying ----------------------------------------------

TEST(CHStringCompare, StricmpAndStrnicmp)
{
    EXPECT_EQ(CHString::Stricmp("Hello", "hELLO"), 0);
    EXPECT_LT(CHString::Stricmp("abc", "abd"), 0);
    // Where one text ends first, its terminating zero takes part in the difference: 'c' - 0 = 99.
    EXPECT_EQ(CHString::Stricmp("abc", "ab"), 'c');
    // A null text gives 0, the same as equal texts, so a caller that must tell them apart has to
    // test for null first.
    EXPECT_EQ(CHString::Stricmp(nullptr, "x"), 0);
    const char* same = "x";
    EXPECT_EQ(CHString::Stricmp(same, same), 0);

    EXPECT_EQ(CHString::Strnicmp("ABCx", "abcy", 3), 0);
    // The first three pairs match without regard to case, so the fourth decides: 'x' - 'y' = -1.
    EXPECT_EQ(CHString::Strnicmp("ABCx", "abcy", 4), 'x' - 'y');
    // The count 5 is larger than both texts; the comparison ends at the zero of "ab", giving 0 -
    // 'c' = -99.
    EXPECT_EQ(CHString::Strnicmp("ab", "abc", 5), -static_cast<int>('c'));
    EXPECT_EQ(CHString::Strnicmp("a\xE9", "a", 5), 0xE9); // unsigned bytes where a text ends
    EXPECT_EQ(CHString::Strnicmp("a", "b", 0), 0);
    EXPECT_EQ(CHString::Strnicmp(nullptr, "b", 3), 0);
}

TEST(CHStringCompare, StrnstrIsBoundedByN)
{
    const char text[] = "abcabcd";
    // The match starts at 3 and takes 4 characters, so it ends exactly at n = 7 and still counts.
    EXPECT_EQ(CHString::Strnstr(text, "abcd", 7), text + 3);
    EXPECT_EQ(CHString::Strnstr(text, "abcd", 6), nullptr); // would end past n
    EXPECT_EQ(CHString::Strnstr(text, "", 7), text);
    // Given its own pointer as the text to find, Strnstr returns null, although those 7 characters
    // would fit into n.
    EXPECT_EQ(CHString::Strnstr(text, text, 7), nullptr);
    EXPECT_EQ(CHString::Strnstr(nullptr, "a", 7), nullptr);
    // Bounded by n, not by the text's terminating zero (a byte buffer).
    const char buf[] = {'x', '\0', 'k', 'e', 'y'};
    EXPECT_EQ(CHString::Strnstr(buf, "key", sizeof buf), buf + 2);
}

TEST(CHStringCopy, StrncpyAlwaysTerminates)
{
    char field[8];
    // The 'Z' filling makes a missing terminator or an unwritten byte visible in the checks below.
    std::memset(field, 'Z', sizeof field);
    // Eight characters do not fit into eight bytes with a terminator: seven are copied and the
    // last byte becomes zero.
    EXPECT_EQ(CHString::Strncpy(field, "ABCDEFGH", sizeof field), field);
    EXPECT_STREQ(field, "ABCDEFG");

    std::memset(field, 'Z', sizeof field);
    CHString::Strncpy(field, "abc", sizeof field);
    EXPECT_STREQ(field, "abc");
    // As with strncpy, the rest of the field is filled with zeros: bytes 3 to 7, not only the
    // terminator at 3.
    for (std::size_t k = 3; k < sizeof field; ++k)
        EXPECT_EQ(field[k], '\0') << k;

    std::memset(field, 'Z', sizeof field);
    // With size 0 there is no room even for the terminator, so nothing is written and null tells
    // the caller so.
    EXPECT_EQ(CHString::Strncpy(field, "abc", 0), nullptr);
    EXPECT_EQ(field[0], 'Z');
    EXPECT_EQ(CHString::Strncpy(field, nullptr, 8), nullptr);
    EXPECT_EQ(CHString::Strncpy(nullptr, "a", 8), nullptr);
    // Size 1 has room for the terminator alone; no character of "abc" is copied.
    CHString::Strncpy(field, "abc", 1);
    EXPECT_EQ(field[0], '\0');
}

// --- Case, replacement, splitting ---------------------------------------------

TEST(CHStringText, CaseAndReplace)
{
    // Only ASCII letters change case. The two bytes C3 89 are one UTF-8 letter and must come
    // through as they are, since changing single bytes of it would spoil the text.
    EXPECT_EQ(CHString::ToLower("AbC-\xC3\x89z"), "abc-\xC3\x89z");
    EXPECT_EQ(CHString::ToUpper("aBc-\xC3\xA9Z"), "ABC-\xC3\xA9Z");
    EXPECT_EQ(CHString::ToLower(nullptr), "");

    struct Case { const char* text; const char* from; const char* to; const char* expected; };
    // Replaced text is not searched again: in "aaa" the first "aa" becomes "a" and the last "a"
    // stays, giving "aa" and not "a". An empty text to find leaves the input alone.
    const Case cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"},
        {"abc", "X", "Y", "abc"},
        {"aaaa", "aa", "b", "bb"},      // left to right, no overlap
        {"aaa", "aa", "a", "aa"},
        {"abc", "", "Y", "abc"},
        {"abc", "b", "", "ac"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHString::Replace(c.text, c.from, c.to), c.expected) << c.text;
    EXPECT_EQ(CHString::Replace(nullptr, "a", "b"), "");
}

TEST(CHStringSplit, SplitTable)
{
    struct Case { std::string text; const char* delim; Pieces expected; };
    // Empty pieces are dropped, so the number of pieces does not prove the form of the text:
    // "1..2.3.4" gives four pieces just as a proper address does. The delimiter is matched as a
    // whole, so "<>" does not split at a single "<", and an empty one yields the whole text.
    const Case cases[] = {
        {"a:b::c", ":", {"a", "b", "c"}},
        {"", ":", {}},
        {"abc", ":", {"abc"}},
        {":a:", ":", {"a"}},
        {"192.168.1.10", ".", {"192", "168", "1", "10"}},
        {"1..2.3.4", ".", {"1", "2", "3", "4"}},
        {"a<>b<><>c", "<>", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, c.delim), c.expected) << c.text;
    // Null differs from the empty delimiter above: no piece at all instead of the whole text.
    EXPECT_TRUE(split("a:b", nullptr).empty());

    std::vector<std::string> out{"keep"};
    CHString::Split("x:y", ":", out);
    EXPECT_EQ(out, (Pieces{"keep", "x", "y"})); // appended, not cleared
}

TEST(CHStringSplit, SplitOfStopsAtFirstEmptyRun)
{
    struct Case { std::string text; const char* chars; Pieces expected; };
    // Unlike Split, SplitOf ends at the first empty piece and loses what follows: "a,,b" gives
    // only "a", and ",a" gives nothing. A separator at the very end does no harm, because the
    // pieces before it are already stored.
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,,b", ",", {"a"}},
        {",a", ",", {}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {"a,", ",", {"a"}},
        {"", ",", {}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitOf(c.text, c.chars), c.expected) << c.text;
    EXPECT_TRUE(splitOf("a,b", nullptr).empty());
}

// --- Hexadecimal -------------------------------------------------------------

TEST(CHStringHex, ByteToHexString)
{
    // 0x80 and 0xFF are negative where char is signed; each byte must be taken as unsigned, or the
    // sign would spread into extra F digits.
    const char bytes[] = {'\x00', '\x7F', '\x80', '\xFF'};
    EXPECT_EQ(CHString::ByteToHexString(bytes, 4), "007F80FF");
    const char ab[] = {'\x01', '\xAB'};
    EXPECT_EQ(CHString::ByteToHexString(ab, 2), "01AB");
    EXPECT_EQ(CHString::ByteToHexString(bytes, 0), "");
    EXPECT_EQ(CHString::ByteToHexString(nullptr, 4), "");

    // A longer input with a 1 in every third byte: 396 bytes must give 792 digits, and the first
    // four bytes 01 00 00 01 read "01000001".
    std::string grid(396, '\0');
    for (std::size_t k = 0; k < grid.size(); k += 3)
        grid[k] = 1;
    const std::string hex = CHString::ByteToHexString(grid.data(), grid.size());
    ASSERT_EQ(hex.size(), 792u);
    EXPECT_EQ(hex.substr(0, 8), "01000001");
}

TEST(CHStringHex, HexStrToByteTable)
{
    struct Case { const char* text; int len; std::vector<unsigned char> expected; };
    // Two characters make one byte, the high digit first. The odd rows fit high * 16 OR low, with
    // '0' subtracted from characters below 'A': the terminating zero gives -48, whose low byte is
    // 0xD0, so "1" becomes 0x10 | 0xD0 = 0xD0. A 'G' counts as 16, so "GG" is 0x100 | 0x10, cut to
    // 0x10.
    const Case cases[] = {
        {"01ab", 4, {0x01, 0xAB}},
        {"01AB", 4, {0x01, 0xAB}},
        {"00ff7F80", 8, {0x00, 0xFF, 0x7F, 0x80}},
        {"9aF0", 4, {0x9A, 0xF0}},
        {"ABCD", 2, {0xAB}},               // only len characters are read
        {"1", 1, {0xD0}},                  // odd len: the terminating zero as low digit
        {"ABC", 3, {0xAB, 0xD0}},
        {"GG", 2, {0x10}},                 // not rejected: the formula's value
        {"AB", 6, {0xAB}},                 // stops at the text's end
        {"", 4, {}},
    };
    for (const Case& c : cases) {
        char out[8];
        std::memset(out, 0x5A, sizeof out);
        // The return value is the number of bytes written, and an odd len rounds up: 3 characters
        // give 2 bytes.
        const int n = CHString::HexStrToByte(c.text, out, c.len);
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.text;
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(static_cast<unsigned char>(out[k]), c.expected[k]) << c.text << " byte " << k;
        // The byte just behind the result must still hold the filling. The longest expected result
        // has 4 bytes, so this index stays inside out.
        EXPECT_EQ(out[c.expected.size()], 0x5A) << c.text << ": wrote past the result";
    }
}

TEST(CHStringHex, HexStrToByteRefusesBadArguments)
{
    char out[4] = {1, 2, 3, 4};
    EXPECT_EQ(CHString::HexStrToByte(nullptr, out, 4), 0);
    EXPECT_EQ(CHString::HexStrToByte("0102", nullptr, 4), 0);
    EXPECT_EQ(CHString::HexStrToByte("0102", out, 0), 0);
    EXPECT_EQ(CHString::HexStrToByte("0102", out, -2), 0);
    // The refused calls returned 0 and also left the caller's buffer alone.
    EXPECT_EQ(out[0], 1);
}

TEST(CHStringHex, BoundedHexStrToByteNeverWritesPastOutSize)
{
    // Two bytes more than the limit of 4 used below, so that a write past the limit lands in this
    // array, where out[4] shows it.
    char out[6];
    std::memset(out, 0x5A, sizeof out);
    // The text holds 8 bytes, but the output size wins over len: 4 are written and 4 returned, so
    // a cut result is not reported in any other way.
    EXPECT_EQ(CHString::HexStrToByte("0102030405060708", out, 16, 4), 4);
    EXPECT_EQ(std::memcmp(out, "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(out[4], 0x5A);

    std::memset(out, 0x5A, sizeof out);
    EXPECT_EQ(CHString::HexStrToByte("0102", out, 4, 0), 0);
    EXPECT_EQ(out[0], 0x5A);

    // A text shorter than len is read only up to its terminating zero; the
    // text sits at the very end of its buffer so that any read past it would
    // show up under the address sanitizer.
    std::vector<char> heapText{'a', 'b', 'c', '\0'};
    std::memset(out, 0x5A, sizeof out);
    // len 200 claims far more than the three characters there are. "ab" gives 0xAB, and 'c' pairs
    // with the terminating zero: 0xC0 | 0xD0 = 0xD0.
    EXPECT_EQ(CHString::HexStrToByte(heapText.data(), out, 200, sizeof out), 2);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xAB);
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xD0);
    EXPECT_EQ(out[2], 0x5A);
    // The form without an output size stops at the terminating zero as well.
    EXPECT_EQ(CHString::HexStrToByte(heapText.data(), out, 200), 2);
}

// --- Numbers ------------------------------------------------------------------

TEST(CHStringNumber, StringToUIntAndInt)
{
    struct Case { const char* text; int base; unsigned int expected; };
    // Base 0 takes the base from the prefix, as strtoul does: "010" is octal 8, and "08" is 0
    // because 8 is no octal digit and reading stops there. Values are computed in 64 bits and then
    // cut: 99999999999 - 23 * 4294967296 = 1215752191. The eleven sevens of "077777777777" make 33
    // one bits, of which 32 remain.
    const Case cases[] = {
        {"0x10", 0, 16}, {"010", 0, 8}, {"08", 0, 0}, {"12abc", 10, 12},
        {"12abc", 0, 12}, {"", 0, 0}, {"abc", 10, 0}, {"  42", 10, 42},
        {"-1", 0, 0xFFFFFFFFu}, {"4294967295", 10, 0xFFFFFFFFu}, {"ff", 16, 255},
        // The texts read without strtoul, and those just past them.
        {"0", 0, 0}, {"7", 0, 7}, {"08", 10, 8}, {"09", 0, 0}, {"0777", 0, 511},
        {"017x", 0, 15}, {"0X1f", 0, 31}, {"5 ", 0, 5}, {"123456789", 0, 123456789},
        {"1234567890", 10, 1234567890u}, {"07777777777", 0, 07777777777u},
        {"077777777777", 0, 0xFFFFFFFFu}, {"99999999999", 10, 1215752191u},  // 99999999999 narrowed to 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHString::StringToUInt(c.text, c.base), c.expected) << c.text;
        // The std::string overload must agree with the const char* one on every row.
        EXPECT_EQ(CHString::StringToUInt(std::string(c.text), c.base), c.expected) << c.text;
    }
    EXPECT_EQ(CHString::StringToInt("-42", 10), -42);
    EXPECT_EQ(CHString::StringToInt(" +7x", 10), 7);
    EXPECT_EQ(CHString::StringToInt("4294967295", 10), -1); // narrowed to 32 bits
    EXPECT_EQ(CHString::StringToInt(std::string("0x1F"), 0), 31);
    // The cast picks the const char* overload, the one that can be given null; a std::string
    // cannot be built from it.
    EXPECT_EQ(CHString::StringToInt(static_cast<const char*>(nullptr), 10), 0);
    EXPECT_EQ(CHString::StringToUInt(static_cast<const char*>(nullptr), 10), 0u);
}

// Every text of up to four characters of digits, signs, blanks and "x"
// reads as strtoul reads it, in the bases the quick path takes and one it
// leaves.
TEST(CHStringNumber, StringToUIntReadsAsStrtoul)
{
    const char alphabet[] = "01789x -";
    // sizeof counts the terminating zero, which is no letter here: 8 letters remain.
    const int letters = int(sizeof alphabet) - 1;
    for (int length = 0; length <= 4; ++length) {
        // There are 8^length texts of a given length: 1, 8, 64, 512 and 4096, together 4681, each
        // tried in three bases.
        int count = 1;
        for (int i = 0; i < length; ++i)
            count *= letters;
        for (int n = 0; n < count; ++n) {
            std::string text;
            // Writes n in base 8, lowest digit first, so that each n gives a different text: for
            // length 2, n = 10 gives the digits 2 and 1, which is "71".
            for (int i = 0, rest = n; i < length; ++i, rest /= letters)
                text += alphabet[rest % letters];
            // ASSERT ends the test at the first difference; otherwise one mistake could print
            // thousands of messages.
            for (int base : {0, 10, 16})
                ASSERT_EQ(CHString::StringToUInt(text.c_str(), base),
                          static_cast<unsigned int>(std::strtoul(text.c_str(), nullptr, base)))
                    << '"' << text << "\" base " << base;
        }
    }
}

TEST(CHStringNumber, FloatsAndToString)
{
    EXPECT_FLOAT_EQ(CHString::StringToFloat("0.25"), 0.25f);
    // Reading stops at the first character that is not part of the number.
    EXPECT_FLOAT_EQ(CHString::StringToFloat(std::string("1.5xyz")), 1.5f);
    // A text without a number gives 0, which cannot be told from a real "0".
    EXPECT_DOUBLE_EQ(CHString::StringToDouble("abc"), 0.0);
    EXPECT_DOUBLE_EQ(CHString::StringToDouble(std::string("-2.125")), -2.125);

    EXPECT_EQ(CHString::IntToString(-17), "-17");
    EXPECT_EQ(CHString::UIntToString(4294967295u), "4294967295");
    // Six decimals, as printf's %f gives, whatever the value needs.
    EXPECT_EQ(CHString::FloatToString(0.5f), "0.500000");
    EXPECT_EQ(CHString::DoubleToString(-1.25), "-1.250000");
}

// --- IPv4 ------------------------------------------------------------------------

TEST(CHStringIP, String2IPTable)
{
    struct Case { const char* text; unsigned int expected; };
    const Case cases[] = {
        {"10.0.0.1", 0x0A000001u},
        {"192.168.1.10", 0xC0A8010Au},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"0.0.0.0", 0u},
        {"10.1", 0x0A000001u},        // short forms, as inet_addr reads them
        {"0x7f.1", 0x7F000001u},
        {"010.0.0.1", 0x08000001u},   // octal part
        {"", 0xFFFFFFFFu},
        {"1.2.3.256", 0xFFFFFFFFu},
        {"abc", 0xFFFFFFFFu},
        {"1.2.3.4.5", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHString::String2IP(c.text), c.expected) << c.text;
        EXPECT_EQ(CHString::String2IP(std::string(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(CHString::String2IP(static_cast<const char*>(nullptr)), 0xFFFFFFFFu);
}

TEST(CHStringIP, IP2StringRoundTrip)
{
    EXPECT_EQ(CHString::IP2String(0x0A000001u), "10.0.0.1");
    EXPECT_EQ(CHString::IP2String(0xC0A8010Au), "192.168.1.10");
    EXPECT_EQ(CHString::IP2String(0u), "0.0.0.0");
    EXPECT_EQ(CHString::IP2String(0xFFFFFFFFu), "255.255.255.255");
    // The four different bytes of 0x01020304 would reveal a byte order that differs between the
    // two directions.
    for (unsigned int v : {0x01020304u, 0x7F000001u, 0xE0000001u, 0xFFFFFF00u})
        EXPECT_EQ(CHString::String2IP(CHString::IP2String(v)), v);
}

// --- MAC --------------------------------------------------------------------------

TEST(CHStringMac, StringToMacTable)
{
    using Mac = std::vector<unsigned char>;
    // A filling that no row expects as a result, so that a refused text can be seen to have
    // written nothing.
    const Mac untouched{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    struct Case { const char* text; bool dashes; Mac expected; };
    // All six parts must be read before any is stored: "00:1a:2b:3c:4d" has five good parts and
    // still changes nothing. Digits may be missing or preceded by a blank, and text after the
    // sixth part is ignored.
    const Case cases[] = {
        {"00:1a:2B:3c:4D:5e", false, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"0:1:2:3:4:5", false, {0, 1, 2, 3, 4, 5}},
        {" 0a: 0b:0c:0d:0e:0f trailing", false, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
        {"1ff:2:3:4:5:6", false, {0xFF, 2, 3, 4, 5, 6}}, // low byte of each number
        {"00:1a:2b:3c:4d", false, untouched},            // five parts
        {"00-1a-2b-3c-4d-5e", false, untouched},
        {"zz:1a:2b:3c:4d:5e", false, untouched},
        {"", false, untouched},
        {"00-1a-2B-3c-4D-5e", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"00:1a:2b:3c:4d:5e", true, untouched},
    };
    for (const Case& c : cases) {
        Mac mac = untouched;
        // Each function takes only its own separator, as the two rows with the other one show.
        if (c.dashes)
            CHString::StringToMacEx(c.text, mac.data());
        else
            CHString::StringToMac(c.text, mac.data());
        EXPECT_EQ(mac, c.expected) << c.text;
    }
    Mac mac = untouched;
    CHString::StringToMac(nullptr, mac.data());
    EXPECT_EQ(mac, untouched);
}

TEST(CHStringMac, MacToString)
{
    const unsigned char mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    // Every byte is written as two upper-case digits, with a leading zero where needed.
    EXPECT_EQ(CHString::MacToString(mac), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(CHString::MacToStringEx(mac), "00-1A-2B-3C-4D-5E");
    const unsigned char ff[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(CHString::MacToString(ff), "FF:FF:FF:FF:FF:FF");
    EXPECT_EQ(CHString::MacToString(nullptr), "");
}

// --- Random and Format -------------------------------------------------------------

TEST(CHStringRandom, RangesAndVariety)
{
    // Gathered over all 200 draws and checked after the loop, because a single draw may rightly
    // have an upper half of zero or repeat the first value.
    bool high16 = false;
    bool differs = false;
    const unsigned int first = CHString::Random32();
    for (int k = 0; k < 200; ++k) {
        const unsigned int r = CHString::Random32();
        high16 = high16 || (r >> 16) != 0;
        differs = differs || r != first;
        EXPECT_LE(CHString::Random16(), 0xFFFFu);
    }
    EXPECT_TRUE(high16);
    EXPECT_TRUE(differs);
    EXPECT_GE(CHString::Rand(nullptr), 0);
    // The width in %04x is only a minimum: a value above 0xFFFF would give five digits, so the
    // size 4 also checks the range.
    EXPECT_EQ(CHString::Format("%04x", static_cast<unsigned>(CHString::Random16())).size(), 4u);
}

TEST(CHStringFormat, Format)
{
    EXPECT_EQ(CHString::Format("%04x", 0x1f), "001f");
    EXPECT_EQ(CHString::Format("%s-%d", "ch", 3), "ch-3");
    EXPECT_EQ(CHString::Format("%s", ""), "");
    // Far longer than the other results: all 5002 characters must arrive, with the closing ">" as
    // proof that the end was not cut off.
    const std::string big(5000, 'q');
    EXPECT_EQ(CHString::Format("<%s>", big.c_str()), "<" + big + ">");
}
