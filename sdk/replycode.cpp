/*
 * Reads a camera's result code from reply XML through a strict decimal parser that sets the output
 * only on success, and maps codes to constant names by table lookup.
 */
#include "replycode.h"

#include "zvknet.h"

namespace NETSDK {

const char* ResultName(int32_t code)
{
    // One name per code: the constants of zvknet.h.
    static const struct
    {
        ZVK_RESULT code;
        const char* name;
    } kNames[] = {
#define VANTREL_RESULT_NAME(code) {code, #code},
        ZVK_RESULT_CODES(VANTREL_RESULT_NAME)
#undef VANTREL_RESULT_NAME
    };
    for (const auto& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return "camera code";
}

bool ParseReplyCode(const std::string& text, int32_t& code)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return false;
    const std::size_t end = text.find_last_not_of(" \t\r\n") + 1;
    // A minus sign is taken (it can only mean failure); "+" is not.
    const bool negative = text[begin] == '-';
    // Steps past the sign; a lone "-" leaves no digits and fails.
    if (negative && ++begin == end)
        return false;
    uint64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        // Cannot overflow 64 bits, since value is at most 0xFFFFFFFF before each step.
        value = value * 10 + uint64_t(c - '0');
        // Camera codes are unsigned 32-bit values.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    // Values above 0x7FFFFFFF wrap to negative, so "4294967295" gives -1. Negation below is done
    // unsigned to avoid signed overflow: "-5" gives -5.
    code = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (negative)
        code = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    return true;
}

bool ReadReplyCode(TARVIK::CHXml& xml, int32_t& code)
{
    if (!xml.GetElement("root/code"))
        return false;
    return ParseReplyCode(xml.GetText("root/code"), code);
}

}  // namespace NETSDK
