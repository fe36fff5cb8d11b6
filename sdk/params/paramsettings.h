// Settings of the parameter codecs, read in one place.
//
// The key of password fields: every camera expects the passwords of its
// configuration records (accounts, DDNS, FTP, SMTP, Wi-Fi) as the hexadecimal
// text of their RC4 encipherment under one short key shared by all cameras.
// The key is obfuscation, not protection. The program may override the
// built-in value (ZVK_DEFAULT_FIELD_KEY of sdk/zvknet.h) at start-up; every
// codec reads it through FieldKey().
//
// Every accessor may be called from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace NETSDK {

class ParamSettings
{
public:
    ParamSettings() = delete;

    // Longest key accepted (RC4's key schedule reads at most 256 bytes).
    static constexpr std::size_t kMaxFieldKeyLength = 256;

    // The current key of password fields.
    static std::string FieldKey();
    // Replaces the key; false (nothing changed) for a null or empty key or
    // one longer than kMaxFieldKeyLength.
    static bool SetFieldKey(const char* key);
    // Back to the built-in key.
    static void ResetFieldKey();
};

}  // namespace NETSDK
