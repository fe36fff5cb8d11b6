/*
 * Opens libcrypto with dlopen on the first request and fills one process-wide table of function
 * pointers from it. Crypto() runs Load once and hands out the table only when the library opened
 * and each listed symbol was found. CryptoError() calls Crypto() first, so asking for the reason
 * also triggers the load.
 */
#include "cryptolib.h"

#include <openssl/opensslv.h>

#include <dlfcn.h>

#include <mutex>

namespace TARVIK {

namespace {

std::once_flag g_once;
CryptoLib g_lib;
bool g_ok = false;

std::string& Error()
{
    static std::string error;
    return error;
}

void Load()
{
    const std::string soname = CryptoSoname();
    // Never closed: what it made (the cipher, its library context) lives as
    // long as the process.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        Error() = e ? e : soname + ": cannot be opened";
        return;
    }
    // Once a symbol is missing the remaining lookups are skipped, so the error names the first
    // one. The table may then be partly filled; g_ok keeps it from being handed out.
    std::string failure;
#define VANTREL_CRYPTO_SYMBOL(F)                                                                                \
    if (failure.empty()) {                                                                                      \
        g_lib.F = reinterpret_cast<decltype(&::F)>(dlsym(handle, #F));                                          \
        if (!g_lib.F)                                                                                           \
            failure = soname + ": " #F " not found";                                                            \
    }
    VANTREL_CRYPTO_FUNCTIONS(VANTREL_CRYPTO_SYMBOL)
#undef VANTREL_CRYPTO_SYMBOL
    Error() = failure;
    g_ok = failure.empty();
}

}  // namespace

std::string CryptoSoname()
{
    // Headers of major version 3 give "libcrypto.so.3". The pointer types in CryptoLib come from
    // those same headers, so the two must agree.
    return "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);
}

const CryptoLib* Crypto()
{
    std::call_once(g_once, Load);
    return g_ok ? &g_lib : nullptr;
}

std::string CryptoError()
{
    Crypto();
    return Error();
}

}  // namespace TARVIK
