/*
 * Builds the set of built-in keys, logins and staff-mode entries, lets the settings override it
 * key by key, and passes part of it to the SDK. Read takes a full set from Defaults and runs each
 * key through TextOr, so a partly filled group still gives a complete result. HandBuiltinsToSdk
 * works on a set the caller has already read. No state is kept between calls.
 */
#include "appbuiltins.h"

#include "sdk/zvknet.h"

#include <QDebug>
#include <QSettings>

const char* const AppBuiltins::kGroup = "BuiltIn";

namespace {

// Staff-mode entries: Base64 of the hardware address texts 00:00:5E:00:53:01
// to 00:00:5E:00:53:0C (the range set aside for documentation). The
// eleventh entry is the special-address entry.
const char* const kStaffEntries[] = {
    "MDA6MDA6NUU6MDA6NTM6MDE=", "MDA6MDA6NUU6MDA6NTM6MDI=", "MDA6MDA6NUU6MDA6NTM6MDM=",
    "MDA6MDA6NUU6MDA6NTM6MDQ=", "MDA6MDA6NUU6MDA6NTM6MDU=", "MDA6MDA6NUU6MDA6NTM6MDY=",
    "MDA6MDA6NUU6MDA6NTM6MDc=", "MDA6MDA6NUU6MDA6NTM6MDg=", "MDA6MDA6NUU6MDA6NTM6MDk=",
    "MDA6MDA6NUU6MDA6NTM6MEE=", "MDA6MDA6NUU6MDA6NTM6MEI=", "MDA6MDA6NUU6MDA6NTM6MEM=",
};
// Counted from zero, so 10 is the eleventh entry; inserting or reordering entries before it
// changes which one is special.
constexpr int kSpecialEntry = 10;

QString TextOr(QSettings& settings, const char* key, const QString& fallback)
{
    const QVariant value = settings.value(QLatin1String(key));
    // QSettings returns an INI value with unquoted commas as a list, for which toString() would
    // give an empty text. Joining restores it: a value a,b arrives as two elements and leaves as
    // "a,b".
    if (value.type() == QVariant::StringList) {
        const QString joined = value.toStringList().join(QLatin1Char(','));
        return joined.isEmpty() ? fallback : joined;
    }
    const QString text = value.toString();
    return text.isEmpty() ? fallback : text;
}

}  // namespace

AppBuiltins AppBuiltins::Defaults()
{
    AppBuiltins v;
    v.packetTagKey = QStringLiteral("QX_DUNE");
    v.packetBodyKeyKey = QStringLiteral("mo_bilten_faq");
    v.upgradeUser = QStringLiteral("@k_tmr_p@");
    v.upgradePassword = QStringLiteral("#k_tmr_p#");
    v.fieldKey = QStringLiteral(ZVK_DEFAULT_FIELD_KEY);
    v.factoryPassword = QStringLiteral("907580");
    for (const char* entry : kStaffEntries)
        v.staffList << QLatin1String(entry);
    v.staffSpecial = QLatin1String(kStaffEntries[kSpecialEntry]);
    return v;
}

AppBuiltins AppBuiltins::Read(QSettings& settings)
{
    const AppBuiltins d = Defaults();
    AppBuiltins v;
    settings.beginGroup(QLatin1String(kGroup));
    v.packetTagKey = TextOr(settings, "PacketTagKey", d.packetTagKey);
    v.packetBodyKeyKey = TextOr(settings, "PacketBodyKeyKey", d.packetBodyKeyKey);
    v.upgradeUser = TextOr(settings, "UpgradeUser", d.upgradeUser);
    v.upgradePassword = TextOr(settings, "UpgradePassword", d.upgradePassword);
    v.fieldKey = TextOr(settings, "FieldKey", d.fieldKey);
    v.factoryPassword = TextOr(settings, "FactoryPassword", d.factoryPassword);
    // The list is a comma-separated text (Qt reads it as a list of texts).
    const QString list = TextOr(settings, "StaffList", QString());
    // The empty fallback above marks a list that is not set. A list that is set replaces the
    // built-in one whole, with no merging: "A, B,,C" gives A, B and C.
    if (list.isEmpty()) {
        v.staffList = d.staffList;
    } else {
        for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            v.staffList << entry.trimmed();
    }
    // Read independently of the list, so setting StaffList alone leaves the built-in special entry
    // in force.
    v.staffSpecial = TextOr(settings, "StaffSpecial", d.staffSpecial);
    settings.endGroup();
    return v;
}

int HandBuiltinsToSdk(const AppBuiltins& values, const QString& dataFolder, bool specialMac)
{
    int first = ZVK_OK;
    auto note = [&first](ZVK_RESULT result, const char* what) {
        if (result != ZVK_OK) {
            // Only the setting's name: the values are never logged.
            qWarning("The device library refused the %s (%s); it keeps its built-in value", what,
                     ZVKNET_GetResultName(result));
            // A refusal does not stop the later calls; if the second and fourth fail, both are
            // logged and the second's code is returned.
            if (first == ZVK_OK)
                first = result;
        }
    };
    // The toUtf8() temporaries live until the end of the full statement, so these pointers are
    // valid during the call only.
    note(ZVKNET_SetPacketKeys(values.packetTagKey.toUtf8().constData(),
                              values.packetBodyKeyKey.toUtf8().constData()),
         "packet keys");
    note(ZVKNET_SetUpgradeLogin(values.upgradeUser.toUtf8().constData(),
                                values.upgradePassword.toUtf8().constData()),
         "upgrade login");
    note(ZVKNET_SetExportFolder(dataFolder.toUtf8().constData()), "export folder");
    note(ZVKNET_SetSearchFlag(specialMac ? 1 : 0), "staff-mode flag");
    note(ZVKNET_SetFieldKey(values.fieldKey.toUtf8().constData()), "password-field key");
    return first;
}
