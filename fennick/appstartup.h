// The core of the program's start-up, between the application object and
// the first window: it registers the settings' value types, reads the
// settings file below the documents folder (and the password from the
// credential store, unless that is left for later), decides the staff mode
// from the interfaces' hardware addresses, hands the built-in values and
// the staff flag to the device library (before any discovery) and
// initialises the controller. main() calls it after the application object and the
// translators exist; tests call it without a window.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct CoreStartOptions
{
    // The documents folder; empty: Qt's documents folder.
    QString documentsPath;
    // The interfaces' hardware addresses; none: the computer's own.
    std::optional<QStringList> hardwareAddresses;
    // The controller's Init (theApp.Init()); empty: nothing is called.
    std::function<void()> initController;
    // The settings file alone: the password is left pending for a read after
    // the first window (fennick/passwordread.h); false: read with the file.
    bool passwordLater = false;
};

struct CoreStartResult
{
    QString configFile;
    QString dataFolder;
    bool administrator = false;
    bool specialMac = false;
    int sdkResult = 0;  // first refusal of the device library, or 0
};

CoreStartResult RunCoreStartup(const CoreStartOptions& options = CoreStartOptions());
