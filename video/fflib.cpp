#include "video/fflib.h"

#include <dlfcn.h>

#include <cerrno>
#include <mutex>
#include <type_traits>

namespace fflib {

std::atomic<const Table*> g_table{nullptr};

namespace {

// Stand-ins for a table whose libraries could not be loaded: each fails the
// way its function reports failure (a null pointer, a negative error code,
// zero), so that a caller that went on regardless does not crash.
template <typename F>
struct Fail;
template <typename R, typename... A>
struct Fail<R (*)(A...)> {
    static R call(A...)
    {
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_pointer_v<R>) {
            return nullptr;
        } else if constexpr (std::is_same_v<R, int>) {
            return AVERROR(ENOSYS);
        } else {
            return R{};
        }
    }
};

// Constant-initialized (the table, the flags) or made on first use (the
// strings), so that a use from another static initializer finds them ready.
std::once_flag g_once;
Table g_loaded;
bool g_ok = false;
bool g_namesSet = false;

std::string& Error()
{
    static std::string error;
    return error;
}
Names& TestNames()
{
    static Names names;
    return names;
}

std::string Soname(const char* lib, int major)
{
    return std::string("lib") + lib + ".so." + std::to_string(major);
}

void LoadOnce()
{
    g_ok = LoadInto(g_namesSet ? TestNames() : DefaultNames(), &g_loaded, &Error());
    g_table.store(&g_loaded, std::memory_order_release);
}

}  // namespace

Names DefaultNames()
{
    Names n;
    n.avutil = Soname("avutil", LIBAVUTIL_VERSION_MAJOR);
    n.avcodec = Soname("avcodec", LIBAVCODEC_VERSION_MAJOR);
    n.avformat = Soname("avformat", LIBAVFORMAT_VERSION_MAJOR);
    n.swscale = Soname("swscale", LIBSWSCALE_VERSION_MAJOR);
    n.swresample = Soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    return n;
}

bool LoadInto(const Names& names, Table* table, std::string* error)
{
    // Dependencies first, so that a missing one is named as itself.
    struct Lib {
        const std::string* file;
        void* handle;
    };
    Lib avutil{&names.avutil, nullptr}, swresample{&names.swresample, nullptr}, swscale{&names.swscale, nullptr},
        avcodec{&names.avcodec, nullptr}, avformat{&names.avformat, nullptr};
    std::string failure;
    for (Lib* lib : {&avutil, &swresample, &swscale, &avcodec, &avformat}) {
        lib->handle = dlopen(lib->file->c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib->handle) {
            const char* e = dlerror();
            failure = e ? e : *lib->file + ": cannot be opened";
            break;
        }
    }
    if (failure.empty()) {
#define VANTREL_FF_SYMBOL(L, F)                                                          \
    if (failure.empty()) {                                                               \
        table->F = reinterpret_cast<decltype(&::F)>(dlsym(L.handle, #F));                \
        if (!table->F) {                                                                 \
            const char* e = dlerror();                                                   \
            failure = e ? std::string(e) : *L.file + ": " #F " not found";               \
        }                                                                                \
    }
        VANTREL_FF_FUNCTIONS(VANTREL_FF_SYMBOL)
#undef VANTREL_FF_SYMBOL
    }
    if (failure.empty()) {
        if (error) {
            error->clear();
        }
        return true;
    }
// (The functions' attributes, such as alloc_size, do not belong to their
// types.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
#define VANTREL_FF_FAIL(L, F) table->F = &Fail<decltype(&::F)>::call;
    VANTREL_FF_FUNCTIONS(VANTREL_FF_FAIL)
#undef VANTREL_FF_FAIL
#pragma GCC diagnostic pop
    if (error) {
        *error = failure;
    }
    return false;
}

const Table& Slow()
{
    std::call_once(g_once, LoadOnce);
    return *g_table.load(std::memory_order_acquire);
}

bool Load()
{
    Slow();
    return g_ok;
}

std::string LoadError()
{
    if (!g_table.load(std::memory_order_acquire)) {
        return std::string();
    }
    return Error();
}

void SetNamesForTest(const Names& names)
{
    TestNames() = names;
    g_namesSet = true;
}

}  // namespace fflib
