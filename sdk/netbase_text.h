// Inside the module base (netbase.h): what its parts share about texts
// (sdk/netbase.cpp, netbase_session.cpp, netbase_channel.cpp).
#pragma once

#include <arpa/inet.h>
#include <string.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace NETSDK {
namespace netbase {

using Clock = std::chrono::steady_clock;

inline bool UsableText(const char* text)
{
    return text && text[0] != '\0';
}

inline bool IsIpv4(const char* ip)
{
    in_addr addr;
    return ip && ::inet_pton(AF_INET, ip, &addr) == 1;
}

// Overwrites a secret before its memory is released (explicit_bzero: a
// write the compiler does not drop as dead).
inline void Wipe(std::string& text)
{
    if (!text.empty())
        explicit_bzero(&text[0], text.size());
    text.clear();
}

inline void Wipe(void* data, std::size_t size)
{
    if (data && size)
        explicit_bzero(data, size);
}

// Clears a secret-bearing text when the scope ends, whichever way it ends.
struct WipeOnExit
{
    std::string& text;
    ~WipeOnExit() { Wipe(text); }
};

}  // namespace netbase
}  // namespace NETSDK
