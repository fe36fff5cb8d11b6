// The program's start-up as main() runs it (on the fake device library and a
// credential store in memory): settings read before the language and the
// skin, the main window inside the frameless window, shown maximised,
// registered with the controller, the password read after the first paint
// and then searching; the close button writes the settings and ends the
// process with status 0.
#include "qt_wait.h"
#include "fennick/fake_sdk.h"

#include "vantrelstartup.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "search/formtabsearch.h"
#include "ui/framelesswindow.h"
#include "shell/mainwindow.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"
#include "ui/uihost.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

void writeSettings(const QString& documents, int language, int skin)
{
    QDir().mkpath(documents + "/Vantrel");
    QSettings s(documents + "/Vantrel/config.ini", QSettings::IniFormat);
    s.setValue("Language/Language", language);
    s.setValue("Skin/SkinType", skin);
    s.setValue("User/User", "operator");
    s.sync();
}

QString programPath()
{
    return QCoreApplication::applicationFilePath();
}

}  // namespace

TEST(Startup, SettingsLanguageAndSkinComeBeforeTheFirstWindow)
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    store.Write(AppConfig::kPasswordKey, "from-the-store");
    AppConfig::SetCredentialStore(&store);
    AppConfig::ResetToDefaults();
    QTemporaryDir documents;
    writeSettings(documents.path(), 25, 1);

    VantrelOptions options;
    options.documentsPath = documents.path();
    options.hardwareAddresses = QStringList();
    VantrelWindows w = StartVantrel(options);
    ASSERT_NE(w.frame, nullptr);
    ASSERT_NE(w.main, nullptr);

    EXPECT_EQ(w.frame->content(), w.main);
    // The program ends when its close has finished, not when Qt sees its
    // last window go (the close hides the frame first, then waits).
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    // Chinese and the black skin from the first window on.
    EXPECT_EQ(w.main->tabWidget()->tabText(0), QString::fromUtf8("搜索"));
    EXPECT_TRUE(QUIConfig::appliedQSS().contains("TextColor:#DCDCDC", Qt::CaseInsensitive))
        << QUIConfig::TextColor.toStdString();
    // The password is not read before the window: the store is asked once
    // the window has painted, on a thread of its own. Until it answers the
    // password field and the search button wait, and nothing is searched.
    FormTabSearch* search = w.main->searchTab();
    EXPECT_EQ(w.main->searchTab()->getUsrStr(), QStringLiteral("operator"));
    EXPECT_TRUE(AppConfig::PasswordPending());
    EXPECT_EQ(store.Calls(), 1) << "the seeding write only";
    EXPECT_TRUE(search->getPswStr().isEmpty());
    EXPECT_FALSE(search->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd"))->isEnabled());
    EXPECT_FALSE(search->searchButton()->isEnabled());
    EXPECT_EQ(sdk.searches.load(), 0);
    // Then the search tab's login from the settings and the store, handed to
    // the controller; one timed discovery started.
    ASSERT_TRUE(WaitFor([&] { return sdk.searches.load() == 1; })) << "the discovery starts when the password came";
    EXPECT_EQ(store.Calls(), 2);
    EXPECT_EQ(search->getPswStr(), QStringLiteral("from-the-store"));
    EXPECT_TRUE(search->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd"))->isEnabled());
    EXPECT_TRUE(search->searchButton()->isEnabled());
    EXPECT_EQ(theApp.GetUser(), QStringLiteral("operator"));
    EXPECT_EQ(theApp.GetPsw(), QStringLiteral("from-the-store"));
    EXPECT_TRUE(theApp.IsSearchStopTimerActive());
    // Shown maximised at once: maximised and shown when the start-up
    // returns, before the loop has run (the geometry itself: test_ui).
    EXPECT_TRUE(w.frame->isMaximized());
    EXPECT_TRUE(w.frame->isVisible());
    EXPECT_TRUE(w.frame->titleBar()->restoreButton()->isVisible());
    EXPECT_FALSE(w.frame->titleBar()->maximizeButton()->isVisible());

    // Close through the title bar, with the process end replaced.
    int ended = -1;
    bool uninitAtEnd = false;
    MainWindow::setProcessEnd([&](int status) {
        ended = status;
        uninitAtEnd = theApp.IsUnInit();
    });
    QFile::remove(documents.path() + "/Vantrel/config.ini");
    w.frame->titleBar()->closeButton()->click();
    MainWindow::setProcessEnd(nullptr);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(uninitAtEnd);
    QSettings written(documents.path() + "/Vantrel/config.ini", QSettings::IniFormat);
    EXPECT_EQ(written.value("BaseConfig/IsMax").toString(), QStringLiteral("true"));
    EXPECT_FALSE(written.contains("User/Password"));

    delete w.frame;
    // The process goes on: English again for the tests that follow.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    theApp.InitTranslator(FennickApp::kEnglish);
    QUIHelper::setQtLanguage(UiHost::LanguageEnglish);
    UiHost::install(nullptr);
    AppConfig::SetCredentialStore(nullptr);
    AppConfig::ResetToDefaults();
    QUIConfig::resetApplied();
    qApp->setStyleSheet(QString());
}

// The child half of the next test: the program's start-up, then a click on
// the close button; the process must end in the close handler.
TEST(StartupProcess, CloseChild)
{
    const QString documents = qEnvironmentVariable("VANTREL_SHELL_CLOSE_CHILD");
    if (documents.isEmpty())
        GTEST_SKIP() << "runs as the child of StartupProcess.CloseButtonEndsWithZero";
    static FakeSdk sdk;
    static MemoryCredentialStore store;
    AppConfig::SetCredentialStore(&store);
    VantrelOptions options;
    options.documentsPath = documents;
    options.hardwareAddresses = QStringList();
    VantrelWindows w = StartVantrel(options);
    QTimer::singleShot(500, [w]() { w.frame->titleBar()->closeButton()->click(); });
    qApp->exec();
    // Reaching this line means the close handler did not end the process.
    std::_Exit(3);
}

// Runs this program's one test `filter` in a child process (offscreen, with
// the given variables), waits for its end; false when it did not end.
bool RunChildTest(QProcess& child, const char* filter, const std::vector<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& v : variables)
        env.insert(v.first, v.second);
    // The child runs the one test it is named: not a shard of this run's.
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    child.setProcessEnvironment(env);
    child.start(programPath(), {QStringLiteral("--gtest_filter=%1").arg(QLatin1String(filter)), "--gtest_color=no"});
    if (!child.waitForStarted(10000))
        return false;
    // The bound only ends a hung child: a sanitized build on a busy machine
    // may take a long while to start the program and close it.
    const bool finished = child.waitForFinished(180000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    return finished;
}

TEST(StartupProcess, CloseButtonEndsWithZero)
{
    QTemporaryDir documents;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ASSERT_TRUE(RunChildTest(child, "StartupProcess.CloseChild", {{"VANTREL_SHELL_CLOSE_CHILD", documents.path()}}))
        << "the program did not end within 180 s of start";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QSettings written(documents.path() + "/Vantrel/config.ini", QSettings::IniFormat);
    EXPECT_EQ(written.value("BaseConfig/IsMax").toString(), QStringLiteral("true"));
    EXPECT_TRUE(written.contains("Language/Language"));
}

// The child half of the next test: the program's start-up on the system
// credential store with no session bus (its module is loaded, and answers
// "no store"), the shared objects mapped at the window's first paint and
// once the store has answered, printed one line each.
QStringList MappedObjects()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList objects;
    if (!maps.open(QIODevice::ReadOnly))
        return objects;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            objects << QString::fromLocal8Bit(line.mid(slash));
    }
    objects.removeDuplicates();
    return objects;
}

class FirstPaintMaps : public QObject
{
public:
    explicit FirstPaintMaps(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && atPaint.isEmpty())
            atPaint = MappedObjects();
        return false;
    }
    QStringList atPaint;

private:
    QWidget* m_window;
};

TEST(StartupProcess, LibrariesChild)
{
    const QString documents = qEnvironmentVariable("VANTREL_SHELL_LIBRARIES_CHILD");
    if (documents.isEmpty())
        GTEST_SKIP() << "runs as the child of StartupProcess.TheFirstPaintLoadsNoLibraryItDoesNotDraw";
    static FakeSdk sdk;
    AppConfig::SetCredentialStore(nullptr);
    VantrelOptions options;
    options.documentsPath = documents;
    options.hardwareAddresses = QStringList();
    options.show = false;
    VantrelWindows w = StartVantrel(options);
    FirstPaintMaps maps(w.frame);
    QUIHelper::showForm(w.frame);
    const bool answered = WaitFor([] { return !AppConfig::PasswordPending(); }, 60000);
    std::printf("AT_PAINT %s\nANSWERED %d\nAFTER %s\n", qPrintable(maps.atPaint.join(' ')), answered,
                qPrintable(MappedObjects().join(' ')));
    std::fflush(stdout);
    std::_Exit(0);
}

// What the first screen does not draw is not loaded before it: the image
// plugins (and Qt SVG and libjpeg under them: the window icon is read by
// Qt's own PNG reader, the search table's camera icons when a row first
// shows one) and the credential store's module with QtKeychain and Qt D-Bus
// (the password is read after the first paint). The module is loaded then.
TEST(StartupProcess, TheFirstPaintLoadsNoLibraryItDoesNotDraw)
{
    QTemporaryDir documents;
    QProcess child;
    ASSERT_TRUE(RunChildTest(child, "StartupProcess.LibrariesChild",
                             {{"VANTREL_SHELL_LIBRARIES_CHILD", documents.path()},
                              {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}}))
        << "the program did not end within 180 s of start";
    QString atPaint, after;
    bool answered = false;
    for (const QString& line : QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("AT_PAINT "))
            atPaint = line.mid(9);
        else if (line.startsWith("AFTER "))
            after = line.mid(6);
        else if (line.startsWith("ANSWERED "))
            answered = line.mid(9) == "1";
    }
    ASSERT_FALSE(atPaint.isEmpty()) << "the window painted";
    for (const char* library : {"/imageformats/", "libQt5Svg", "libjpeg", "libvantrel_keychain_qt", "libqt5keychain",
                                "libQt5DBus"})
        EXPECT_FALSE(atPaint.contains(QLatin1String(library))) << library << " at the first paint";
    EXPECT_TRUE(answered);
    EXPECT_TRUE(after.contains("libvantrel_keychain_qt")) << "the store was asked after the paint";
}

TEST(Startup, Options)
{
    QString error = QStringLiteral("stale");
    VantrelOptions o = ParseVantrelOptions({"vantrel", "--documents", "/d"}, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(o.documentsPath, QStringLiteral("/d"));
    o = ParseVantrelOptions({"vantrel"}, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(o.documentsPath.isEmpty());

    // Debug lines reach the terminal only when asked for, by the option or
    // the environment.
    const QByteArray saved = qgetenv("VANTREL_DEBUG_OUTPUT");
    const struct
    {
        const char* variable;  // nullptr: unset
        bool option;
        bool debugOutput;
    } debug[] = {
        {nullptr, false, false}, {nullptr, true, true}, {"", false, false},
        {"0", false, false},     {"1", false, true},    {"0", true, true},
    };
    for (const auto& c : debug) {
        if (c.variable)
            qputenv("VANTREL_DEBUG_OUTPUT", c.variable);
        else
            qunsetenv("VANTREL_DEBUG_OUTPUT");
        QStringList arguments{"vantrel"};
        if (c.option)
            arguments << "--debug-output";
        o = ParseVantrelOptions(arguments, &error);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(o.debugOutput, c.debugOutput) << (c.variable ? c.variable : "(unset)") << ' ' << c.option;
    }
    if (saved.isNull())
        qunsetenv("VANTREL_DEBUG_OUTPUT");
    else
        qputenv("VANTREL_DEBUG_OUTPUT", saved);

    // The program offers a user its documents folder only: the screenshot
    // tour's options are unknown to it, like any other.
    const struct
    {
        QStringList arguments;
        const char* error;
    } bad[] = {
        {{"vantrel", "--documents"}, "--documents needs a folder"},
        {{"vantrel", "--lan"}, "unknown option --lan"},
        {{"vantrel", "--screenshots", "/s"}, "unknown option --screenshots"},
        {{"vantrel", "--documents", "/d", "--screenshots", "/s"}, "unknown option --screenshots"},
        {{"vantrel", "--screenshot-cameras", "8"}, "unknown option --screenshot-cameras"},
        {{"vantrel", "--screenshot-rtsp-cameras", "4"}, "unknown option --screenshot-rtsp-cameras"},
        {{"vantrel", "--screenshot-param-cameras", "full=10.0.0.1"}, "unknown option --screenshot-param-cameras"},
        {{"vantrel", "--out", "/s"}, "unknown option --out"},
    };
    for (const auto& c : bad) {
        ParseVantrelOptions(c.arguments, &error);
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.arguments.join(' ').toStdString();
    }
}
