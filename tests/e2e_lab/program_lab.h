// The program itself inside the test network, for tests that drive its
// windows as a user does.
//
// ProgramLab starts the program once per test suite the way main() does
// (StartVantrel, app/vantrelstartup.h: settings, credential store, built-in
// values, controller, the main window shown maximised and its timed
// discovery), waits until the device table lists every simulated camera and
// the main subnet has logged in, and offers a handle to the main window,
// the search tab and the simulator (tests/sdk_lab/camsim_control.h). The
// program runs on a real X server (Xvfb) with a throwaway HOME and its own
// D-Bus session and Secret Service (tools/session.sh, seeded with the
// cameras' login); the ctest entry made by vantrel_add_program_lab
// (tests/e2e_lab/CMakeLists.txt) wraps the test program in all of that.
//
// A suite derives its fixture and starts the program in SetUpTestSuite:
//
//   class ConfigFormsLab : public ProgramLab
//   {
//   public:
//       static void SetUpTestSuite()
//       {
//           ProgramOptions o;
//           o.prepareCameras = [] { camsim::setFaults(3, {{"delay_ms", 200}}); };
//           StartProgram(o);
//       }
//       static void TearDownTestSuite() { StopProgram(); }
//   };
//
// The cases of a suite run in the order written and share the program (and
// the simulator's state): each may build on what the one before did.
// Messages boxes are answered by a BoxAnswerer (tests/widget_support.h)
// created before the click that opens them.
#pragma once

#include "sdk_lab/camsim_control.h"
#include "widget_support.h"

#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

class FormTabSearch;
class FramelessWindow;
class MainWindow;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

struct ProgramOptions
{
    // Written into the settings file (config.ini below the throwaway HOME's
    // documents folder) before the start: "Group/Key" and value, e.g.
    // {"UpgradeThreadMax/UpgradeThreadMax", 3}.
    std::vector<std::pair<QString, QVariant>> settings;
    // Simulator set-up before the program starts (after POST /reset): fault
    // switches, identities, accounts.
    std::function<void()> prepareCameras;
    // Main-subnet cameras (simulator indices) that are not expected to log
    // in fully at the start (e.g. a weak password); the others must.
    QSet<int> notLoggedIn;
    // The bound of the wait for the table and the logins.
    int startMs = 180000;
    // Cameras (simulator indices, either subnet) that do not answer
    // discovery (e.g. udp_silent): not expected in the table at the start.
    QSet<int> notListed;
    // The second subnet is reached by unicast (a lab run with --routed, which
    // sets VANTREL_LAB_ROUTED=1): its cameras must log in at the start too.
    bool otherSubnetLogsIn = false;
};

class ProgramLab : public ::testing::Test
{
public:
    // Starts the program (once per suite); a failure is reported by every
    // case of the suite.
    static void StartProgram(const ProgramOptions& options);
    // Closes the main window through its title bar's close button, as the
    // user does (the controller's shut-down, the settings written), and
    // checks the status the program ends with.
    static void StopProgram();

    // ---- The program
    static FramelessWindow* Frame();
    static MainWindow* Main();
    static FormTabSearch* SearchTab();

    // ---- The simulated cameras (indices as the simulator numbers them:
    // the main subnet first, then the second one)
    static int MainCameras();
    static int AllCameras();
    static QString Mac(int index);
    static int IndexOf(const QString& mac);
    // The program's camera object (null when the registry has none).
    static QSharedPointer<DeviceObject> Object(int index);
    static bool IsOpen(int index);
    // Seconds since the epoch, the clock of the simulator's records.
    static double Now();

    // ---- The search tab's device table
    static int Row(int index);
    static QString Cell(int index, int column);
    // The row's Index cell shows the online icon.
    static bool RowOnline(int index);
    // Clicks the check boxes of these cameras' rows; false (with a failure)
    // when a row is missing or its box did not change.
    static bool CheckRows(const std::vector<int>& indices);
    // Clears every check box with the "ALL" box, as a user does.
    static void UncheckAll();
    // The tab's widgets by object name.
    static QAbstractButton* TabButton(const char* name);
    static QLabel* TabLabel(const char* name);
    static QLineEdit* TabLineEdit(const char* name);

    // Presses a button with the mouse.
    static void Click(QAbstractButton* button);

protected:
    void SetUp() override;

private:
    static void Fail(const std::string& why);
};
