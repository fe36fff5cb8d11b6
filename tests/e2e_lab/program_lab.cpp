/*
 * Starts the real program inside the test network, lets tests drive its window, and closes it
 * again. The static methods share one State record behind S(): StartProgram resets and fills it,
 * SetUp fails each case if the start did not complete, and StopProgram closes the window and
 * clears the handles. Tests name a camera by its simulator index; Mac() turns that into the MAC
 * address by which the program's registry and the device table are then searched. A start that
 * fails is only recorded at first, so its reason shows up in the cases rather than in the suite's
 * set-up.
 */
#include "program_lab.h"

#include "vantrelstartup.h"

#include "fennick/appconfig.h"
#include "fennick/apppaths.h"
#include "search/formtabsearch.h"
#include "shell/mainwindow.h"
#include "ui/framelesswindow.h"
#include "ui/titlebar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <cstdlib>

using namespace camsim;

namespace {

// A message box that nobody answers would hold the program (and the test)
// in its local event loop until ctest's time-out: one left open for two
// seconds is closed here and reported.
class StrayBoxCloser
{
public:
    // The timer fires inside a message box's local event loop too, which is what lets it reach a
    // box that blocks the test. It is a member, so its connection, which captures this object,
    // ends with it.
    StrayBoxCloser()
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

private:
    // Works in two passes: the first poll that sees a box only stamps it with the time, and a
    // later one closes it. A box first seen at 0 ms is passed over at 1750 ms and closed by the
    // first poll from 2000 ms on.
    void poll()
    {
        for (QWidget* w : QApplication::allWidgets()) {
            auto* box = qobject_cast<QUIMessageBoxDialog*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            const QVariant seen = box->property("strayCheckSince");
            if (!seen.isValid()) {
                box->setProperty("strayCheckSince", QDateTime::currentMSecsSinceEpoch());
                continue;
            }
            if (QDateTime::currentMSecsSinceEpoch() - seen.toLongLong() < 2000)
                continue;
            // Marked before the click, since handling the click may run events and so another
            // poll, which would report the same box twice. Cancel is preferred where the box shows
            // it; otherwise OK is pressed.
            box->setProperty("answered", true);
            ADD_FAILURE() << "a message box nobody answered: "
                          << box->window()->windowTitle().toStdString() << "/"
                          << box->textLabel()->text().toStdString();
            (box->cancelButton()->isVisible() ? box->cancelButton() : box->okButton())->click();
        }
    }
    QTimer m_timer;
};

struct State
{
    bool started = false;
    std::string error;
    VantrelWindows windows;
    // The main subnet's camera count; "all" adds the second subnet's.
    int main = 0;
    int all = 0;
    // The position in this list is the simulator index; indexOfMac is the reverse map. Both hold
    // the addresses in upper case.
    QStringList macs;
    QHash<QString, int> indexOfMac;
    // Stays -1 until the process-end handler runs, so it also tells that the program has not
    // ended.
    int exitStatus = -1;
    // Kept here so that it goes on polling during the cases, after StartProgram has returned.
    std::shared_ptr<StrayBoxCloser> strayBoxes;
};

State& S()
{
    static State state;
    return state;
}

// An unset variable and one that is not a number both give 0.
int EnvInt(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

int OpenCount()
{
    int n = 0;
    for (const auto& o : theApp.Objects())
        n += o->IsDeviceOpen() ? 1 : 0;
    return n;
}

// QIcon has no comparison of its own, so icons are rendered at one size and in one pixel format,
// and the images are compared.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Raises no test failure itself: started stays false, and SetUp reports the stored reason.
void ProgramLab::Fail(const std::string& why)
{
    S().error = why;
    std::fprintf(stderr, "program lab: %s\n", why.c_str());
}

void ProgramLab::StartProgram(const ProgramOptions& options)
{
    State& s = S();
    // Drops everything a previous suite left, so each early return below leaves started false.
    s = State();
    // Where it runs: the test network, a throwaway HOME, its own session
    // bus, an X server.
    if (!std::getenv("VANTREL_LAB_CAMSIM") || !*std::getenv("VANTREL_LAB_CAMSIM"))
        return Fail("run inside the test network: ctest --test-dir build -L lab -R <test> "
                    "(tools/lab/lab run ... -- tools/session.sh -- xvfb-run ... <program>)");
    // The settings file is written below HOME further down, so a real home folder must be refused
    // before that.
    if (!QDir::homePath().startsWith(QLatin1String("/tmp/")))
        return Fail("HOME must be a throwaway folder (tools/session.sh): " + QDir::homePath().toStdString());
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return Fail("no D-Bus session of its own (tools/session.sh)");
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return Fail("the program runs on an X server (xvfb-run), not on "
                    + QGuiApplication::platformName().toStdString());
    if (options.otherSubnetLogsIn && qgetenv("VANTREL_LAB_ROUTED") != "1")
        return Fail("the second subnet logs in only through a router: tools/lab/lab run --routed");
    s.main = EnvInt("VANTREL_LAB_CAMERAS");
    s.all = s.main + EnvInt("VANTREL_LAB_OTHER_CAMERAS");

    // The simulator as it started, then the suite's own set-up.
    if (controlRequest("POST", "/reset", "{}").status != 200)
        return Fail("the simulator's control interface does not answer");
    controlRequest("DELETE", "/requests");
    controlRequest("DELETE", "/uploads");
    for (const QJsonValue& v : getJson("/cameras").array()) {
        const QJsonObject c = v.toObject();
        const QString mac = c.value(QLatin1String("mac")).toString().toUpper();
        s.indexOfMac.insert(mac, s.macs.size());
        s.macs << mac;
    }
    if (s.macs.size() != s.all)
        return Fail("the simulator lists " + std::to_string(s.macs.size()) + " cameras, the lab "
                    + std::to_string(s.all));
    if (options.prepareCameras)
        options.prepareCameras();

    // The settings the program reads at its start, below the throwaway
    // HOME's documents folder (where the program keeps them).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(AppPaths::DataFolderOf(documents));
    {
        // The inner block ends the settings object, and sync() writes the file, before the program
        // reads it.
        QSettings settings(AppPaths::ConfigFileOf(documents), QSettings::IniFormat);
        for (const auto& kv : options.settings)
            settings.setValue(kv.first, kv.second);
        settings.sync();
    }

    // Created before the start so that a box raised during start-up is closed as well.
    s.strayBoxes = std::make_shared<StrayBoxCloser>();
    // The start-up main() runs; the process end of the close is replaced so
    // that the test program goes on.
    MainWindow::setProcessEnd([](int status) { S().exitStatus = status; });
    // Both times printed below include StartVantrel itself, while the startMs bound covers only
    // the wait after it.
    QElapsedTimer clock;
    clock.start();
    VantrelOptions start;
    s.windows = StartVantrel(start);
    if (!s.windows.frame || !s.windows.main || !s.windows.main->searchTab())
        return Fail("StartVantrel built no main window");

    FormTabSearch* tab = s.windows.main->searchTab();
    // Cameras that log in: the main subnet (both subnets behind a router),
    // less those silent to discovery and those named as not logging in.
    const int listedAll = s.all - options.notListed.size();
    // With 5 main and 3 other cameras, notLoggedIn {1} and notListed {6}, 7 rows are expected.
    // Without a router indices 0 to 4 count, giving 4 logins; with one, 0 to 7 count, giving 6. A
    // camera in both sets is taken off once.
    int wantOpen = 0;
    for (int i = 0; i < (options.otherSubnetLogsIn ? s.all : s.main); ++i)
        wantOpen += options.notLoggedIn.contains(i) || options.notListed.contains(i) ? 0 : 1;
    qint64 listedMs = -1;
    // Rows, registry and logins must match exactly, so a surplus camera also keeps the start from
    // being ready.
    const bool ready = WaitFor([&] {
        if (listedMs < 0 && tab->rowCount() == listedAll)
            listedMs = clock.elapsed();
        // The rows show the logins once the queued reports have reached
        // the table.
        return tab->rowCount() == listedAll && theApp.ObjectCount() == listedAll
               && OpenCount() == wantOpen && tab->onlineCount() >= wantOpen;
    }, options.startMs);
    std::printf("program lab: %d cameras listed after %lld ms, %d logged in after %lld ms\n",
                tab->rowCount(), (long long)listedMs, OpenCount(), (long long)clock.elapsed());
    if (!ready)
        return Fail("after " + std::to_string(options.startMs) + " ms the table lists "
                    + std::to_string(tab->rowCount()) + " rows (want " + std::to_string(listedAll)
                    + "), " + std::to_string(OpenCount()) + " cameras logged in (want "
                    + std::to_string(wantOpen) + "), " + std::to_string(tab->onlineCount())
                    + " rows online");
    // Set last, so that only a complete start lets the cases run.
    s.started = true;
}

// Tests for the window, not for started: a program that came up but missed its logins is still
// closed.
void ProgramLab::StopProgram()
{
    State& s = S();
    if (!s.windows.frame)
        return;
    // Cleared so that the check after the click sees only a status set by this close. Nothing
    // waits in between, so the handler must have run by the time click() returns.
    s.exitStatus = -1;
    s.windows.frame->titleBar()->closeButton()->click();
    EXPECT_EQ(s.exitStatus, 0) << "the close did not end the program with status 0";
    EXPECT_TRUE(theApp.IsUnInit());
    delete s.windows.frame;
    s.windows = VantrelWindows();
    // Removed only after the window is deleted, so the handler is in place for the whole close.
    MainWindow::setProcessEnd(nullptr);
    s.started = false;
}

// A fatal failure here makes GoogleTest skip the case's body.
void ProgramLab::SetUp()
{
    if (!S().started)
        GTEST_FAIL() << "the program did not start: " << S().error;
}

FramelessWindow* ProgramLab::Frame() { return S().windows.frame; }
MainWindow* ProgramLab::Main() { return S().windows.main; }
FormTabSearch* ProgramLab::SearchTab() { return S().windows.main ? S().windows.main->searchTab() : nullptr; }
int ProgramLab::MainCameras() { return S().main; }
int ProgramLab::AllCameras() { return S().all; }
// An index out of range gives an empty string.
QString ProgramLab::Mac(int index) { return S().macs.value(index); }
// Accepts either letter case; an unknown address gives -1.
int ProgramLab::IndexOf(const QString& mac) { return S().indexOfMac.value(mac.toUpper(), -1); }
QSharedPointer<DeviceObject> ProgramLab::Object(int index) { return theApp.QueryObject(Mac(index)); }

bool ProgramLab::IsOpen(int index)
{
    const QSharedPointer<DeviceObject> o = Object(index);
    return o && o->IsDeviceOpen();
}

double ProgramLab::Now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Looked up afresh on each call, so callers need not keep row numbers that may shift. Needs a
// started program, as the tab is used unchecked.
int ProgramLab::Row(int index)
{
    return SearchTab()->rowOfMac(Mac(index));
}

// An empty result means either a missing row or an empty cell; Row() tells them apart.
QString ProgramLab::Cell(int index, int column)
{
    const int row = Row(index);
    if (row < 0)
        return QString();
    return SearchTab()->model()->index(row, column).data(Qt::DisplayRole).toString();
}

bool ProgramLab::RowOnline(int index)
{
    // Rendered once, at the first call, and reused for later comparisons.
    static const QImage online = IconImage(QIcon(QStringLiteral(":/ico/cam1.ico")));
    const int row = Row(index);
    if (row < 0)
        return false;
    const QVariant icon =
        SearchTab()->model()->index(row, FormTabSearch::ColIndex).data(Qt::DecorationRole);
    return IconImage(icon.value<QIcon>()) == online;
}

bool ProgramLab::CheckRows(const std::vector<int>& indices)
{
    FormTabSearch* tab = SearchTab();
    bool all = true;
    for (int index : indices) {
        const int row = Row(index);
        const QModelIndex cell = tab->model()->index(row, FormTabSearch::ColIndex);
        // The order matters: a missing row is never clicked, nor is a box already on, which a
        // click would turn off. Such a box counts as a failure, and the remaining cameras are
        // still tried.
        if (row < 0 || cell.data(Qt::CheckStateRole).toInt() == Qt::Checked
            || !ClickCheckBox(tab->deviceTable(), cell)
            || cell.data(Qt::CheckStateRole).toInt() != Qt::Checked) {
            ADD_FAILURE() << "camera " << index << " (row " << row << "): its check box did not turn on";
            all = false;
        }
    }
    return all;
}

void ProgramLab::UncheckAll()
{
    auto* box = SearchTab()->findChild<QCheckBox*>(QStringLiteral("checkBox_deviceAll"));
    ASSERT_NE(box, nullptr);
    // "ALL" sets every row's box to its own state: on, then off again.
    if (!box->isChecked())
        QTest::keyClick(box, Qt::Key_Space);
    // Starting from off, this is the second key press; starting from on, the only one.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(SearchTab()->selectedCount(), 0);
}

namespace {

// A widget of the tab itself: the pop-ups' host windows are the tab's
// children too and reuse some names (the address pop-up's "Save" is
// pushButton_ipConfig), so only one in the main window counts.
template <class W>
W* TabWidget(const char* name)
{
    FormTabSearch* tab = ProgramLab::SearchTab();
    for (W* w : tab->findChildren<W*>(QLatin1String(name))) {
        if (w->window() == tab->window())
            return w;
    }
    // The caller gets null along with the failure; Click() checks for that.
    ADD_FAILURE() << "the search tab has no " << name;
    return nullptr;
}

}  // namespace

QAbstractButton* ProgramLab::TabButton(const char* name) { return TabWidget<QAbstractButton>(name); }
QLabel* ProgramLab::TabLabel(const char* name) { return TabWidget<QLabel>(name); }
QLineEdit* ProgramLab::TabLineEdit(const char* name) { return TabWidget<QLineEdit>(name); }

// A disabled button would ignore the mouse without a sign, hence the check. A failed check leaves
// only this function, and the calling test runs on.
void ProgramLab::Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}
