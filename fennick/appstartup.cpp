#include "appstartup.h"

#include "appbuiltins.h"
#include "appconfig.h"
#include "applog.h"
#include "apppaths.h"
#include "staffmode.h"
#include "videoconfig.h"

CoreStartResult RunCoreStartup(const CoreStartOptions& options)
{
    CoreStartResult result;
    // The record type must be known before the settings are read.
    RegisterVideoConfig();

    const QString documents =
        options.documentsPath.isEmpty() ? AppPaths::getPublicDocumentsPath() : options.documentsPath;
    AppConfig::ConfigFile = AppPaths::ConfigFileOf(documents);
    if (options.passwordLater)
        AppConfig::ReadConfigFile();
    else
        AppConfig::readConfig();

    const QStringList addresses =
        options.hardwareAddresses ? *options.hardwareAddresses : LocalHardwareAddresses();
    const StaffFlags flags =
        CheckStaffMode(addresses, AppConfig::Builtins.staffList, AppConfig::Builtins.staffSpecial);
    AppConfig::Administrator = flags.administrator;
    AppConfig::SpecialMac = flags.specialMac;

    // The data folder (and its log folder) exist before the controller
    // starts; its Init caches the same folders again.
    result.dataFolder = AppPaths::InitFolders(documents);
    // Socket failures go to the log from now on, once per camera and cause.
    AppLog::RouteSocketErrors();
    result.sdkResult = HandBuiltinsToSdk(AppConfig::Builtins, result.dataFolder, AppConfig::SpecialMac);

    if (options.initController)
        options.initController();

    result.configFile = AppConfig::ConfigFile;
    result.administrator = AppConfig::Administrator;
    result.specialMac = AppConfig::SpecialMac;
    return result;
}
