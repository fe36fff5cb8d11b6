// OpenSSL's libcrypto, loaded when its RC4 is first asked for (Encrypt,
// encrypt.h): the program does not name it among its libraries, so that its
// start neither loads nor relocates it. (libcrypto binds all of its 4,000
// symbols at load, its own calls included: a few milliseconds before the
// first window that no part of the first screen needs.) It is opened by its
// soname, with the functions listed in VANTREL_CRYPTO_FUNCTIONS and no
// other; a new one is added there. Where it cannot be loaded, Crypto() is
// null and the caller does without it (RC4 runs on CHtRC4, whose output is
// the same).
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <string>

#define VANTREL_CRYPTO_FUNCTIONS(X)                                                                             \
    X(OSSL_LIB_CTX_new)                                                                                         \
    X(OSSL_LIB_CTX_free)                                                                                        \
    X(OSSL_PROVIDER_load)                                                                                       \
    X(OSSL_PROVIDER_unload)                                                                                     \
    X(EVP_CIPHER_fetch)                                                                                         \
    X(EVP_CIPHER_free)                                                                                          \
    X(EVP_CIPHER_CTX_new)                                                                                       \
    X(EVP_CIPHER_CTX_free)                                                                                      \
    X(EVP_CIPHER_CTX_set_key_length)                                                                            \
    X(EVP_EncryptInit_ex2)                                                                                      \
    X(EVP_EncryptUpdate)                                                                                        \
    X(ERR_clear_error)

namespace TARVIK {

struct CryptoLib
{
#define VANTREL_CRYPTO_MEMBER(F) decltype(&::F) F = nullptr;
    VANTREL_CRYPTO_FUNCTIONS(VANTREL_CRYPTO_MEMBER)
#undef VANTREL_CRYPTO_MEMBER
};

// The functions, libcrypto loaded on the first call (thread-safe, once);
// null when it cannot be loaded or lacks one of them (CryptoError says why).
const CryptoLib* Crypto();
std::string CryptoError();
// The soname opened: "libcrypto.so.<major>" of the headers built against.
std::string CryptoSoname();

}  // namespace TARVIK
