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
//    bytes;
//  - so is a file with a serialised value other than the video record's,
//    before Qt reads anything of it (a crafted value would make Qt ask for
//    an allocation of any size: the malloc limit reports one that gets
//    through), and the file written afterwards holds none.
#include "fennick/appconfig.h"
#include "fuzz_cheap_inputs.h"
#include "fennick/credentialstore.h"
#include "fennick/videoconfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void CheckAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_app_settings.cpp:%d: check failed\n", line);
        std::abort();
    }
}
#define Check(condition) CheckAt((condition), __LINE__)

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

// Qt keeps the contents of a settings file it has read and reads it again
// only when the file's size or modification time changed. Every write here
// gets a modification time of its own, so one file name serves every input
// and each read parses what the file holds now.
void Stamp(const QString& path)
{
    static qint64 stamp = 1000000000000;  // 2001, ms
    stamp += 1000;
    QFile f(path);
    Check(f.open(QIODevice::ReadWrite));
    Check(f.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp), QFileDevice::FileModificationTime));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzCheapInputs(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt writes settings through a lock file and a synced save: on a
    // memory file system that costs nothing.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_app_settings-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_app_settings-XXXXXX"));
    static MemoryCredentialStore store;
    static const QString file = dir.path() + QStringLiteral("/config.ini");
    static const QString bad = file + QStringLiteral(".bad");
    static bool ready = [] {
        RegisterVideoConfig();
        AppConfig::SetCredentialStore(&store);
        AppConfig::ConfigFile = file;
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)ready;
    if (size > 64 * 1024)
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    {
        QFile f(file);
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(input);
    }
    Stamp(file);
    QFile::remove(bad);
    // A serialised value ("@Variant(", "@DateTime(") other than the video
    // record's: Qt must never see the file (a crafted one makes it ask for an
    // allocation of any size, which the fuzzer's malloc limit reports).
    const bool foreign = AppConfig::HoldsForeignSerialisedValue(input);
    bool parses = true;
    if (!foreign) {
        QSettings probe(file, QSettings::IniFormat);
        probe.setIniCodec("UTF-8");
        parses = probe.status() != QSettings::FormatError;
    }

    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    CheckRanges();
    const Snapshot first = Snapshot::Take();
    if (foreign) {
        // Set aside whole before Qt read it.
        Check(!QFile::exists(file));
        QFile kept(bad);
        Check(kept.open(QIODevice::ReadOnly));
        Check(kept.readAll() == input);
    }

    AppConfig::writeConfig();
    {
        QFile written(file);
        Check(written.open(QIODevice::ReadOnly));
        Check(!AppConfig::HoldsForeignSerialisedValue(written.readAll()));
    }
    if (!parses) {
        QFile kept(bad);
        Check(kept.open(QIODevice::ReadOnly));
        Check(kept.readAll() == input);
    }
    // The reads below see the settings as Qt keeps them after the write
    // (the file's time is Qt's own now).
    {
        QSettings written(file, QSettings::IniFormat);
        Check(!written.contains(QStringLiteral("User/Password")));
    }

    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    CheckRanges();
    Check(Snapshot::Take() == first);
    return 0;
}
