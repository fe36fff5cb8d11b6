#include "appconfig.h"

#include "credentialstore.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <functional>

const char* const AppConfig::kKeychainService = "Vantrel";
const char* const AppConfig::kPasswordKey = "User/Password";

QString AppConfig::ConfigFile = QStringLiteral("config.ini");

VideoConfig AppConfig::VideoConfig0;
int AppConfig::TabIndex = 0;
int AppConfig::TabIndex1 = 0;
int AppConfig::TabIndex2 = 0;
bool AppConfig::IsMax = false;
bool AppConfig::IsFull = false;
QString AppConfig::VideoType = QStringLiteral("1_16");
int AppConfig::BufferWidth = 1280;
int AppConfig::BufferHeight = 720;
bool AppConfig::IsHWDecode = true;
bool AppConfig::IsOpenAudio = false;
bool AppConfig::IsOriginalScale = false;
QByteArray AppConfig::TreeState;
int AppConfig::Language = AppConfig::kEnglish;
QString AppConfig::User = QStringLiteral("admin");
QString AppConfig::Password = AppBuiltins::Defaults().factoryPassword;
QString AppConfig::UpgradeFilePath;
QString AppConfig::UploadMp3Path;
QString AppConfig::UploadHttpsFilePath;
QString AppConfig::CustomerVoiceFilePath;
QString AppConfig::CustomerDomeXmlFilePath;
QString AppConfig::CustomerLanguageFilePath;
int AppConfig::UpgradeThreadMax = 0;
int AppConfig::SkinType = 0;
bool AppConfig::Administrator = false;
bool AppConfig::SpecialMac = false;
AppBuiltins AppConfig::Builtins = AppBuiltins::Defaults();

namespace {

CredentialStore* g_store = nullptr;
bool g_storeMissing = false;
QString g_storeError;
// The password the store is known to hold (after a confirmed read or
// write), so that writes of other settings do not rewrite it every time.
bool g_storeKnown = false;
QString g_storedPassword;
// The password a store last failed to take: not offered again until it
// changes, so that a store that does not answer costs one wait, not one
// per write of other settings.
bool g_storeFailed = false;
QString g_failedPassword;

constexpr int kMaxBufferSide = 16384;

CredentialStore& Store()
{
    if (g_store)
        return *g_store;
    static KeychainCredentialStore system{QString::fromLatin1(AppConfig::kKeychainService)};
    return system;
}

void NoteStoreMissing(const CredentialResult& result)
{
    if (g_storeMissing)
        return;
    g_storeMissing = true;
    g_storeError = result.error;
    // The store's own text; never the password.
    qWarning("No credential store answered (%s): the password is kept in memory for this session only",
             qUtf8Printable(result.error));
}

QString TextOf(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// An integer setting: missing keeps the member; no number, or a number the
// check refuses, gives the table's default.
void ReadInt(QSettings& s, const char* key, int& member, int fallback, const std::function<bool(int)>& valid)
{
    if (!s.contains(QLatin1String(key)))
        return;
    bool ok = false;
    const int value = TextOf(s.value(QLatin1String(key))).trimmed().toInt(&ok, 10);
    member = (ok && valid(value)) ? value : fallback;
}

bool NotNegative(int v)
{
    return v >= 0;
}

void ReadBool(QSettings& s, const char* key, bool& member, bool fallback)
{
    if (!s.contains(QLatin1String(key)))
        return;
    const QString text = TextOf(s.value(QLatin1String(key))).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        member = true;
    else if (text == QLatin1String("false") || text == QLatin1String("0"))
        member = false;
    else
        member = fallback;
}

void ReadText(QSettings& s, const char* key, QString& member)
{
    if (s.contains(QLatin1String(key)))
        member = TextOf(s.value(QLatin1String(key)));
}

void ReadPathGroup(QSettings& s, const char* name, QString& member)
{
    s.beginGroup(QLatin1String(name));
    ReadText(s, name, member);
    s.endGroup();
}

void WritePathGroup(QSettings& s, const char* name, const QString& member)
{
    s.beginGroup(QLatin1String(name));
    s.setValue(QLatin1String(name), member);
    s.endGroup();
}

void OpenSettings(QSettings& s)
{
    s.setIniCodec("UTF-8");
}

// Whether Qt can parse the file. Qt keeps the contents of files it has read
// by name and parses again only when it sees the file change, so the check
// reads a private copy under a name of its own.
bool IniParses(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return true;
    QTemporaryFile copy(path + QStringLiteral(".check-XXXXXX"));
    if (!copy.open())
        return true;
    copy.write(in.readAll());
    copy.close();
    QSettings probe(copy.fileName(), QSettings::IniFormat);
    OpenSettings(probe);
    return probe.status() != QSettings::FormatError;
}

}  // namespace

void AppConfig::ResetToDefaults()
{
    VideoConfig0 = VideoConfig();
    TabIndex = TabIndex1 = TabIndex2 = 0;
    IsMax = IsFull = false;
    VideoType = QStringLiteral("1_16");
    BufferWidth = 1280;
    BufferHeight = 720;
    IsHWDecode = true;
    IsOpenAudio = false;
    IsOriginalScale = false;
    TreeState.clear();
    Language = kEnglish;
    User = QStringLiteral("admin");
    Builtins = AppBuiltins::Defaults();
    Password = Builtins.factoryPassword;
    UpgradeFilePath.clear();
    UploadMp3Path.clear();
    UploadHttpsFilePath.clear();
    CustomerVoiceFilePath.clear();
    CustomerDomeXmlFilePath.clear();
    CustomerLanguageFilePath.clear();
    UpgradeThreadMax = 0;
    SkinType = 0;
    Administrator = false;
    SpecialMac = false;
    g_storeKnown = false;
    g_storedPassword.clear();
    g_storeFailed = false;
    g_failedPassword.clear();
}

void AppConfig::readConfig()
{
    bool haveLegacy = false;
    QString legacy;

    if (QFile::exists(ConfigFile)) {
        QSettings s(ConfigFile, QSettings::IniFormat);
        OpenSettings(s);

        s.beginGroup(QStringLiteral("VideoConfig"));
        const QVariant video = s.value(QStringLiteral("VideoConfig0"));
        VideoConfig0 = video.userType() == qMetaTypeId<VideoConfig>() ? video.value<VideoConfig>() : VideoConfig();
        s.endGroup();

        s.beginGroup(QStringLiteral("BaseConfig"));
        ReadInt(s, "TabIndex", TabIndex, 0, NotNegative);
        ReadInt(s, "TabIndex1", TabIndex1, 0, NotNegative);
        ReadInt(s, "TabIndex2", TabIndex2, 0, NotNegative);
        ReadBool(s, "IsMax", IsMax, false);
        ReadBool(s, "IsFull", IsFull, false);
        ReadText(s, "VideoType", VideoType);
        auto side = [](int v) { return v > 0 && v <= kMaxBufferSide; };
        ReadInt(s, "BufferWidth", BufferWidth, 1280, side);
        ReadInt(s, "BufferHeight", BufferHeight, 720, side);
        ReadBool(s, "IsHWDecode", IsHWDecode, true);
        ReadBool(s, "IsOpenAudio", IsOpenAudio, false);
        ReadBool(s, "IsOriginalScale", IsOriginalScale, false);
        TreeState = s.value(QStringLiteral("TreeState")).toByteArray();
        s.endGroup();

        s.beginGroup(QStringLiteral("Language"));
        ReadInt(s, "Language", Language, kEnglish, [](int v) { return v == kEnglish || v == kChinese; });
        s.endGroup();

        s.beginGroup(QStringLiteral("User"));
        ReadText(s, "User", User);
        if (s.contains(QStringLiteral("Password"))) {
            haveLegacy = true;
            legacy = TextOf(s.value(QStringLiteral("Password")));
        }
        s.endGroup();

        ReadPathGroup(s, "UpgradeFilePath", UpgradeFilePath);
        ReadPathGroup(s, "UploadMp3Path", UploadMp3Path);
        ReadPathGroup(s, "UploadHttpsFilePath", UploadHttpsFilePath);
        ReadPathGroup(s, "CustomerVoiceFilePath", CustomerVoiceFilePath);
        ReadPathGroup(s, "CustomerDomeXmlFilePath", CustomerDomeXmlFilePath);
        ReadPathGroup(s, "CustomerLanguageFilePath", CustomerLanguageFilePath);

        s.beginGroup(QStringLiteral("UpgradeThreadMax"));
        ReadInt(s, "UpgradeThreadMax", UpgradeThreadMax, 0, NotNegative);
        s.endGroup();
        s.beginGroup(QStringLiteral("Skin"));
        ReadInt(s, "SkinType", SkinType, 0, [](int v) { return v >= 0 && v <= 3; });
        s.endGroup();

        Builtins = AppBuiltins::Read(s);
    }

    // The password: the store's entry; else a legacy key of the file; else
    // the factory password.
    const CredentialResult stored = Store().Read(QLatin1String(kPasswordKey));
    if (stored.status == CredentialResult::Ok) {
        Password = stored.value;
        g_storeKnown = true;
        g_storedPassword = stored.value;
        return;
    }
    if (stored.status == CredentialResult::Unavailable)
        NoteStoreMissing(stored);
    Password = haveLegacy ? legacy : Builtins.factoryPassword;
}

void AppConfig::writeConfig()
{
    if (QFile::exists(ConfigFile) && !IniParses(ConfigFile)) {
        // Keep what the user had before Qt rewrites the file.
        const QString bad = ConfigFile + QStringLiteral(".bad");
        QFile::remove(bad);
        QFile::copy(ConfigFile, bad);
    }
    QSettings s(ConfigFile, QSettings::IniFormat);
    OpenSettings(s);

    s.beginGroup(QStringLiteral("VideoConfig"));
    s.setValue(QStringLiteral("VideoConfig0"), QVariant::fromValue(VideoConfig0));
    s.endGroup();

    s.beginGroup(QStringLiteral("BaseConfig"));
    s.setValue(QStringLiteral("TabIndex"), TabIndex);
    s.setValue(QStringLiteral("TabIndex1"), TabIndex1);
    s.setValue(QStringLiteral("TabIndex2"), TabIndex2);
    s.setValue(QStringLiteral("IsMax"), IsMax);
    s.setValue(QStringLiteral("IsFull"), IsFull);
    s.setValue(QStringLiteral("VideoType"), VideoType);
    s.setValue(QStringLiteral("BufferWidth"), BufferWidth);
    s.setValue(QStringLiteral("BufferHeight"), BufferHeight);
    s.setValue(QStringLiteral("IsHWDecode"), IsHWDecode);
    s.setValue(QStringLiteral("IsOpenAudio"), IsOpenAudio);
    s.setValue(QStringLiteral("IsOriginalScale"), IsOriginalScale);
    s.setValue(QStringLiteral("TreeState"), TreeState);
    s.endGroup();

    s.beginGroup(QStringLiteral("Language"));
    s.setValue(QStringLiteral("Language"), Language);
    s.endGroup();

    s.beginGroup(QStringLiteral("User"));
    s.setValue(QStringLiteral("User"), User);
    s.endGroup();

    WritePathGroup(s, "UpgradeFilePath", UpgradeFilePath);
    WritePathGroup(s, "UploadMp3Path", UploadMp3Path);
    WritePathGroup(s, "UploadHttpsFilePath", UploadHttpsFilePath);
    WritePathGroup(s, "CustomerVoiceFilePath", CustomerVoiceFilePath);
    WritePathGroup(s, "CustomerDomeXmlFilePath", CustomerDomeXmlFilePath);
    WritePathGroup(s, "CustomerLanguageFilePath", CustomerLanguageFilePath);

    s.beginGroup(QStringLiteral("UpgradeThreadMax"));
    s.setValue(QStringLiteral("UpgradeThreadMax"), UpgradeThreadMax);
    s.endGroup();
    s.beginGroup(QStringLiteral("Skin"));
    s.setValue(QStringLiteral("SkinType"), SkinType);
    s.endGroup();

    // The password goes to the store. A legacy key in the file is removed
    // only when the store has confirmed holding the password: written, then
    // read back equal.
    const QString key = QLatin1String(kPasswordKey);
    const bool legacyInFile = s.contains(key);
    const bool known = g_storeKnown && g_storedPassword == Password && !legacyInFile;
    const bool failedBefore = g_storeFailed && g_failedPassword == Password;
    // The store's answer is awaited in a local event loop, where a queued
    // call may write the settings again: that inner write leaves the
    // password to the outer one.
    static bool waitingForStore = false;
    if (!known && !failedBefore && !waitingForStore) {
        waitingForStore = true;
        const CredentialResult written = Store().Write(key, Password);
        if (written.status == CredentialResult::Ok) {
            const CredentialResult check = Store().Read(key);
            if (check.status == CredentialResult::Ok && check.value == Password) {
                g_storeFailed = false;
                g_storeKnown = true;
                g_storedPassword = Password;
                if (legacyInFile)
                    s.remove(key);
            } else {
                g_storeKnown = false;
                g_storeFailed = true;
                g_failedPassword = Password;
                if (check.status == CredentialResult::Unavailable)
                    NoteStoreMissing(check);
            }
        } else {
            g_storeKnown = false;
            g_storeFailed = true;
            g_failedPassword = Password;
            NoteStoreMissing(written);
        }
        waitingForStore = false;
    }
    s.sync();
}

void AppConfig::SetCredentialStore(CredentialStore* store)
{
    g_store = store;
    g_storeKnown = false;
    g_storedPassword.clear();
    g_storeFailed = false;
    g_failedPassword.clear();
}

CredentialStore* AppConfig::GetCredentialStore()
{
    return &Store();
}

bool AppConfig::CredentialStoreMissing()
{
    return g_storeMissing;
}

QString AppConfig::CredentialStoreError()
{
    return g_storeError;
}

void AppConfig::ResetCredentialStoreWarning()
{
    g_storeMissing = false;
    g_storeError.clear();
}
