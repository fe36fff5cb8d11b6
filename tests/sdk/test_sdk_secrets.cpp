// Secrets in released memory: the joined send buffer (a binary login body),
// the request head (the login digest, the session id) and the buffers of a
// received reply (a login reply's session id) are cleared before their
// memory goes back. While a thread watches, every block it releases is
// searched for a marker text first. Under a sanitizer (ASan, TSan, MSan)
// the run-time's own free hook does the watching, for the run-time owns
// malloc, free, new and delete; in a plain build the program's allocation
// functions are replaced instead, so that every block is new'd from malloc
// and watched on delete.
#include "test_sdk_transport_server.h"

#include "sdk/netbase.h"
#include "sdk/netchannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_SANITIZER_FREE_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) \
    || __has_feature(memory_sanitizer)
#define VANTREL_SANITIZER_FREE_HOOK 1
#endif
#endif

#ifdef VANTREL_SANITIZER_FREE_HOOK
// The sanitizers' allocator interface (sanitizer/allocator_interface.h,
// which gcc does not install).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#else
#include <malloc.h>
#endif

namespace {

thread_local const char* t_marker = nullptr;
thread_local std::size_t t_markerLength = 0;
thread_local bool t_markerReleased = false;

void inspect(const void* p, std::size_t size)
{
    if (p && t_marker && size >= t_markerLength && ::memmem(p, size, t_marker, t_markerLength))
        t_markerReleased = true;
}

}  // namespace

#ifdef VANTREL_SANITIZER_FREE_HOOK

namespace {

// Called by the run-time before a block is released, its bytes intact.
void onFree(const volatile void* p)
{
    if (p && t_marker) {
        const void* block = const_cast<const void*>(p);
        inspect(block, __sanitizer_get_allocated_size(block));
    }
}

void onMalloc(const volatile void*, std::size_t) {}

const bool g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

}  // namespace

#else

namespace {

void release(void* p) noexcept
{
    if (p && t_marker)
        inspect(p, malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {
const bool g_hooksInstalled = true;
}  // namespace

#endif

using namespace NETSDK;
using namespace sdktest;

namespace {

// Watches the blocks this thread releases while it lives (the marker is a
// static text: the watch itself allocates nothing).
class ReleaseWatch
{
public:
    explicit ReleaseWatch(const char* marker)
    {
        t_markerReleased = false;
        t_markerLength = std::strlen(marker);
        t_marker = marker;
    }
    ~ReleaseWatch() { stop(); }
    // True when a released block held the marker.
    bool stop()
    {
        t_marker = nullptr;
        return t_markerReleased;
    }
};

// A module that needs no camera to open: the tests drive its channel.
class ChannelModule : public CNetBase
{
public:
    ChannelModule() : CNetBase(NET_MODULE_PARAM) {}
    int Login() override { return ZVK_OK; }
    int Logout() override { return ZVK_OK; }
};

const char kMarker[] = "Zq7SecretToken0x5eaf00d";

// Keeps the compiler from eliding a block that is only written and freed.
void escape(const void* p)
{
    asm volatile("" : : "g"(p) : "memory");
}

// The watch itself: a block released with the marker in it is seen, by
// every release path the buffers under test use.
TEST(SecretsInReleasedMemory, TheWatchSeesAReleasedMarker)
{
    ASSERT_TRUE(g_hooksInstalled);
    const struct
    {
        const char* name;
        void (*release)();
    } paths[] = {
        {"operator delete",
         [] {
             void* block = ::operator new(64);
             std::memcpy(block, kMarker, sizeof kMarker);
             escape(block);
             ::operator delete(block);
         }},
        {"delete[]",
         [] {
             char* block = new char[200];
             std::memcpy(block + 100, kMarker, sizeof kMarker);
             escape(block);
             delete[] block;
         }},
        {"std::string",
         [] {
             std::string text = std::string("head ") + kMarker;
             escape(text.data());
         }},
        {"std::vector",
         [] {
             std::vector<char> bytes(kMarker, kMarker + sizeof kMarker);
             escape(bytes.data());
         }},
    };
    for (const auto& path : paths) {
        ReleaseWatch watch(kMarker);
        path.release();
        EXPECT_TRUE(watch.stop()) << path.name;
    }
    // And a released block without the marker is not.
    ReleaseWatch watch(kMarker);
    {
        std::string text(100, 'x');
        escape(text.data());
    }
    EXPECT_FALSE(watch.stop());
}

TEST(SecretsInReleasedMemory, JoinedSendBufferIsCleared)
{
    LoopbackServer server([](int fd) {
        char buffer[4096];
        while (recvSome(fd, buffer, sizeof buffer, 2000) > 0) {
        }
    });
    CAppTcpClient client;
    TARVIK::NetAddr address;
    address.setIP("127.0.0.1");
    address.setPORT(server.port());
    address.setIPProtoVer(1);
    ASSERT_EQ(client._OpenChannel(address, 1000), ZVK_OK);
    const std::string body = std::string("login body ") + kMarker;
    const std::vector<const char*> pieces{"HEAD", body.c_str()};
    const std::vector<unsigned long> lengths{4, body.size()};
    bool released;
    {
        ReleaseWatch watch(kMarker);
        EXPECT_EQ(client._SendPacket(pieces, lengths, 1, 1000), int(4 + body.size()));
        released = watch.stop();
    }
    EXPECT_FALSE(released);
    client._CloseChannel();
}

TEST(SecretsInReleasedMemory, RequestHeadIsCleared)
{
    std::atomic<bool> got{false};
    LoopbackServer server([&](int fd) {
        if (!readHead(fd).empty())
            got = true;
    });
    ChannelModule module;
    ASSERT_EQ(module.OpenModule("127.0.0.1", server.port(), "admin", "pw", nullptr), ZVK_OK);
    ASSERT_EQ(module.ChannelConnect("127.0.0.1", server.port()), ZVK_OK);
    const std::string path = std::string("/cgi/auth.cgi?set=keep_alive&data=") + kMarker;
    bool released;
    {
        ReleaseWatch watch(kMarker);
        EXPECT_EQ(module.SendHttpPacket(path.c_str(), unsigned(path.size()), 1, 1000), ZVK_OK);
        released = watch.stop();
    }
    EXPECT_FALSE(released);
    // A head refused for its length is cleared as well.
    const std::string longPath = "/" + std::string(CNetBase::kRequestHeadSize, 'a') + kMarker;
    {
        ReleaseWatch watch(kMarker);
        EXPECT_EQ(module.SendHttpPacket(longPath.c_str(), unsigned(longPath.size()), 1, 1000),
                  ZVK_ERR_GENERAL);
        released = watch.stop();
    }
    EXPECT_FALSE(released);
    module.ChannelDisConnect();
    const auto start = Clock::now();
    while (!got.load() && elapsedMs(start) < 2000)
        sleepMs(2);
    EXPECT_TRUE(got.load());
}

TEST(SecretsInReleasedMemory, ReceivedReplyBuffersAreCleared)
{
    LoopbackServer server([](int fd) {
        if (readHead(fd).empty())
            return;
        // In pieces, so that the reply is gathered from several receives.
        sendPieces(fd,
                   httpReply(std::string("<?xml version='1.0'?><root><authid>") + kMarker
                             + "</authid></root>"),
                   7, 1);
    });
    ChannelModule module;
    ASSERT_EQ(module.OpenModule("127.0.0.1", server.port(), "admin", "pw", nullptr), ZVK_OK);
    ASSERT_EQ(module.ChannelConnect("127.0.0.1", server.port()), ZVK_OK);
    ASSERT_EQ(module.SendHttpPacket("/cgi/auth.cgi", 13, 1, 1000), ZVK_OK);
    HttpReply reply;
    bool released;
    {
        ReleaseWatch watch(kMarker);
        EXPECT_EQ(module.RecvHttpReply(1024, 3000, reply), ZVK_OK);
        released = watch.stop();
    }
    EXPECT_FALSE(released);
    EXPECT_NE(reply.Body().find(kMarker), std::string::npos);
    module.ChannelDisConnect();
}

}  // namespace
