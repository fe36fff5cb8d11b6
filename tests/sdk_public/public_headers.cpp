// The SDK as its users see it: this program has only the SDK's public
// include directory on its path and links only vantrel_sdk. It includes
// every public header, checks that C and C++ lay the records out alike, and
// calls SDK functions that need no network (and a refused connection on
// loopback).
#include "sdk_public_headers.hpp"

#include "sdk_public_c.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

// The functions take the enumerations as fixed 32-bit values in both
// languages.
static_assert(std::is_same<std::underlying_type<_NET_MODULE_TYPE_E>::type, int32_t>::value, "");
static_assert(std::is_same<std::underlying_type<_ZVK_CONFIG_TYPE_E>::type, int32_t>::value, "");
static_assert(std::is_same<std::underlying_type<_ZVK_CMD_TYPE_E>::type, int32_t>::value, "");
static_assert(std::is_same<ZVK_MODULE_TYPE, _NET_MODULE_TYPE_E>::value, "");
static_assert(std::is_same<ZVK_CONFIG_TYPE, _ZVK_CONFIG_TYPE_E>::value, "");
static_assert(std::is_same<ZVK_CMD_TYPE, _ZVK_CMD_TYPE_E>::value, "");

namespace {

int failures = 0;

void check(bool ok, const char* what, int line)
{
    if (!ok) {
        std::fprintf(stderr, "C++: line %d: %s\n", line, what);
        ++failures;
    }
}
#define CHECK(what) check((what), #what, __LINE__)

struct Layout
{
    const char* name;
    std::size_t size;
    std::size_t align;
};

#define VANTREL_RECORD(name) {#name, sizeof(struct name), alignof(struct name)},
const Layout kCxxLayouts[] = {
#include "sdk_public_records.inc"
};
#undef VANTREL_RECORD

// A loopback port that nothing listens on: bound once, then released.
uint16_t closedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("socket");
        std::exit(2);
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

int onEvent(unsigned int, long)
{
    return 0;
}

}  // namespace

int main()
{
    // The records: the same list, each the same size and alignment in C.
    const std::size_t count = sizeof kCxxLayouts / sizeof kCxxLayouts[0];
    CHECK(count > 50);
    CHECK(sdk_c_record_count == count);
    for (std::size_t i = 0; i < count && i < sdk_c_record_count; ++i) {
        const Layout& cxx = kCxxLayouts[i];
        const SdkRecordLayout& c = sdk_c_record_layouts[i];
        if (std::strcmp(cxx.name, c.name) != 0 || cxx.size != c.size || cxx.align != c.align) {
            std::fprintf(stderr, "%s: C++ %zu/%zu, C %s %zu/%zu\n", cxx.name, cxx.size,
                         cxx.align, c.name, c.size, c.align);
            ++failures;
        }
    }

    failures += sdk_c_calls();

    CHECK(ZVKNET_SetEventCallback(onEvent) == ZVK_OK);
    CHECK(ZVKNET_SetEventCallback(nullptr) == ZVK_OK);
    char folder[] = "/tmp/vantrel-public-XXXXXX";
    CHECK(::mkdtemp(folder) != nullptr);
    CHECK(ZVKNET_SetExportFolder(folder) == ZVK_OK);
    CHECK(ZVKNET_SetExportFolder(nullptr) == ZVK_OK);
    ::rmdir(folder);

    // A configuration module whose camera refuses the connection: a failure,
    // and the handle is left alone.
    void* const untouched = &failures;
    void* handle = untouched;
    CHECK(ZVKNET_OpenModule(NET_MODULE_PARAM, "127.0.0.1", closedLoopbackPort(), "admin", "pw",
                            nullptr, &handle)
          != ZVK_OK);
    CHECK(handle == untouched);
    CHECK(ZVKNET_OpenModule(NET_MODULE_PARAM, nullptr, 80, "admin", "pw", nullptr, &handle)
          != ZVK_OK);
    CHECK(handle == untouched);
    CHECK(ZVKNET_OpenHeartBeat(nullptr) != ZVK_OK);
    CHECK(ZVKNET_CloseModule(nullptr) != ZVK_OK);
    _ZVK_TIME_S time{};
    CHECK(ZVKNET_SetParam(nullptr, ZVK_CFG_TIME, &time, 0, 0) != ZVK_OK);

    char user[32];
    char password[16];
    CHECK(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password) == ZVK_OK);
    CHECK(ZVKNET_SetUpgradeLogin("upgrader", "secret") == ZVK_OK);
    char user2[32];
    char password2[16];
    CHECK(ZVKNET_GetUpgradeLogin(user2, sizeof user2, password2, sizeof password2) == ZVK_OK);
    CHECK(std::string(user2) == "upgrader" && std::string(password2) == "secret");
    CHECK(ZVKNET_SetUpgradeLogin(user, password) == ZVK_OK);

    if (failures)
        std::fprintf(stderr, "%d check(s) failed\n", failures);
    else
        std::printf("public headers: %zu records alike in C and C++, calls as documented\n", count);
    return failures ? 1 : 0;
}
