// Text conversions shared by every layer: C-string comparison and copying,
// case change, splitting, hexadecimal byte blocks, numbers, IPv4 and MAC
// addresses, random values and printf-style formatting.
//
// Conventions:
// - An IPv4 value is an unsigned 32-bit number in host order with the first
//   octet of the dotted text in the most significant byte
//   (192.168.1.10 is 0xC0A8010A).
// - A MAC address is 6 bytes, first byte first; its text is
//   "%02X:%02X:%02X:%02X:%02X:%02X".
// - Byte blocks are written as upper-case hexadecimal, two digits a byte.
//
// No function throws on bad text: numbers parse to 0 or to the prefix that is
// a number, addresses to 0xFFFFFFFF, MAC texts leave the output untouched and
// missing texts give the empty string.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace TARVIK {

class CHString
{
public:
    CHString() = delete;

    // --- Comparison and copying (C strings) -------------------------------

    // Case-insensitive comparison (C tolower). 0 when a and b are the same
    // pointer or either is null; otherwise tolower(a[i]) - tolower(b[i]) at
    // the first place they differ or either ends.
    static int Stricmp(const char* a, const char* b);

    // Case-insensitive comparison of at most n characters. 0 when either is
    // null or n is 0. Where either text ends, the difference of the two
    // characters as unsigned bytes; where they differ ignoring case, the
    // difference of their lower-case forms.
    static int Strnicmp(const char* a, const char* b, unsigned long n);

    // First position p within the first n bytes of text where the whole
    // pattern starts (p + strlen(pattern) <= text + n), else null. Null when
    // text and pattern are the same pointer or either is null; text itself
    // for an empty pattern. The search is bounded by n only (like memmem):
    // the caller guarantees that n bytes of text are readable.
    static const char* Strnstr(const char* text, const char* pattern, unsigned long n);

    // strncpy into a field of len bytes that always ends terminated: at most
    // len-1 characters are kept, the rest of the field is zero-filled.
    // Returns dst, or null (nothing copied) when dst or src is null or len is 0.
    static char* Strncpy(char* dst, const char* src, unsigned long len);

    // --- Case and replacement ---------------------------------------------

    // Copies with only ASCII letters changed; the empty string for null.
    static std::string ToLower(const char* text);
    static std::string ToUpper(const char* text);

    // Every occurrence of from, found left to right without overlap, replaced
    // by to. The empty string for a null or empty text; text unchanged when
    // from is null, empty or absent. A null to counts as empty.
    static std::string Replace(const char* text, const char* from, const char* to);

    // --- Splitting (appends to out, which is not cleared) -----------------

    // Pieces between occurrences of the whole delimiter string; empty pieces
    // are dropped. A null delimiter appends nothing; an empty delimiter
    // appends the whole text (when it is not empty).
    static void Split(const std::string& text, const char* delim, std::vector<std::string>& out);

    // Splits at any single character of chars. Repeatedly takes the longest
    // leading run without such a character, appends it when not empty and
    // drops it and the one separator after it; stops at the first empty run,
    // so "a,b" gives a and b while "a,,b" gives only a. A null set appends
    // nothing; an empty set appends the whole text (when it is not empty).
    static void SplitOf(const std::string& text, const char* chars, std::vector<std::string>& out);

    // --- Hexadecimal -------------------------------------------------------

    // Two upper-case hexadecimal digits per byte, high nibble first; the
    // empty string for a null buffer.
    static std::string ByteToHexString(const char* buf, unsigned long len);

    // Converts the first len characters of text, two a byte, into out:
    // out[i] = (H | L) mod 256 with h, l = toupper(text[2i]), toupper(text[2i+1]),
    // H = 16h (+144 when (h & 0xFE) > 57), L = l + 208 (l + 201 when
    // (l & 0xFE) > 57). For 0-9, A-F and a-f this is the ordinary value;
    // other characters are not rejected. An odd len takes the character
    // after the last one (normally the terminating zero) as the last low
    // digit. Never reads past the terminating zero of text: conversion stops
    // at the pair that starts at it. Returns the number of bytes written
    // ((len + 1) / 2 when text is long enough); 0 when text or out is null or
    // len <= 0. out must hold (len + 1) / 2 bytes: use the bounded form below
    // for text from outside.
    static int HexStrToByte(const char* text, char* out, int len);

    // The same, but never writes more than outSize bytes into out.
    static int HexStrToByte(const char* text, char* out, int len, std::size_t outSize);

    // --- Text to number ----------------------------------------------------

    // strtol narrowed to 32 bits (leading blanks and a sign accepted, stops at
    // the first non-digit, no digits give 0; base 0 reads 0x.. and 0..).
    static int StringToInt(const char* text, int base);
    static int StringToInt(const std::string& text, int base);
    // strtoul narrowed to 32 bits (so -1 gives 0xFFFFFFFF).
    static unsigned int StringToUInt(const char* text, int base);
    static unsigned int StringToUInt(const std::string& text, int base);
    // strtod (converted to float for StringToFloat); no digits give 0.
    static float StringToFloat(const char* text);
    static float StringToFloat(const std::string& text);
    static double StringToDouble(const char* text);
    static double StringToDouble(const std::string& text);

    // --- Number to text (std::to_string) -----------------------------------

    static std::string IntToString(int value);
    static std::string UIntToString(unsigned int value);
    static std::string FloatToString(float value);   // six decimals: 0.500000
    static std::string DoubleToString(double value); // six decimals

    // --- IPv4 addresses ----------------------------------------------------

    // The text parsed as inet_addr does (dotted decimal and the short, octal
    // and hexadecimal forms), in host order; 0xFFFFFFFF for text that is not
    // an address (the same value as 255.255.255.255) and for null.
    static unsigned int String2IP(const char* text);
    static unsigned int String2IP(const std::string& text);

    // Dotted decimal text, most significant byte first.
    static std::string IP2String(unsigned int value);

    // --- Hardware addresses -------------------------------------------------

    // Reads "%x:%x:%x:%x:%x:%x" (StringToMacEx: "%x-%x-%x-%x-%x-%x"); only when
    // all six numbers are read are the 6 bytes written, each the low byte of
    // its number; otherwise mac is left unchanged.
    static void StringToMac(const char* text, unsigned char* mac);
    static void StringToMacEx(const char* text, unsigned char* mac);

    // "%02X:%02X:%02X:%02X:%02X:%02X" (MacToStringEx: with dashes); the empty
    // string for null.
    static std::string MacToString(const unsigned char* mac);
    static std::string MacToStringEx(const unsigned char* mac);

    // --- Random values (C library generator, seeded on first use) ---------

    static unsigned char Random8();
    static unsigned short Random16();
    // Low 16 bits of a first rand() in the upper half, of a second in the lower.
    static unsigned int Random32();
    // One rand() result; seeds the generator first when p is null and it is
    // not seeded yet. The pointed value is not used.
    static int Rand(unsigned int* p);

    // --- Formatting ----------------------------------------------------------

    // printf-style result of exactly the length vsnprintf reports; the empty
    // string when that length is 0 or negative.
    static std::string Format(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
};

} // namespace TARVIK
