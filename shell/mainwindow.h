// MainWindow: the content of the program's top-level frameless window: a tab
// widget with the "Search" and "Configurations" tabs. It is the one place
// where the controller reports to the user interface: it connects to the
// controller's nine result signals (automatic connections, so news emitted on
// SDK and worker threads arrives queued on the GUI thread) and hands each to
// the tabs (the search tab, and the configuration tab of params/). It
// unchecks every camera when the tab changes, rebuilds both tabs after a
// language change and ends the program when it is closed, whoever closes it
// (the user, a signal, the display's loss): ProgramClose runs the close.
#pragma once

#include "fennick/fennickapp.h"
#include "programclose.h"
#include "ui/programends.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class FormPopConfigure;
class FormTabParam;
class FormTabSearch;
class QTabWidget;
class QVBoxLayout;

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Builds the form and both tabs, connects to the controller, registers
    // with it and, once the password is known (fennick::WhenPasswordKnown),
    // hands it the search tab's user name and password and starts a timed
    // discovery. The controller is theApp unless another is given.
    explicit MainWindow(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~MainWindow() override;

    void initForm();
    void unInitForm();
    // true: full screen with the tab bar hidden; false: the window state
    // remembered before.
    void fullScreen(bool on);

    FormTabSearch* searchTab() const { return m_pFormTabSearch; }
    // The configuration tab, built now if it is not yet (see ensureParamTab).
    FormTabParam* paramTab();
    QTabWidget* tabWidget() const { return m_tabWidget; }
    // The failed-device pop-up while it is open, else null.
    FormPopConfigure* configureStatusPopup() const;

    // An end that comes without the user (ProgramEnds: SIGTERM, SIGHUP, the
    // display's loss): the program closes as its close does, within its
    // budget, without its questions. What a question would have kept (an
    // upgrade under way, a batch) is stopped and named in the log; what was
    // not done is logged instead of shown. A close that runs already goes on
    // so (ProgramClose::join).
    void endUnattended(ProgramEnds::End end);
    // The close has run to its end (the process end was called): tests.
    bool closeEnded() const { return m_close && m_close->ended(); }

    // How the close ends the process (default: ProgramEnds::endProcess: at
    // once with the given status, no destructor or exit handler running).
    // Tests replace it.
    static void setProcessEnd(std::function<void(int status)> end);
    // How long the close waits, at most, for the saves, commands and other
    // runs of writes registered for the close (fennick::StopLaneWalks)
    // within its budget
    // (CloseProgress::kBudgetMs); 0 or less: the budget. Tests set less.
    static void setWritesWait(int ms);
    // When the close's window shows (negative: CloseProgress::kShowAfterMs).
    static void setCloseWindowDelay(int ms);
    // The close's whole budget (0 or less: CloseProgress::kBudgetMs).
    static void setCloseBudget(int ms);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnNetResult(QString szMac, int nType, int nStates);
    void OnSearchResult(QString szMac);
    void OnFactoryResult(QString szMac, int nStep, int nStates, QString szHexParam);
    void OnRemoveAllDevice();
    void OnRemoveDevice(QString szMac);
    void on_tabWidget_currentChanged(int index);
    void OnStopSearch();
    void OnStartSearch();
    // The failed-device pop-up with these cameras; dropped while one is open.
    void OnShowConfigureStatus(DeviceObjectList objDeviceList);
    void OnReInitForm();

private:
    friend class ProgramClose;

    void setupUi();
    void retranslateUi();
    // The user's close asks first when work runs that the close would cut
    // (uploads, batch jobs): false when the user keeps it.
    bool askToClose();
    // Makes and runs the close (the process ends at its end).
    void runClose(ProgramClose::Mode mode);
    // The configuration tab is not shown at start: it is built when it is
    // first chosen or asked for (paramTab()), not before: its device tree,
    // page tabs and first form would otherwise cost the GUI thread right
    // when the first screen paints and the first cameras arrive. Until then
    // its page is an empty stand-in and the controller's news for it is kept
    // (cameras in order of arrival, their last login report) and handed to
    // it in that order when it is built. A language change rebuilds it the
    // same way.
    void ensureParamTab();
    // The tab widget's page stack, where the tabs are made.
    QWidget* pageStack() const;

    struct PendingCamera
    {
        QString mac;
        bool reported = false;   // a login report came after the camera
        int states = 0;
    };

    FennickApp* m_app;
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    FormTabSearch* m_pFormTabSearch = nullptr;
    FormTabParam* m_pFormTabParam = nullptr;
    QWidget* m_paramStandIn = nullptr;
    QList<PendingCamera> m_pendingCameras;
    QHash<QString, int> m_pendingIndex;   // MAC -> index in m_pendingCameras
    // The close, once begun (the process ends when it has run).
    std::unique_ptr<ProgramClose> m_close;
    // The failed-device pop-up; cleared when it is destroyed.
    QPointer<FormPopConfigure> m_pFormPopConfigure;

    static Qt::WindowStates s_windowState;
};
