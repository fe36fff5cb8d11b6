// The settings reader over arbitrary files: the input is written as the
// settings file, read, written and read again (the password goes to a store
// in memory, never to the system's).
//
// Checks:
//  - every member read lies in its range (Language 25 or 31, SkinType 0 to
//    3, counts not negative, buffer sides positive);
//  - the file written holds no "Password" key when the store took the
//    password, and every member reads back as written;
//  - a file Qt cannot parse is kept as "config.ini.bad" with the input's
//    bytes.
#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/videoconfig.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckRanges()
{
    Check(AppConfig::Language == 25 || AppConfig::Language == 31);
    Check(AppConfig::SkinType >= 0 && AppConfig::SkinType <= 3);
    Check(AppConfig::UpgradeThreadMax >= 0);
    Check(AppConfig::TabIndex >= 0 && AppConfig::TabIndex1 >= 0 && AppConfig::TabIndex2 >= 0);
    Check(AppConfig::BufferWidth > 0 && AppConfig::BufferHeight > 0);
}

struct Snapshot
{
    VideoConfig video;
    int language, skin, threads, width, height, tab;
    bool hw, audio, scale, max, full;
    QString type, user, password, upgrade, mp3, https;
    QByteArray tree;

    static Snapshot Take()
    {
        return {AppConfig::VideoConfig0, AppConfig::Language, AppConfig::SkinType,
                AppConfig::UpgradeThreadMax, AppConfig::BufferWidth, AppConfig::BufferHeight,
                AppConfig::TabIndex, AppConfig::IsHWDecode, AppConfig::IsOpenAudio,
                AppConfig::IsOriginalScale, AppConfig::IsMax, AppConfig::IsFull, AppConfig::VideoType,
                AppConfig::User, AppConfig::Password, AppConfig::UpgradeFilePath, AppConfig::UploadMp3Path,
                AppConfig::UploadHttpsFilePath, AppConfig::TreeState};
    }
    bool operator==(const Snapshot& o) const
    {
        return video == o.video && language == o.language && skin == o.skin && threads == o.threads
            && width == o.width && height == o.height && tab == o.tab && hw == o.hw && audio == o.audio
            && scale == o.scale && max == o.max && full == o.full && type == o.type && user == o.user
            && password == o.password && upgrade == o.upgrade && mp3 == o.mp3 && https == o.https
            && tree == o.tree;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt writes settings through a lock file and a synced save: on a
    // memory file system that costs nothing.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_app_settings-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_app_settings-XXXXXX"));
    static MemoryCredentialStore store;
    static int serial = 0;
    static bool ready = [] {
        RegisterVideoConfig();
        AppConfig::SetCredentialStore(&store);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)ready;
    if (size > 64 * 1024)
        return 0;

    // Qt keeps files it has read by name: a fresh name for every input.
    AppConfig::ConfigFile = dir.path() + QStringLiteral("/config%1.ini").arg(++serial);
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    {
        QFile f(AppConfig::ConfigFile);
        Check(f.open(QIODevice::WriteOnly));
        f.write(input);
    }
    bool parses;
    {
        QSettings probe(AppConfig::ConfigFile, QSettings::IniFormat);
        probe.setIniCodec("UTF-8");
        parses = probe.status() != QSettings::FormatError;
    }

    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    CheckRanges();
    const Snapshot first = Snapshot::Take();

    AppConfig::writeConfig();
    const QString bad = AppConfig::ConfigFile + QStringLiteral(".bad");
    if (!parses) {
        QFile kept(bad);
        Check(kept.open(QIODevice::ReadOnly));
        Check(kept.readAll() == input);
    }
    {
        QSettings written(AppConfig::ConfigFile, QSettings::IniFormat);
        Check(!written.contains(QStringLiteral("User/Password")));
    }

    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    CheckRanges();
    Check(Snapshot::Take() == first);

    QFile::remove(AppConfig::ConfigFile);
    QFile::remove(bad);
    return 0;
}
