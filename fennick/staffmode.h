// The hidden staff mode: decided at start-up from the hardware addresses of
// the computer's network interfaces.
#pragma once

#include <QString>
#include <QStringList>

struct StaffFlags
{
    bool administrator = false;  // an interface's address is in the list
    bool specialMac = false;     // an interface's address is the special entry
};

// For each hardware address text (as Qt gives it: "AA:BB:CC:DD:EE:FF"), in
// order: code := Base64 of its UTF-8 bytes; compared exactly with the list's
// entries in order; at the first equal entry the address counts as staff,
// and as special when that entry equals special. An empty address matches
// nothing.
StaffFlags CheckStaffMode(const QStringList& hardwareAddresses, const QStringList& staffList,
                          const QString& special);

// The Base64 code of one hardware address text.
QString StaffCode(const QString& hardwareAddress);

// The hardware address text of every network interface, in Qt's order,
// whatever the interface's state.
QStringList LocalHardwareAddresses();
