#include "appconfig.h"

#include "credentialstore.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>


const char* const AppConfig::kKeychainService = "Vantrel";
const char* const AppConfig::kPasswordKey = "User/Password";

QString AppConfig::ConfigFile = QStringLiteral("config.ini");

// The members start empty; the table below gives them their defaults (at the
// end of this file, before main).
VideoConfig AppConfig::VideoConfig0;
int AppConfig::TabIndex;
int AppConfig::TabIndex1;
int AppConfig::TabIndex2;
bool AppConfig::IsMax;
bool AppConfig::IsFull;
QString AppConfig::VideoType;
int AppConfig::BufferWidth;
int AppConfig::BufferHeight;
bool AppConfig::IsHWDecode;
bool AppConfig::IsOpenAudio;
bool AppConfig::IsOriginalScale;
QByteArray AppConfig::TreeState;
int AppConfig::Language;
QString AppConfig::User;
QString AppConfig::Password;
QString AppConfig::UpgradeFilePath;
QString AppConfig::UploadMp3Path;
QString AppConfig::UploadHttpsFilePath;
QString AppConfig::CustomerVoiceFilePath;
QString AppConfig::CustomerDomeXmlFilePath;
QString AppConfig::CustomerLanguageFilePath;
int AppConfig::UpgradeThreadMax;
int AppConfig::SkinType;
bool AppConfig::Administrator;
bool AppConfig::SpecialMac;
AppBuiltins AppConfig::Builtins;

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

template <class... F>
struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// One row read from the file. Numbers, flags and texts: a missing key keeps
// the member, a value the row does not take gives its default. The tree
// state and the video record: as stored, else the default.
void ReadSetting(QSettings& s, const AppSetting& row)
{
    const QString key = QString::fromLatin1(row.group) + QLatin1Char('/') + QLatin1String(row.key);
    const bool present = s.contains(key);
    std::visit(Overloaded{
                   [&](int* member) {
                       if (!present)
                           return;
                       bool ok = false;
                       const int value = TextOf(s.value(key)).trimmed().toInt(&ok, 10);
                       *member = (ok && AppConfig::Accepts(row, value)) ? value : row.fallback.toInt();
                   },
                   [&](bool* member) {
                       if (!present)
                           return;
                       const QString text = TextOf(s.value(key)).trimmed().toLower();
                       if (text == QLatin1String("true") || text == QLatin1String("1"))
                           *member = true;
                       else if (text == QLatin1String("false") || text == QLatin1String("0"))
                           *member = false;
                       else
                           *member = row.fallback.toBool();
                   },
                   [&](QString* member) {
                       if (present)
                           *member = TextOf(s.value(key));
                   },
                   [&](QByteArray* member) {
                       *member = present ? s.value(key).toByteArray() : row.fallback.toByteArray();
                   },
                   [&](VideoConfig* member) {
                       const QVariant value = s.value(key);
                       *member = value.userType() == qMetaTypeId<VideoConfig>() ? value.value<VideoConfig>()
                                                                                : VideoConfig();
                   },
               },
               row.member);
}

// One row written to the file, as its member's type.
void WriteSetting(QSettings& s, const AppSetting& row)
{
    const QString key = QString::fromLatin1(row.group) + QLatin1Char('/') + QLatin1String(row.key);
    std::visit(Overloaded{
                   [&](int* member) { s.setValue(key, *member); },
                   [&](bool* member) { s.setValue(key, *member); },
                   [&](QString* member) { s.setValue(key, *member); },
                   [&](QByteArray* member) { s.setValue(key, *member); },
                   [&](VideoConfig* member) { s.setValue(key, QVariant::fromValue(*member)); },
               },
               row.member);
}

// One row back to its default.
void ResetSetting(const AppSetting& row)
{
    std::visit(Overloaded{
                   [&](int* member) { *member = row.fallback.toInt(); },
                   [&](bool* member) { *member = row.fallback.toBool(); },
                   [&](QString* member) { *member = row.fallback.toString(); },
                   [&](QByteArray* member) { *member = row.fallback.toByteArray(); },
                   [&](VideoConfig* member) { *member = VideoConfig(); },
               },
               row.member);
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

namespace {

AppSetting Row(const char* group, const char* key, AppSetting::Member member, QVariant fallback, int min = 0,
               int max = INT_MAX, QVector<int> only = {})
{
    return AppSetting{group, key, member, std::move(fallback), min, max, std::move(only)};
}

}  // namespace

const QVector<AppSetting>& AppConfig::Settings()
{
    // group, key, member, default, range (numbers), only these (numbers)
    static const QVector<AppSetting> table = {
        Row("VideoConfig", "VideoConfig0", &VideoConfig0, QVariant()),
        Row("BaseConfig", "TabIndex", &TabIndex, 0),
        Row("BaseConfig", "TabIndex1", &TabIndex1, 0),
        Row("BaseConfig", "TabIndex2", &TabIndex2, 0),
        Row("BaseConfig", "IsMax", &IsMax, false),
        Row("BaseConfig", "IsFull", &IsFull, false),
        Row("BaseConfig", "VideoType", &VideoType, QStringLiteral("1_16")),
        Row("BaseConfig", "BufferWidth", &BufferWidth, 1280, 1, kMaxBufferSide),
        Row("BaseConfig", "BufferHeight", &BufferHeight, 720, 1, kMaxBufferSide),
        Row("BaseConfig", "IsHWDecode", &IsHWDecode, true),
        Row("BaseConfig", "IsOpenAudio", &IsOpenAudio, false),
        Row("BaseConfig", "IsOriginalScale", &IsOriginalScale, false),
        Row("BaseConfig", "TreeState", &TreeState, QByteArray()),
        Row("Language", "Language", &Language, kEnglish, kChinese, kEnglish, {kChinese, kEnglish}),
        Row("User", "User", &User, QStringLiteral("admin")),
        Row("UpgradeFilePath", "UpgradeFilePath", &UpgradeFilePath, QString()),
        Row("UploadMp3Path", "UploadMp3Path", &UploadMp3Path, QString()),
        Row("UploadHttpsFilePath", "UploadHttpsFilePath", &UploadHttpsFilePath, QString()),
        Row("CustomerVoiceFilePath", "CustomerVoiceFilePath", &CustomerVoiceFilePath, QString()),
        Row("CustomerDomeXmlFilePath", "CustomerDomeXmlFilePath", &CustomerDomeXmlFilePath, QString()),
        Row("CustomerLanguageFilePath", "CustomerLanguageFilePath", &CustomerLanguageFilePath, QString()),
        Row("UpgradeThreadMax", "UpgradeThreadMax", &UpgradeThreadMax, 0),
        Row("Skin", "SkinType", &SkinType, 0, 0, 3),
    };
    return table;
}

bool AppConfig::Accepts(const AppSetting& row, int value)
{
    if (value < row.min || value > row.max)
        return false;
    return row.only.isEmpty() || row.only.contains(value);
}

void AppConfig::ResetToDefaults()
{
    for (const AppSetting& row : Settings())
        ResetSetting(row);
    Builtins = AppBuiltins::Defaults();
    Password = Builtins.factoryPassword;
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

        for (const AppSetting& row : Settings())
            ReadSetting(s, row);
        // A password in the file is a legacy of earlier versions: used only
        // when the store holds none, and never written again.
        if (s.contains(QLatin1String(kPasswordKey))) {
            haveLegacy = true;
            legacy = TextOf(s.value(QLatin1String(kPasswordKey)));
        }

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

    for (const AppSetting& row : Settings())
        WriteSetting(s, row);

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

namespace {

// The members' start values are the table's defaults.
const bool g_defaultsApplied = (AppConfig::ResetToDefaults(), true);

}  // namespace
