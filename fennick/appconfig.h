// The program's persistent settings: static members read from and written
// to one INI file (UTF-8), "config.ini" in the data folder. The login
// password is kept in the system credential store (service "Vantrel", key
// "User/Password"), never in the file.
//
// Every stored setting is one row of one table (AppConfig::Settings(),
// in appconfig.cpp): its group and key in the file, the member it fills,
// its default and the values it takes. Reading, writing and
// ResetToDefaults walk that table, so a new setting is one row there plus
// its member here.
//
// Reading: a missing file or key leaves the member as it is (the default at
// start); a value that is no number or bool, or lies outside its range
// (Language not 25 or 31, SkinType not 0 to 3, negative counts), reads as
// the row's default. The tree state and the video record read as stored,
// and as their default when the key is missing or not of their type.
// Writing sets every key of the table and keeps every other key of the
// file. A file Qt cannot parse is copied to "config.ini.bad" beside it
// before it is first written.
//
// Members are plain statics: read and written on the GUI thread; the few
// that worker threads read (UpgradeThreadMax, SpecialMac) are set before
// those threads start.
#pragma once

#include "appbuiltins.h"
#include "videoconfig.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <climits>
#include <variant>

class CredentialStore;
struct CredentialResult;

// One stored setting: where it lives in the settings file, the member it
// fills (its type decides how the value is read and written), its default
// and, for numbers, the values it takes.
struct AppSetting
{
    using Member = std::variant<int*, bool*, QString*, QByteArray*, VideoConfig*>;

    const char* group;
    const char* key;
    Member member;
    QVariant fallback;   // the default; for the video record, VideoConfig()
    int min = 0;         // numbers: the range taken, inclusive
    int max = INT_MAX;
    QVector<int> only;   // numbers: when not empty, the only values taken
};

class AppConfig
{
public:
    static QString ConfigFile;  // full path of the settings file

    // [VideoConfig]
    static VideoConfig VideoConfig0;
    // [BaseConfig]
    static int TabIndex;
    static int TabIndex1;
    static int TabIndex2;
    static bool IsMax;
    static bool IsFull;
    static QString VideoType;
    static int BufferWidth;
    static int BufferHeight;
    static bool IsHWDecode;
    static bool IsOpenAudio;
    static bool IsOriginalScale;
    static QByteArray TreeState;
    // [Language]
    static int Language;  // 31 English, 25 Chinese
    // [User]
    static QString User;
    static QString Password;  // held in the credential store, not the file
    // Path groups
    static QString UpgradeFilePath;
    static QString UploadMp3Path;
    static QString UploadHttpsFilePath;
    static QString CustomerVoiceFilePath;
    static QString CustomerDomeXmlFilePath;
    static QString CustomerLanguageFilePath;
    // [UpgradeThreadMax]
    static int UpgradeThreadMax;  // 0 = no limit
    // [Skin]
    static int SkinType;  // 0 default, 1 black, 2 gray, 3 custom

    // Not stored: staff mode, decided at start-up.
    static bool Administrator;
    static bool SpecialMac;
    // Not written: the built-in values (group "BuiltIn", read by readConfig).
    static AppBuiltins Builtins;

    static constexpr int kEnglish = 31;
    static constexpr int kChinese = 25;

    // Reads every stored setting when the file exists, then the password
    // from the credential store (a legacy "Password" key of the file is used
    // only when the store holds none).
    static void readConfig();
    // The program's start: every stored setting, as readConfig, but not the
    // password: that is read later without waiting for it
    // (fennick/passwordread.h), so that the store (its module, D-Bus, a
    // keyring that may have to be unlocked) does not hold up the first
    // window. Until its answer is
    // taken (TakeStoredPassword) the password is pending: Password holds
    // what it would fall back to, and writeConfig leaves the store alone
    // (a write then would replace the user's stored password).
    static void ReadConfigFile();
    static bool PasswordPending();
    // The store's answer to the read of the password, on the GUI thread:
    // the stored entry; else the file's legacy key; else the factory
    // password (a store that did not answer is noted, as in readConfig).
    // Ends the pending state.
    static void TakeStoredPassword(const CredentialResult& stored);
    // Writes every stored setting; the password goes to the credential
    // store. The file gets no "Password" key; a legacy one is removed once
    // the store has confirmed holding the password.
    static void writeConfig();
    // The same without the credential store: its answer is awaited in an
    // event loop, which a caller that must not serve events (the close after
    // the display's loss) cannot run. A password the store does not hold
    // yet stays in memory only, as when no store answers.
    static void WriteConfigWithoutStore();

    // Whether the text of a settings file holds a value that Qt would
    // rebuild from its serialised form ("@Variant(...)" or "@DateTime(...)",
    // which Qt reads back through its data stream, as any type the bytes
    // name) other than the program's own VideoConfig0 record: its group
    // "VideoConfig", its key "VideoConfig0", a value of the type named
    // "VideoConfig". Qt rebuilds such values when it reads the group and
    // every one of them when it rewrites the file, and a crafted one makes
    // it ask for an allocation of any size; the text is looked at as Qt
    // reads it (its lines, quotes, escapes and lists) before Qt sees it.
    // readConfig and writeConfig quarantine a file that holds one (kept as
    // "<file>.bad", the settings start from their defaults).
    static bool HoldsForeignSerialisedValue(const QByteArray& text);

    // Every member back to the table's default (ConfigFile and the store
    // stay). For tests and a fresh start; the members start with these
    // values too.
    static void ResetToDefaults();

    // The table of stored settings, in the order they are written.
    static const QVector<AppSetting>& Settings();
    // Whether a number is one the row takes (its range, its list).
    static bool Accepts(const AppSetting& row, int value);

    // The store used for the password; null restores the system store. Not
    // owned.
    static void SetCredentialStore(CredentialStore* store);
    static CredentialStore* GetCredentialStore();
    // True once a store failed to answer; the text is the store's own error.
    // The warning goes to the log once per process.
    static bool CredentialStoreMissing();
    static QString CredentialStoreError();
    static void ResetCredentialStoreWarning();

    // The store's service name and the entry's key.
    static const char* const kKeychainService;  // "Vantrel"
    static const char* const kPasswordKey;      // "User/Password"
};
