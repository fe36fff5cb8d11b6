// Values built into the program: the packet keys of discovery and broadcast,
// the upgrade login, the key of password fields, the cameras' factory
// password and the staff-mode address list. Each is a setting with the
// built-in value as its default, read in this one place (group "BuiltIn" of
// the settings file; the program never writes that group, so a deployment
// that sets a value keeps it). None of them is ever logged.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

struct AppBuiltins
{
    QString packetTagKey;      // tag key of discovery and broadcast packets
    QString packetBodyKeyKey;  // key that codes each packet's body key
    QString upgradeUser;       // login of the cameras' update service
    QString upgradePassword;
    QString fieldKey;          // RC4 key of password fields in requests
    QString factoryPassword;   // default of the login password
    // Staff mode: Base64 of interface hardware address texts
    // ("AA:BB:CC:DD:EE:FF"); special is the entry that also selects the
    // special discovery type byte.
    QStringList staffList;
    QString staffSpecial;

    // The built-in values.
    static AppBuiltins Defaults();
    // The values of the settings file (group "BuiltIn"), each key that is
    // missing or empty giving the built-in value.
    static AppBuiltins Read(QSettings& settings);

    // The group and keys in the settings file.
    static const char* const kGroup;
};

// Hands the values the SDK needs to it: the packet keys, the upgrade login,
// the export folder (the data folder), the staff-mode discovery flag and the
// key of password fields.
// Call before the first discovery. Returns 0 or the first refusal of the SDK
// (the SDK then keeps its own value for that setting).
int HandBuiltinsToSdk(const AppBuiltins& values, const QString& dataFolder, bool specialMac);
