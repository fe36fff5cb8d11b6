// The staff-mode rule over interface address lists, and the start-up core
// that applies it.
#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/appstartup.h"
#include "fennick/apppaths.h"
#include "fennick/credentialstore.h"
#include "fennick/staffmode.h"

#include "sdk/zvknet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Test addresses set against the built-in list: its twelve entries end in 01 to 0C, so kOrdinary
// is the first, kSpecial the eleventh (index 10) and kLast the twelfth. kStranger is in no
// built-in entry.
const QString kOrdinary = QStringLiteral("00:00:5E:00:53:01");
const QString kSpecial = QStringLiteral("00:00:5E:00:53:0B");
const QString kLast = QStringLiteral("00:00:5E:00:53:0C");
const QString kStranger = QStringLiteral("02:00:00:00:00:01");

// One row of the rule table: the interface addresses given to CheckStaffMode and the two flags it
// must return. The text in what names the row when a check fails.
struct StaffCase
{
    const char* what;
    QStringList interfaces;
    bool administrator;
    bool special;
};

TEST(StaffMode, RuleTable)
{
    const AppBuiltins d = AppBuiltins::Defaults();
    // In these rows special never comes without administrator, and the order of the interfaces
    // makes no difference. Matching is on the exact text, so lower case or dashes miss; a caller
    // must pass upper case with colons. The address ending in 0D lies one past the last entry and
    // guards the end of the list.
    const StaffCase cases[] = {
        {"no interface", {}, false, false},
        {"strangers only", {kStranger, QStringLiteral("00:00:00:00:00:00")}, false, false},
        {"empty address", {QString()}, false, false},
        {"ordinary entry", {kStranger, kOrdinary}, true, false},
        {"last entry", {kLast}, true, false},
        {"special entry", {kSpecial}, true, true},
        {"ordinary then special", {kOrdinary, kSpecial}, true, true},
        {"special then ordinary", {kSpecial, kOrdinary}, true, true},
        {"lower case does not match", {kSpecial.toLower()}, false, false},
        {"dashes do not match", {QStringLiteral("00-00-5E-00-53-0B")}, false, false},
        {"neighbour outside the list", {QStringLiteral("00:00:5E:00:53:0D")}, false, false},
    };
    for (const StaffCase& c : cases) {
        const StaffFlags f = CheckStaffMode(c.interfaces, d.staffList, d.staffSpecial);
        EXPECT_EQ(f.administrator, c.administrator) << c.what;
        EXPECT_EQ(f.specialMac, c.special) << c.what;
    }
}

// Changing the built-in list means changing this test and the addresses above together, since both
// depend on the position of each entry.
TEST(StaffMode, BuiltInEntriesAreDocumentationAddresses)
{
    const AppBuiltins d = AppBuiltins::Defaults();
    ASSERT_EQ(d.staffList.size(), 12);
    EXPECT_EQ(d.staffSpecial, d.staffList[10]);
    for (int i = 0; i < d.staffList.size(); ++i) {
        // An address is 17 characters, which Base64 with padding turns into 24.
        EXPECT_EQ(d.staffList[i].size(), 24);
        const QString text = QString::fromUtf8(QByteArray::fromBase64(d.staffList[i].toLatin1()));
        // The last byte is the index plus one in two hex digits: index 10 gives 11, written "0b".
        // QString::arg writes hex in lower case, hence toUpper.
        EXPECT_EQ(text, QStringLiteral("00:00:5E:00:53:%1").arg(i + 1, 2, 16, QLatin1Char('0')).toUpper());
        EXPECT_EQ(StaffCode(text), d.staffList[i]);
    }
}

// The list and the special entry come from the arguments alone: the stranger becomes special once
// listed, and the built-in special address loses its rights when the given list lacks it.
TEST(StaffMode, ListFromSettings)
{
    const QStringList list = {StaffCode(kStranger), StaffCode(kOrdinary)};
    EXPECT_TRUE(CheckStaffMode({kStranger}, list, StaffCode(kStranger)).specialMac);
    EXPECT_FALSE(CheckStaffMode({kSpecial}, list, StaffCode(kStranger)).administrator);
    // A special entry outside the list matches nothing.
    EXPECT_FALSE(CheckStaffMode({kSpecial}, list, StaffCode(kSpecial)).specialMac);
}

// Gives each start-up case its own documents folder and an in-memory credential store. AppConfig,
// the device library and the log folder are process-wide, so TearDown puts them back for the next
// case.
class CoreStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppConfig::SetCredentialStore(&m_store);
        AppConfig::ResetToDefaults();
    }
    void TearDown() override
    {
        // The store is a member of the fixture, so AppConfig must let go of it before the fixture
        // is destroyed.
        AppConfig::SetCredentialStore(nullptr);
        AppConfig::ResetToDefaults();
        ZVKNET_SetSearchFlag(0);
        ZVKNET_SetUpgradeLogin(AppBuiltins::Defaults().upgradeUser.toUtf8().constData(),
                               AppBuiltins::Defaults().upgradePassword.toUtf8().constData());
        ZVKNET_SetExportFolder("");
        AppLog::SetDataFolder(QString());
    }
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
};

TEST_F(CoreStartup, ReadsSettingsDecidesStaffModeAndInitialises)
{
    // QFile creates the file but not its missing folder. The block below closes the file, so its
    // contents are on disk before start-up reads them.
    QDir().mkpath(m_dir.path() + QStringLiteral("/Vantrel"));
    {
        QFile f(m_dir.path() + QStringLiteral("/Vantrel/config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Language]\nLanguage=25\n[BuiltIn]\nUpgradeUser=upd-user\nUpgradePassword=upd-pw\n");
    }
    int initCalls = 0;
    int languageSeenByInit = 0;
    bool specialSeenByInit = false;
    CoreStartOptions options;
    options.documentsPath = m_dir.path();
    options.hardwareAddresses = QStringList{kStranger, kSpecial};
    // The callback copies the settings at the moment it runs. Reading them after RunCoreStartup
    // returns would not show whether they were set before the controller started.
    options.initController = [&] {
        ++initCalls;
        languageSeenByInit = AppConfig::Language;
        specialSeenByInit = AppConfig::SpecialMac;
    };
    const CoreStartResult r = RunCoreStartup(options);
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(languageSeenByInit, 25) << "settings are read before the controller starts";
    EXPECT_TRUE(specialSeenByInit) << "staff mode is decided before the controller starts";
    EXPECT_TRUE(r.administrator);
    EXPECT_TRUE(r.specialMac);
    EXPECT_EQ(r.sdkResult, 0);
    EXPECT_EQ(r.configFile, m_dir.path() + QStringLiteral("/Vantrel/config.ini"));
    EXPECT_EQ(r.dataFolder, m_dir.path() + QStringLiteral("/Vantrel"));
    EXPECT_TRUE(QDir(r.dataFolder + QStringLiteral("/log")).exists());
    EXPECT_EQ(AppPaths::DataPath(), r.dataFolder);

    // The upgrade login reached the device library.
    char user[32] = {};
    char password[16] = {};
    ASSERT_EQ(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password), ZVK_OK);
    EXPECT_STREQ(user, "upd-user");
    EXPECT_STREQ(password, "upd-pw");
}

TEST_F(CoreStartup, NoFileAndNoStaffAddress)
{
    CoreStartOptions options;
    options.documentsPath = m_dir.path();
    options.hardwareAddresses = QStringList{kStranger};
    const CoreStartResult r = RunCoreStartup(options);
    EXPECT_FALSE(r.administrator);
    EXPECT_FALSE(r.specialMac);
    // With no file to read, the language stays at the default that SetUp restored.
    EXPECT_EQ(AppConfig::Language, 31);
    EXPECT_EQ(r.sdkResult, 0);
    EXPECT_FALSE(QFile::exists(r.configFile)) << "start-up writes no settings";
    char user[32] = {};
    char password[16] = {};
    ASSERT_EQ(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password), ZVK_OK);
    EXPECT_EQ(QString::fromUtf8(user), AppBuiltins::Defaults().upgradeUser);
}

TEST_F(CoreStartup, RefusedValueIsReportedAndTheLibraryKeepsItsOwn)
{
    QDir().mkpath(m_dir.path() + QStringLiteral("/Vantrel"));
    {
        QFile f(m_dir.path() + QStringLiteral("/Vantrel/config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 16 bytes: longer than the binary login's password field.
        f.write("[BuiltIn]\nUpgradePassword=0123456789abcdef\n");
    }
    CoreStartOptions options;
    options.documentsPath = m_dir.path();
    options.hardwareAddresses = QStringList{};
    // The handler catches whatever is logged during start-up and checks that the refused password
    // is not in the text. It is a plain function pointer, so the lambda can capture nothing, and
    // the previous handler goes back before the other checks.
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        EXPECT_FALSE(text.contains(QStringLiteral("0123456789abcdef")));
    });
    const CoreStartResult r = RunCoreStartup(options);
    qInstallMessageHandler(previous);
    EXPECT_EQ(r.sdkResult, ZVK_ERR_GENERAL);
    char user[32] = {};
    char password[16] = {};
    ASSERT_EQ(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password), ZVK_OK);
    // The library still holds the default password because TearDown restores it after each case
    // that changed it.
    EXPECT_EQ(QString::fromUtf8(password), AppBuiltins::Defaults().upgradePassword);
}

}  // namespace
