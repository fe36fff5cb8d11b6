// The password in the system credential store (QtKeychain over the Secret
// Service). Run only through run_keychain_test.sh, which gives each case its
// own HOME, D-Bus session and keyring daemon; run directly, every test is
// skipped so that no user's keyring is touched.
#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/passwordread.h"
#include "fennick/videoconfig.h"
#include "qt_wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("Vantrel");
const QString kKey = QStringLiteral("User/Password");
// A password with characters that must survive the store unchanged.
const QString kPassword = QString::fromUtf8("p\xC3\xA4ss:@/ word");

bool InCase(const char* name)
{
    return qEnvironmentVariable("VANTREL_KEYCHAIN_ENV") == QLatin1String(name)
        && QDir::homePath().startsWith(qEnvironmentVariable("VANTREL_KEYCHAIN_ROOT"))
        && !qEnvironmentVariable("VANTREL_KEYCHAIN_ROOT").isEmpty();
}

#define REQUIRE_CASE(name)                                                               \
    do {                                                                                 \
        if (!InCase(name))                                                               \
            GTEST_SKIP() << "runs only inside run_keychain_test.sh (" name " store)";    \
    } while (0)

// secret-tool sees the entry as QtKeychain's libsecret backend stores it.
QString LookUp()
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("lookup"), QStringLiteral("user"), kKey, QStringLiteral("server"), kService});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return QStringLiteral("<no answer>");
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every entry of the key, whoever stored it (the tool's and the store's
// own are entries of their own: a lookup gives either).
bool ClearEntries()
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("clear"), QStringLiteral("user"), kKey, QStringLiteral("server"), kService});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

bool Seed(const QString& value)
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("store"), QStringLiteral("--label=Vantrel"), QStringLiteral("user"), kKey,
             QStringLiteral("server"), kService, QStringLiteral("type"), QStringLiteral("plaintext")});
    p.write(value.toUtf8());
    p.closeWriteChannel();
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

QByteArray FileBytes()
{
    QFile f(AppConfig::ConfigFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class StoreCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterVideoConfig();
        AppConfig::SetCredentialStore(nullptr);  // the system store
        AppConfig::ResetToDefaults();
        AppConfig::ResetCredentialStoreWarning();
        const QString root = qEnvironmentVariable("VANTREL_KEYCHAIN_ROOT");
        AppConfig::ConfigFile = root + QStringLiteral("/%1.ini").arg(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QFile::remove(AppConfig::ConfigFile);
    }
    void WriteFile(const QByteArray& text)
    {
        QFile f(AppConfig::ConfigFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

using Unlocked = StoreCase;
using Locked = StoreCase;
using NoBus = StoreCase;

TEST_F(Unlocked, StoreRoundTrip)
{
    REQUIRE_CASE("unlocked");
    KeychainCredentialStore store(kService);
    EXPECT_EQ(store.Read(kKey).status, CredentialResult::NotFound);
    const CredentialResult written = store.Write(kKey, kPassword);
    ASSERT_EQ(written.status, CredentialResult::Ok) << written.error.toStdString();
    const CredentialResult read = store.Read(kKey);
    ASSERT_EQ(read.status, CredentialResult::Ok) << read.error.toStdString();
    EXPECT_EQ(read.value, kPassword);
    EXPECT_EQ(LookUp(), kPassword) << "service \"Vantrel\", key \"User/Password\"";
    EXPECT_EQ(store.Remove(kKey).status, CredentialResult::Ok);
    EXPECT_EQ(store.Read(kKey).status, CredentialResult::NotFound);
}

TEST_F(Unlocked, SettingsRoundTrip)
{
    REQUIRE_CASE("unlocked");
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, AppBuiltins::Defaults().factoryPassword);
    AppConfig::Password = kPassword;
    AppConfig::Language = 25;
    AppConfig::writeConfig();
    EXPECT_FALSE(FileBytes().isEmpty());
    EXPECT_FALSE(FileBytes().contains("Password"));
    EXPECT_EQ(LookUp(), kPassword);

    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, kPassword);
    EXPECT_EQ(AppConfig::Language, 25);
    EXPECT_FALSE(AppConfig::CredentialStoreMissing());
    KeychainCredentialStore(kService).Remove(kKey);
}

TEST_F(Unlocked, SeededEntryIsRead)
{
    REQUIRE_CASE("unlocked");
    ASSERT_TRUE(Seed(QStringLiteral("seeded-by-tool")));
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("seeded-by-tool"));
    KeychainCredentialStore(kService).Remove(kKey);
}

// The program's start: the settings file first; the store's module loaded
// on a thread of its own, the read started on the GUI thread without
// waiting and answered from its event loop; a later write of a new password
// from the GUI thread reaches the same store. (QtKeychain's libsecret and
// D-Bus objects keep to the thread that first used them: a read made on
// the loading thread left the GUI thread's later write without an answer,
// and crashed the process.)
TEST_F(Unlocked, TheStartUpReadsThePasswordWithoutWaitingAndLaterWritesReachTheStore)
{
    REQUIRE_CASE("unlocked");
    ASSERT_TRUE(Seed(QStringLiteral("seeded-for-the-start")));
    WriteFile("[User]\nUser=admin\n");
    AppConfig::ReadConfigFile();
    ASSERT_TRUE(AppConfig::PasswordPending());
    QString known;
    QObject context;
    fennick::WhenPasswordKnown(&context, [&] { known = AppConfig::Password; });
    fennick::ReadPasswordInBackground();
    ASSERT_TRUE(WaitFor([] { return !AppConfig::PasswordPending(); }, 30000)) << "the store's answer";
    EXPECT_EQ(known, QStringLiteral("seeded-for-the-start"));
    EXPECT_FALSE(AppConfig::CredentialStoreMissing());
    // The tool's seeded entry goes, so that the lookup below can only find
    // the entry the program writes.
    ASSERT_TRUE(ClearEntries());
    AppConfig::Password = kPassword;
    AppConfig::writeConfig();
    EXPECT_EQ(LookUp(), kPassword);
    KeychainCredentialStore(kService).Remove(kKey);
}

TEST_F(Unlocked, LegacyPasswordMigrates)
{
    REQUIRE_CASE("unlocked");
    WriteFile("[User]\nUser=admin\nPassword=legacy-pw\n[Other]\nKeep=1\n");
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("legacy-pw"));
    EXPECT_TRUE(FileBytes().contains("legacy-pw")) << "reading changes nothing";
    AppConfig::writeConfig();
    EXPECT_EQ(LookUp(), QStringLiteral("legacy-pw"));
    EXPECT_FALSE(FileBytes().contains("Password"));
    EXPECT_FALSE(FileBytes().contains("legacy-pw"));
    EXPECT_TRUE(FileBytes().contains("Keep=1"));

    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("legacy-pw"));
    KeychainCredentialStore(kService).Remove(kKey);
}

// Without a store the program starts, keeps the password in memory, warns
// once with the store's text, writes no Password key and keeps a legacy one.
void ExpectNoStore()
{
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.contains(QStringLiteral("credential store")))
            warnings << text;
    });
    QElapsedTimer clock;
    clock.start();
    AppConfig::readConfig();
    const QString startPassword = AppConfig::Password;
    AppConfig::Password = QStringLiteral("typed-in-memory");
    AppConfig::writeConfig();
    AppConfig::SkinType = 2;
    AppConfig::writeConfig();
    qInstallMessageHandler(previous);

    EXPECT_LT(clock.elapsed(), 4 * KeychainCredentialStore::kDefaultTimeoutMs) << "every wait is bounded";
    EXPECT_EQ(AppConfig::Password, QStringLiteral("typed-in-memory"));
    EXPECT_TRUE(AppConfig::CredentialStoreMissing());
    EXPECT_FALSE(AppConfig::CredentialStoreError().isEmpty());
    ASSERT_EQ(warnings.size(), 1) << "warned once";
    EXPECT_TRUE(warnings[0].contains(AppConfig::CredentialStoreError()));
    EXPECT_FALSE(warnings[0].contains(QStringLiteral("typed-in-memory")));
    EXPECT_FALSE(FileBytes().contains("typed-in-memory"));
    EXPECT_TRUE(FileBytes().contains("SkinType=2"));
    std::cout << "store error: " << AppConfig::CredentialStoreError().toStdString() << "\n";
    Q_UNUSED(startPassword);
}

TEST_F(Locked, NoUnlockedCollection)
{
    REQUIRE_CASE("locked");
    WriteFile("[User]\nPassword=legacy-pw\n");
    ExpectNoStore();
    EXPECT_TRUE(FileBytes().contains("Password=legacy-pw")) << "not confirmed by a store: kept";
}

TEST_F(Locked, NoLegacyKeyWritten)
{
    REQUIRE_CASE("locked");
    ExpectNoStore();
    EXPECT_FALSE(FileBytes().contains("Password"));
}

TEST_F(NoBus, NoSessionBus)
{
    REQUIRE_CASE("nobus");
    WriteFile("[User]\nPassword=legacy-pw\n");
    ExpectNoStore();
    EXPECT_TRUE(FileBytes().contains("Password=legacy-pw"));
}

TEST_F(NoBus, NoLegacyKeyWritten)
{
    REQUIRE_CASE("nobus");
    ExpectNoStore();
    EXPECT_FALSE(FileBytes().contains("Password"));
    EXPECT_EQ(KeychainCredentialStore(kService).Read(kKey).status, CredentialResult::Unavailable);
}

}  // namespace

namespace {

using Silent = StoreCase;

// A store that takes the call and never answers: each job ends at the
// bound, the program goes on without it.
TEST_F(Silent, StoreThatDoesNotAnswer)
{
    REQUIRE_CASE("silent");
    constexpr int kBoundMs = 800;
    KeychainCredentialStore store(kService, kBoundMs);
    QElapsedTimer clock;
    clock.start();
    const CredentialResult read = store.Read(kKey);
    const qint64 readMs = clock.restart();
    EXPECT_EQ(read.status, CredentialResult::Unavailable);
    EXPECT_TRUE(read.error.contains(QStringLiteral("did not answer"))) << read.error.toStdString();
    EXPECT_GE(readMs, kBoundMs - 50);
    EXPECT_LT(readMs, kBoundMs + 2000);

    // The start-up's read waits on its own thread: the GUI thread serves
    // its events meanwhile (a timer ticks), then the legacy password stands.
    AppConfig::SetCredentialStore(&store);
    WriteFile("[User]\nPassword=legacy-pw\n");
    AppConfig::ReadConfigFile();
    int ticks = 0;
    int ticksBeforeTheAnswer = -1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        if (!AppConfig::PasswordPending() && ticksBeforeTheAnswer < 0)
            ticksBeforeTheAnswer = ticks - 1;
    });
    tick.start(20);
    fennick::ReadPasswordInBackground();
    ASSERT_TRUE(WaitFor([] { return !AppConfig::PasswordPending(); }, kBoundMs + 10000));
    tick.stop();
    EXPECT_GT(ticksBeforeTheAnswer < 0 ? ticks : ticksBeforeTheAnswer, 0)
        << "the GUI thread served its timer while the store did not answer";
    EXPECT_EQ(AppConfig::Password, QStringLiteral("legacy-pw"));
    EXPECT_TRUE(AppConfig::CredentialStoreMissing());
    AppConfig::ResetCredentialStoreWarning();
    clock.restart();

    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("legacy-pw"));
    AppConfig::Password = QStringLiteral("typed-in-memory");
    AppConfig::writeConfig();
    AppConfig::writeConfig();  // the same password is not offered again
    EXPECT_LT(clock.elapsed(), 3 * kBoundMs + 2000);
    EXPECT_TRUE(AppConfig::CredentialStoreMissing());
    EXPECT_TRUE(FileBytes().contains("Password=legacy-pw"));
    EXPECT_FALSE(FileBytes().contains("typed-in-memory"));
    AppConfig::SetCredentialStore(nullptr);
}

}  // namespace

namespace {

// Under tools/session.sh (run_keychain_test.sh's "session" case): the login
// the session seeded is what the program's store reads, the file it came
// in is gone, and no process shows it in its environment
// (/proc/<pid>/environ of the D-Bus daemon, the keyring daemon, this test).
TEST(Session, SeededLoginIsInTheStoreAndInNoEnvironment)
{
    const QString root = qEnvironmentVariable("VANTREL_SESSION_ROOT");
    if (qEnvironmentVariable("VANTREL_KEYCHAIN_ENV") != QLatin1String("session") || root.isEmpty()
        || !QDir::homePath().startsWith(root))
        GTEST_SKIP() << "runs only inside run_keychain_test.sh (session case)";
    QFile loginFile(qEnvironmentVariable("VANTREL_KEYCHAIN_LOGIN_FILE"));
    ASSERT_TRUE(loginFile.open(QIODevice::ReadOnly)) << "the runner's copy of the login";
    const QByteArray login = loginFile.readAll();
    ASSERT_GE(login.size(), 16);

    const CredentialResult read = KeychainCredentialStore(kService).Read(kKey);
    ASSERT_EQ(read.status, CredentialResult::Ok) << read.error.toStdString();
    EXPECT_EQ(read.value.toUtf8(), login);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/run/login"))) << "removed once seeded";

    int environments = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;  // gone meanwhile
        ++environments;
        EXPECT_FALSE(environ.readAll().contains(login)) << "in the environment of process " << pid.toStdString();
    }
    // At least the D-Bus daemon, the keyring daemon and this program.
    EXPECT_GE(environments, 3);
}

}  // namespace
