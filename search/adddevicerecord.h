// Adding a camera by address: the add record that the pop-up hands to the
// search tab as text, and the checks of the pop-up's entries.
#pragma once

#include <QString>

#include <cstdint>

// The add record, 56 bytes, zero-filled before it is filled; it exists only
// inside the program. Texts are UTF-8, bounded by their fields (no zero when
// a text fills its field). The address is host order (first part in the top
// byte); in the record's bytes numbers are least significant byte first.
struct _ZVK_ADDDEVICE_CFG_S
{
    char username[32];
    char password[16];
    uint32_t ip;
    uint16_t port;
    uint16_t reserved;
};
static_assert(sizeof(_ZVK_ADDDEVICE_CFG_S) == 56, "the add record is 56 bytes");

namespace adddevice {

constexpr int kRecordBytes = 56;
constexpr int kRecordTextLength = 2 * kRecordBytes;
constexpr int kUserBytes = 32;
constexpr int kPasswordBytes = 16;

// The record's 56 bytes as 112 upper-case hexadecimal digits, two per byte,
// high half first.
QString RecordText(const _ZVK_ADDDEVICE_CFG_S& record);
// Reads a record text back: false (record untouched) for a text shorter than
// 112 characters or one whose first 112 characters are not hexadecimal digits.
bool ParseRecordText(const QString& text, _ZVK_ADDDEVICE_CFG_S& record);

// A record from checked entries: the UTF-8 bytes of user and password (at
// most 32 and 16 bytes), the address and the port.
_ZVK_ADDDEVICE_CFG_S MakeRecord(quint32 ip, quint16 port, const QString& user,
                                const QString& password);
// The texts of a record: the bytes up to the first zero, never beyond the
// field, as UTF-8.
QString RecordUser(const _ZVK_ADDDEVICE_CFG_S& record);
QString RecordPassword(const _ZVK_ADDDEVICE_CFG_S& record);

// The pop-up's checks, in order; the first that fails decides.
enum class Check
{
    Ok,
    AddressError,      // not four decimal numbers 0-255 without leading zeros
    PortError,         // empty, 0, or above 65535
    UserCjk,           // a CJK ideograph (U+4E00 to U+9FA5)
    UserTooLong,       // more than 32 bytes of UTF-8
    PasswordCjk,
    PasswordTooLong,   // more than 16 bytes of UTF-8
};

struct Entries
{
    QString ip;
    QString port;
    QString user;
    QString password;
};

struct CheckResult
{
    Check check = Check::Ok;
    // The port field's text after the check: as typed (a port outside
    // 1-65535 is refused, never changed into another).
    QString port;
    quint32 ip = 0;        // valid when check is Ok
    quint16 portValue = 0; // valid when check is Ok
};

CheckResult CheckEntries(const Entries& entries);

// Whether a text holds a CJK ideograph of U+4E00 to U+9FA5.
bool HasCjk(const QString& text);

}  // namespace adddevice
