// MainWindow: the content of the program's top-level frameless window: a tab
// widget with the "Search" and "Configurations" tabs. It is the one place
// where the controller reports to the user interface: it connects to the
// controller's nine result signals (automatic connections, so news emitted on
// SDK and worker threads arrives queued on the GUI thread) and hands each to
// the tabs (the search tab, and the configuration tab of params/). It
// unchecks every camera when the tab changes, rebuilds both tabs after a
// language change and ends the program when it is closed.
#pragma once

#include "fennick/fennickapp.h"

#include <QPointer>
#include <QWidget>

#include <functional>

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
    // with it, hands it the search tab's user name and password and starts a
    // timed discovery. The controller is theApp unless another is given.
    explicit MainWindow(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~MainWindow() override;

    void initForm();
    void unInitForm();
    // true: full screen with the tab bar hidden; false: the window state
    // remembered before.
    void fullScreen(bool on);

    FormTabSearch* searchTab() const { return m_pFormTabSearch; }
    FormTabParam* paramTab() const { return m_pFormTabParam; }
    QTabWidget* tabWidget() const { return m_tabWidget; }
    // The failed-device pop-up while it is open, else null.
    FormPopConfigure* configureStatusPopup() const;

    // How closeEvent ends the process (default: exit with the given status,
    // no destructor of the window tree running). Tests replace it.
    static void setProcessEnd(std::function<void(int status)> end);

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
    void setupUi();
    void retranslateUi();

    FennickApp* m_app;
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    FormTabSearch* m_pFormTabSearch = nullptr;
    FormTabParam* m_pFormTabParam = nullptr;
    // The failed-device pop-up; cleared when it is destroyed.
    QPointer<FormPopConfigure> m_pFormPopConfigure;

    static Qt::WindowStates s_windowState;
};
