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
        {ZVK_OK, "ZVK_OK"},
        {ZVK_ERR_TRANSPORT, "ZVK_ERR_TRANSPORT"},
        {ZVK_ERR_TRANSPORT_TIMEOUT, "ZVK_ERR_TRANSPORT_TIMEOUT"},
        {ZVK_ERR_GENERAL, "ZVK_ERR_GENERAL"},
        {ZVK_ERR_NO_CONNECTION, "ZVK_ERR_NO_CONNECTION"},
        {ZVK_ERR_UPLOAD_SEND, "ZVK_ERR_UPLOAD_SEND"},
        {ZVK_ERR_SEARCH_RECV, "ZVK_ERR_SEARCH_RECV"},
        {ZVK_ERR_SEARCH_ADDRESS, "ZVK_ERR_SEARCH_ADDRESS"},
        {ZVK_ERR_EXCEPTION, "ZVK_ERR_EXCEPTION"},
        {ZVK_ERR_FILE_OPEN, "ZVK_ERR_FILE_OPEN"},
        {ZVK_ERR_FILE_SHORT, "ZVK_ERR_FILE_SHORT"},
        {ZVK_ERR_FILE_MAGIC, "ZVK_ERR_FILE_MAGIC"},
        {ZVK_ERR_NOT_PROVIDED, "ZVK_ERR_NOT_PROVIDED"},
        {ZVK_DEV_RELOGIN, "ZVK_DEV_RELOGIN"},
        {ZVK_DEV_NOT_SUPPORTED, "ZVK_DEV_NOT_SUPPORTED"},
        {ZVK_DEV_RELOGIN_LATER, "ZVK_DEV_RELOGIN_LATER"},
        {ZVK_DEV_WEAK_PASSWORD, "ZVK_DEV_WEAK_PASSWORD"},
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
    if (negative && ++begin == end)
        return false;
    uint64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
        // Camera codes are unsigned 32-bit values.
        if (value > 0xFFFFFFFFull)
            return false;
    }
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
