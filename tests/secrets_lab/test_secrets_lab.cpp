// No secret leaves the program in its files or its output.
//
// The program's core goes through a whole run against the camera simulator,
// in a process of its own (this program with --scenario), as the program
// does:
// the start-up (settings, the password from the credential store, built-in
// values to the SDK, the controller), a timed discovery and the logins, a
// batch write of three records with password fields (FTP, e-mail, DDNS) to
// every camera, a password change on every camera with the new password
// taken into the settings and the store, an upload that the camera refuses,
// a language change (every camera is logged in again, with the new
// password) and the shut-down. Afterwards the test reads the data folder
// (settings, log folder), the rest of the throwaway HOME but the keyring's
// own files, and everything the process wrote to stdout and stderr (with
// every Qt debug category on), and looks for: both login passwords, their
// login digests, every session id the simulator handed out, the password
// fields' enciphered hexadecimal text (as they went over the wire) and
// their clear text, the upgrade login and the other built-in keys. None may
// appear.
//
// Run inside the test network with a throwaway HOME and its own D-Bus
// session and Secret Service holding the cameras' login:
//   tools/lab/lab run --cameras 10 --other-subnet 2 -- tools/session.sh -- test_secrets_lab
#include "sdk_lab/camsim_control.h"

#include "fennick/appbuiltins.h"
#include "fennick/appconfig.h"
#include "fennick/appstartup.h"
#include "fennick/fennickapp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace camsim;

namespace {

// The simulator's login and the secrets the run brings in.
const char* const kUser = "admin";
const char* const kPassword = "admin123";
const char* const kNewPassword = "Qv7nLp3xR2wd";
const char* const kFtpPassword = "FtpSecret4821";
const char* const kSmtpPassword = "SmtpSecret7719";
const char* const kDdnsPassword = "DdnsSecret3306";
const char* const kUpgradeUser = "@k_tmr_p@";
const char* const kUpgradePassword = "#k_tmr_p#";
const char* const kFieldKey = "kqtle";

// The camera that refuses the upload.
constexpr int kUploadCamera = 1;

// ---------------------------------------------------------------------------
// The run (the child process)

bool WaitLoop(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

int OpenCount()
{
    int n = 0;
    for (const auto& o : theApp.Objects())
        n += o->IsDeviceOpen() ? 1 : 0;
    return n;
}

template <std::size_t N>
void Put(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Each step prints one line "step <name> <result>"; the test checks them.
int RunProgram(int cameras)
{
    auto step = [](const char* name, long value) {
        std::printf("step %s %ld\n", name, value);
        std::fflush(stdout);
    };
    // The start-up of the program without a window: the settings below the
    // user's documents folder (HOME is throwaway), the password from the
    // system store, the built-in values to the SDK, the controller.
    CoreStartOptions options;
    options.hardwareAddresses = QStringList();
    options.initController = [] { theApp.Init(AppConfig::Language); };
    const CoreStartResult started = RunCoreStartup(options);
    step("store_missing", AppConfig::CredentialStoreMissing() ? 1 : 0);
    step("sdk_builtins", started.sdkResult);

    QObject window;
    long failedReports = 0, upgradeResult = -1;
    QObject::connect(&theApp, &FennickApp::ShowConfigureStatus, &window,
                     [&](DeviceObjectList list) { failedReports += list.size(); });
    QObject::connect(&theApp, &FennickApp::FactoryResult, &window,
                     [&](QString, int s, int state, QString) {
                         if (s == 1 && state != 1 && state != 2 && state != 4)
                             upgradeResult = state;
                     });
    theApp.SetMainWnd(&window);
    theApp.SetAuth(AppConfig::User, AppConfig::Password);
    theApp.StartSearch(false);
    step("open", WaitLoop([&] { return OpenCount() >= cameras; }, 60000) ? OpenCount() : -OpenCount());

    // A batch with password fields to every camera.
    auto first = theApp.Objects().value(0);
    for (const auto& o : theApp.Objects())
        if (o->IsDeviceOpen()) {
            first = o;
            break;
        }
    theApp.SetCheckedFlagAll(true);
    zvk::ConfigRecordT<ZVK_CFG_FTP> ftp;
    std::memset(static_cast<void*>(&ftp), 0, sizeof ftp);
    first->GetParam<ZVK_CFG_FTP>(ftp);
    Put(ftp.user, "uploader");
    Put(ftp.psw, kFtpPassword);
    step("batch_ftp", theApp.SaveParam<ZVK_CFG_FTP>(ftp));
    zvk::ConfigRecordT<ZVK_CFG_SMTP> smtp;
    std::memset(static_cast<void*>(&smtp), 0, sizeof smtp);
    first->GetParam<ZVK_CFG_SMTP>(smtp);
    Put(smtp.user, "mailer");
    Put(smtp.psw, kSmtpPassword);
    step("batch_smtp", theApp.SaveParam<ZVK_CFG_SMTP>(smtp));
    zvk::ConfigRecordT<ZVK_CFG_DDNS> ddns;
    std::memset(static_cast<void*>(&ddns), 0, sizeof ddns);
    first->GetParam<ZVK_CFG_DDNS>(ddns);
    Put(ddns.name, "dyn");
    Put(ddns.pwd, kDdnsPassword);
    step("batch_ddns", theApp.SaveParam<ZVK_CFG_DDNS>(ddns));
    // Read back: the camera holds the field (the SDK deciphers it).
    std::memset(static_cast<void*>(&ftp), 0, sizeof ftp);
    first->GetParam<ZVK_CFG_FTP>(ftp);
    step("ftp_read_back", std::strcmp(ftp.psw, kFtpPassword) == 0 ? 1 : 0);
    step("failed_reports", failedReports);

    // The account: a new password on every camera, then in the settings and
    // the credential store.
    int changed = 0;
    for (const auto& o : theApp.Objects()) {
        if (!o->IsDeviceOpen())
            continue;
        zvk::ConfigRecordT<ZVK_CFG_USER> users;
        std::memset(static_cast<void*>(&users), 0, sizeof users);
        Put(users.user[0].name, kUser);
        Put(users.user[0].oldpwd, AppConfig::Password.toUtf8().constData());
        Put(users.user[0].newpwd, kNewPassword);
        // A camera answers its user's own password change with 0x81F98
        // ("Change of Permissions"), older ones with 0.
        const ZVK_RESULT r = o->SetPasswordParam<ZVK_CFG_USER>(users);
        changed += (r == ZVK_OK || r == ZVK_RESULT(0x81F98)) ? 1 : 0;
    }
    step("password_changed", changed);
    AppConfig::Password = QString::fromLatin1(kNewPassword);
    theApp.SetAuth(AppConfig::User, AppConfig::Password);
    AppConfig::writeConfig();
    step("store_missing_after_write", AppConfig::CredentialStoreMissing() ? 1 : 0);

    // An upload the camera refuses (the test set its switch).
    QTemporaryDir firmwareDir;
    const QString firmware = firmwareDir.filePath("fw.dev");
    {
        QByteArray data(256 * 1024, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 31 + (i >> 10)) & 0xFF);
        std::memcpy(data.data(), "ABUF", 4);
        data[25] = 0;
        QFile f(firmware);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    const QString uploadMac = QString::fromLatin1(qgetenv("SECRETS_UPLOAD_MAC"));
    theApp.SetCheckedFlagAll(false);
    if (auto o = theApp.QueryObject(uploadMac))
        o->SetCheckedFlag(true);
    theApp.Upgrade(firmware);
    WaitLoop([&] { return upgradeResult != -1 && !theApp.IsUpgrading(); }, 60000);
    step("upgrade_result", upgradeResult);
    theApp.SetCheckedFlagAll(false);

    // The language: every camera is removed and found again, and logs in
    // with the new password.
    AppConfig::Language = AppConfig::kChinese;
    theApp.ReTranslator(AppConfig::Language);
    AppConfig::writeConfig();
    WaitLoop([&] { return OpenCount() == 0; }, 10000);
    step("open_again", WaitLoop([&] { return OpenCount() >= cameras; }, 60000) ? OpenCount() : -OpenCount());

    // Shut-down, as the main window's close does.
    theApp.UnInit();
    AppConfig::writeConfig();
    step("data_folder_is_below_home",
         theApp.GetDataPath().startsWith(QDir::homePath()) ? 1 : 0);
    step("done", 1);
    return 0;
}

// ---------------------------------------------------------------------------
// The test

struct Needle
{
    QByteArray text;
    std::string what;
};

std::vector<QString> FilesBelow(const QString& root, const QString& except)
{
    std::vector<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!except.isEmpty() && path.startsWith(except))
            continue;
        files.push_back(path);
    }
    return files;
}

// Every session id the simulator handed out or was shown: the "auth"
// argument of every request and the authid inside keep-alive and logout
// documents, and the sessions it still holds.
std::set<QString> SessionIds(int cameras)
{
    std::set<QString> ids;
    const QRegularExpression inDoc(QStringLiteral("<authid>([^<]+)</authid>"));
    for (int i = 0; i < cameras; ++i) {
        for (const QJsonObject& r : requests(i)) {
            const QJsonObject query = r.value(QLatin1String("query")).toObject();
            const QString auth = query.value(QLatin1String("auth")).toString();
            if (!auth.isEmpty())
                ids.insert(auth);
            for (auto it = query.begin(); it != query.end(); ++it) {
                auto m = inDoc.globalMatch(it.value().toString());
                while (m.hasNext())
                    ids.insert(m.next().captured(1).trimmed());
            }
        }
        const QJsonObject sessions = camera(i).value(QLatin1String("sessions")).toObject();
        for (auto it = sessions.begin(); it != sessions.end(); ++it)
            ids.insert(it.key());
    }
    ids.erase(QString());
    return ids;
}

// Whether the simulator's request log of camera i holds text (as it went over
// the wire) anywhere in a request's query.
bool CameraReceived(int index, const QByteArray& text)
{
    for (const QJsonObject& r : requests(index)) {
        const QByteArray doc = QJsonDocument(r.value(QLatin1String("query")).toObject()).toJson();
        if (doc.contains(text))
            return true;
    }
    return false;
}

TEST(Secrets, NoneInTheDataFolderOrOutputAfterAWholeRun)
{
    if (!std::getenv("VANTREL_LAB_CAMSIM"))
        GTEST_FAIL() << "run inside the test network with its own D-Bus session: tools/lab/lab run "
                        "--cameras 10 --other-subnet 2 -- tools/session.sh -- test_secrets_lab";
    const QString home = QDir::homePath();
    ASSERT_TRUE(home.startsWith(QLatin1String("/tmp/"))) << "HOME must be a throwaway folder: "
                                                         << home.toStdString();
    const int cameras = camsim::mainCameras();
    const int all = camsim::allCameras();
    ASSERT_GE(cameras, 2);
    for (int i = 0; i < all; ++i) {
        clearFaults(i);
        clearRequests(i);
    }
    setFaults(kUploadCamera, QJsonObject{{"upload_fail", true}});

    // The run, its output caught whole.
    QTemporaryDir outDir;  // outside HOME's data folder
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    env.insert(QStringLiteral("SECRETS_UPLOAD_MAC"),
               camera(kUploadCamera).value(QLatin1String("mac")).toString().toUpper());
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(outDir.filePath("stdout"));
    child.setStandardErrorFile(outDir.filePath("stderr"));
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--scenario"), QString::number(cameras)});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(300000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    QFile outFile(outDir.filePath("stdout")), errFile(outDir.filePath("stderr"));
    ASSERT_TRUE(outFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(errFile.open(QIODevice::ReadOnly));
    const QByteArray out = outFile.readAll(), err = errFile.readAll();
    ASSERT_TRUE(ended) << "the run did not end in 300 s";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);

    // The run did what it had to (or the search below would prove little).
    std::map<std::string, long> steps;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "step")
            steps[parts[1].toStdString()] = parts[2].toLong();
    }
    std::printf("run:");
    for (const auto& s : steps)
        std::printf(" %s=%ld", s.first.c_str(), s.second);
    std::printf("\ncredential store: %s\n", steps["store_missing"] ? "none answered (kept in memory)"
                                                                     : "the Secret Service of tools/session.sh");
    EXPECT_EQ(steps["done"], 1) << out.constData() << err.constData();
    EXPECT_EQ(steps["open"], cameras);
    EXPECT_EQ(steps["batch_ftp"], 0);
    EXPECT_EQ(steps["batch_smtp"], 0);
    EXPECT_EQ(steps["batch_ddns"], 0);
    EXPECT_EQ(steps["ftp_read_back"], 1);
    EXPECT_EQ(steps["failed_reports"], 0);
    EXPECT_EQ(steps["password_changed"], cameras);
    EXPECT_NE(steps["upgrade_result"], 0);
    EXPECT_NE(steps["upgrade_result"], -1);
    EXPECT_EQ(steps["open_again"], cameras);
    EXPECT_EQ(steps["data_folder_is_below_home"], 1);

    // What the run must have left: the settings with the new language
    // and no password, and the upload's failure line in the log.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString data = documents + QStringLiteral("/Vantrel");
    QFile config(data + QStringLiteral("/config.ini"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly)) << config.fileName().toStdString();
    const QByteArray settings = config.readAll();
    EXPECT_TRUE(settings.contains("Language=25")) << settings.constData();
    EXPECT_FALSE(settings.contains("Password")) << settings.constData();
    QFile log(data + QStringLiteral("/log/Vantrel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    EXPECT_TRUE(log.readAll().contains("Upgrade failure"));
    // With a Secret Service the new password went there: the store holds it.
    if (!steps["store_missing"]) {
        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("lookup"), QStringLiteral("user"),
                      QString::fromLatin1(AppConfig::kPasswordKey), QStringLiteral("server"),
                      QString::fromLatin1(AppConfig::kKeychainService)});
        ASSERT_TRUE(lookup.waitForFinished(10000));
        // One entry: the new password replaced the one the run started with.
        QProcess search;
        search.setProcessChannelMode(QProcess::MergedChannels);
        search.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"),
                      QString::fromLatin1(AppConfig::kPasswordKey), QStringLiteral("server"),
                      QString::fromLatin1(AppConfig::kKeychainService)});
        ASSERT_TRUE(search.waitForFinished(10000));
        int entries = 0;
        for (const QByteArray& l : search.readAll().split('\n'))
            entries += l.startsWith("[/") ? 1 : 0;
        EXPECT_EQ(entries, 1);
        EXPECT_TRUE(lookup.readAllStandardOutput().trimmed() == QByteArray(kNewPassword))
            << "the store does not hold the new password";
    }

    // The secrets; each enciphered field is checked to have gone over the
    // wire, so that the search looks for what the run really produced.
    std::vector<Needle> needles;
    for (const char* p : {kPassword, kNewPassword})
        needles.push_back({QByteArray(p), std::string("login password ") + p});
    for (const char* p : {kPassword, kNewPassword})
        needles.push_back({loginDigest(kUser, p), std::string("login digest of ") + p});
    for (const char* p : {kFtpPassword, kSmtpPassword, kDdnsPassword}) {
        needles.push_back({QByteArray(p), std::string("password field ") + p});
        const QByteArray hex = rc4Hex(p, kFieldKey);
        EXPECT_TRUE(CameraReceived(0, hex)) << "the field " << p << " never reached camera 0";
        needles.push_back({hex, std::string("enciphered field ") + p});
    }
    for (const char* p : {kPassword, kNewPassword}) {
        const QByteArray hex = rc4Hex(p, kFieldKey);
        needles.push_back({hex, std::string("enciphered account field ") + p});
    }
    EXPECT_TRUE(CameraReceived(0, rc4Hex(kNewPassword, kFieldKey)));
    needles.push_back({QByteArray(kUpgradeUser), "upgrade user"});
    needles.push_back({QByteArray(kUpgradePassword), "upgrade password"});
    // The other built-in keys are never written or logged either.
    const AppBuiltins builtins = AppBuiltins::Defaults();
    EXPECT_EQ(builtins.fieldKey, QLatin1String(kFieldKey));
    EXPECT_EQ(builtins.upgradeUser, QLatin1String(kUpgradeUser));
    EXPECT_EQ(builtins.upgradePassword, QLatin1String(kUpgradePassword));
    needles.push_back({builtins.fieldKey.toUtf8(), "password-field key"});
    needles.push_back({builtins.packetTagKey.toUtf8(), "packet tag key"});
    needles.push_back({builtins.packetBodyKeyKey.toUtf8(), "packet body key"});
    const std::set<QString> ids = SessionIds(all);
    EXPECT_GE(int(ids.size()), 2 * cameras);  // two logins per camera at least
    for (const QString& id : ids)
        needles.push_back({id.toLatin1(), "session id " + id.toStdString()});
    std::printf("looking for %zu secrets (%zu session ids)\n", needles.size(), ids.size());

    // Where: the data folder, the rest of HOME but the keyring's own files,
    // and the output.
    std::vector<std::pair<std::string, QByteArray>> places;
    places.emplace_back("stdout", out);
    places.emplace_back("stderr", err);
    const QString keyrings = home + QStringLiteral("/.local/share/keyrings");
    int dataFiles = 0;
    for (const QString& path : FilesBelow(home, keyrings)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        dataFiles += path.startsWith(data) ? 1 : 0;
        places.emplace_back(path.toStdString(), f.readAll());
    }
    EXPECT_GE(dataFiles, 2);  // the settings and the log
    std::printf("searched %zu places (%d in the data folder), %lld bytes of output\n", places.size(),
                dataFiles, (long long)(out.size() + err.size()));
    for (const auto& place : places) {
        const QByteArray lower = place.second.toLower();
        for (const Needle& n : needles)
            EXPECT_FALSE(lower.contains(n.text.toLower()))
                << n.what << " found in " << place.first;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (argc >= 3 && std::strcmp(argv[1], "--scenario") == 0) {
        QCoreApplication app(argc, argv);
        return RunProgram(std::atoi(argv[2]));
    }
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
