#include "mainwindow.h"

#include "closeprogress.h"

#include "params/formtabparam.h"
#include "search/formpopconfigure.h"
#include "search/formtabsearch.h"
#include "ui/framelesswindow.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"

#include "fennick/applog.h"
#include "fennick/passwordread.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLocale>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <utility>

Qt::WindowStates MainWindow::s_windowState = Qt::WindowNoState;

namespace {

std::function<void(int)>& processEnd()
{
    static std::function<void(int)> end = [](int status) { ProgramEnds::endProcess(status); };
    return end;
}

std::atomic<int> g_writesWaitMs{0};
std::atomic<int> g_closeWindowDelayMs{CloseProgress::kShowAfterMs};
std::atomic<int> g_closeBudgetMs{0};

}  // namespace

void MainWindow::setCloseBudget(int ms)
{
    g_closeBudgetMs = ms;
}

void MainWindow::setCloseWindowDelay(int ms)
{
    g_closeWindowDelayMs = ms < 0 ? CloseProgress::kShowAfterMs : ms;
}

void MainWindow::setWritesWait(int ms)
{
    g_writesWaitMs = ms;
}

void MainWindow::setProcessEnd(std::function<void(int status)> end)
{
    processEnd() = end ? std::move(end) : [](int status) { ProgramEnds::endProcess(status); };
}

MainWindow::MainWindow(QWidget* parent, FennickApp* controller)
    : QWidget(parent), m_app(controller ? controller : &theApp)
{
    setupUi();
    initForm();
    QMetaObject::connectSlotsByName(this);
    setWindowIcon(QUIHelper::pngIcon(QStringLiteral(":/ico/vantrel.png")));

    connect(m_app, &FennickApp::NetResult, this, &MainWindow::OnNetResult);
    connect(m_app, &FennickApp::SearchResult, this, &MainWindow::OnSearchResult);
    connect(m_app, &FennickApp::RemoveAllDevice, this, &MainWindow::OnRemoveAllDevice);
    connect(m_app, &FennickApp::RemoveDevice, this, &MainWindow::OnRemoveDevice);
    connect(m_app, &FennickApp::FactoryResult, this, &MainWindow::OnFactoryResult);
    connect(m_app, &FennickApp::SearchStopped, this, &MainWindow::OnStopSearch);
    connect(m_app, &FennickApp::SearchStarted, this, &MainWindow::OnStartSearch);
    connect(m_app, &FennickApp::ShowConfigureStatus, this, &MainWindow::OnShowConfigureStatus);
    connect(m_app, &FennickApp::ReInitForm, this, &MainWindow::OnReInitForm);

    m_app->SetMainWnd(this);
    // The first discovery logs in with the stored password: it starts once
    // the credential store has answered (at start-up, after the window's
    // first paint; at once when the password is known).
    fennick::WhenPasswordKnown(this, [this] {
        m_pFormTabSearch->showStoredPassword();
        m_app->SetAuth(m_pFormTabSearch->getUsrStr(), m_pFormTabSearch->getPswStr());
        m_app->StartSearch(false);
    });
}

MainWindow::~MainWindow()
{
    m_app->SetMainWnd(nullptr);
    disconnect(m_app, nullptr, this, nullptr);
    m_app->StopSearch();
    // Removing the tabs must not run the switch handler on half a window.
    m_tabWidget->blockSignals(true);
    delete std::exchange(m_pFormTabSearch, nullptr);
    delete std::exchange(m_pFormTabParam, nullptr);
    // The pop-up goes with its host, without a close: the window above this
    // one may be going away already (this window is its content), and a
    // closing window's handlers must not run on it.
    if (m_pFormPopConfigure)
        delete m_pFormPopConfigure->window();
}

void MainWindow::setupUi()
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(400, 300);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setDocumentMode(true);
    m_tabWidget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    verticalLayout->addWidget(m_tabWidget);
    retranslateUi();
}

void MainWindow::retranslateUi()
{
    setWindowTitle(tr("Form"));
}

FormPopConfigure* MainWindow::configureStatusPopup() const { return m_pFormPopConfigure.data(); }

void MainWindow::initForm()
{
    m_pFormTabSearch = nullptr;
    m_pFormTabParam = nullptr;
    m_pendingCameras.clear();
    m_pendingIndex.clear();
    // Adding the first tab makes it current; the switch handler must not see
    // half a form.
    const bool blocked = m_tabWidget->blockSignals(true);
    // Both tabs are made in the tab widget's page stack, where adding them
    // puts them: moving a built tab would apply the style sheet to all its
    // widgets again.
    m_pFormTabSearch = new FormTabSearch(pageStack(), m_app);
    m_tabWidget->addTab(m_pFormTabSearch, tr("Search"));
    m_paramStandIn = new QWidget(pageStack());
    m_tabWidget->addTab(m_paramStandIn, tr("Configurations"));
    m_tabWidget->setCurrentIndex(0);
    m_tabWidget->blockSignals(blocked);
}

QWidget* MainWindow::pageStack() const
{
    QWidget* stack = m_tabWidget->findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                                            Qt::FindDirectChildrenOnly);
    return stack ? stack : m_tabWidget;
}

FormTabParam* MainWindow::paramTab()
{
    ensureParamTab();
    return m_pFormTabParam;
}

void MainWindow::ensureParamTab()
{
    if (m_pFormTabParam || !m_paramStandIn)
        return;
    const int index = m_tabWidget->indexOf(m_paramStandIn);
    const int current = m_tabWidget->currentIndex();
    const bool blocked = m_tabWidget->blockSignals(true);
    m_pFormTabParam = new FormTabParam(pageStack(), m_app);
    m_tabWidget->insertTab(index, m_pFormTabParam, m_tabWidget->tabText(index));
    m_tabWidget->removeTab(index + 1);
    m_tabWidget->setCurrentIndex(current);
    m_tabWidget->blockSignals(blocked);
    delete std::exchange(m_paramStandIn, nullptr);
    // The news that came before, in its order.
    const QList<PendingCamera> pending = std::exchange(m_pendingCameras, {});
    m_pendingIndex.clear();
    for (const PendingCamera& camera : pending) {
        m_pFormTabParam->OnSearchResult(camera.mac);
        if (camera.reported)
            m_pFormTabParam->OnNetEvent(camera.mac, camera.states);
    }
}

void MainWindow::unInitForm()
{
    m_app->SetCheckedFlagAll(false);
    if (m_pFormTabParam)
        m_pFormTabParam->CloseAllVieo();
    if (m_pFormTabSearch)
        m_pFormTabSearch->SetTreeDefaultIndex();
    m_tabWidget->hide();
    const bool blocked = m_tabWidget->blockSignals(true);
    m_tabWidget->clear();
    m_tabWidget->blockSignals(blocked);
    m_tabWidget->show();
    if (FormTabSearch* search = std::exchange(m_pFormTabSearch, nullptr)) {
        search->close();
        delete search;
    }
    if (FormTabParam* param = std::exchange(m_pFormTabParam, nullptr)) {
        param->close();
        delete param;
    }
    delete std::exchange(m_paramStandIn, nullptr);
    m_pendingCameras.clear();
    m_pendingIndex.clear();
    if (m_pFormPopConfigure) {
        QWidget* host = m_pFormPopConfigure->window();
        host->close();
        delete host;
    }
}

void MainWindow::fullScreen(bool on)
{
    if (on) {
        s_windowState = windowState();
        showFullScreen();
    } else {
        setWindowState(s_windowState);
    }
    m_tabWidget->tabBar()->setVisible(!on);
}

// ---------------------------------------------------------------------------
// Notifications, on the GUI thread

void MainWindow::OnNetResult(QString szMac, int nType, int nStates)
{
    // Only login reports (type 1) change what the tabs show.
    if (nType != 1)
        return;
    if (m_pFormTabSearch)
        m_pFormTabSearch->OnNetEvent(szMac, nStates);
    if (m_pFormTabParam) {
        m_pFormTabParam->OnNetEvent(szMac, nStates);
    } else if (m_paramStandIn) {
        // Like the tab, which marks only a camera it lists.
        const auto at = m_pendingIndex.constFind(szMac);
        if (at != m_pendingIndex.constEnd()) {
            m_pendingCameras[*at].reported = true;
            m_pendingCameras[*at].states = nStates;
        }
    }
}

void MainWindow::OnSearchResult(QString szMac)
{
    if (m_pFormTabSearch)
        m_pFormTabSearch->OnSearchResult(szMac);
    if (m_pFormTabParam) {
        m_pFormTabParam->OnSearchResult(szMac);
    } else if (m_paramStandIn && !m_pendingIndex.contains(szMac)) {
        m_pendingIndex.insert(szMac, m_pendingCameras.size());
        m_pendingCameras.append({szMac, false, 0});
    }
}

void MainWindow::OnFactoryResult(QString szMac, int nStep, int nStates, QString szHexParam)
{
    if (m_pFormTabSearch)
        m_pFormTabSearch->OnFactoryResult(szMac, nStep, nStates, szHexParam);
}

void MainWindow::OnRemoveAllDevice()
{
    if (m_pFormTabSearch)
        m_pFormTabSearch->OnRemoveAllDevice();
    if (m_pFormTabParam)
        m_pFormTabParam->OnRemoveAllDevice();
    m_pendingCameras.clear();
    m_pendingIndex.clear();
}

void MainWindow::OnRemoveDevice(QString szMac)
{
    if (m_pFormTabParam)
        m_pFormTabParam->OnRemoveDevice(szMac);
}

void MainWindow::OnStartSearch()
{
    if (m_pFormTabSearch)
        m_pFormTabSearch->slot_showStopSearchButton();
}

void MainWindow::OnStopSearch()
{
    if (m_pFormTabSearch)
        m_pFormTabSearch->slot_showStartSearchButton();
}

void MainWindow::OnShowConfigureStatus(DeviceObjectList objDeviceList)
{
    // One pop-up at a time; the cameras keep their codes for the next one.
    // While the program closes none opens: the close's own box says what
    // was not written.
    if (m_pFormPopConfigure || m_close)
        return;
    auto* popup = new FormPopConfigure;
    m_pFormPopConfigure = popup;
    popup->UpdateInfo(objDeviceList);
    auto* host = new FramelessWindow(this);
    host->showModal(popup, tr("ERROR"), QSize(600, 400));
}

void MainWindow::on_tabWidget_currentChanged(int index)
{
    if (m_paramStandIn && m_tabWidget->widget(index) == m_paramStandIn)
        ensureParamTab();
    m_app->SetCheckedFlagAll(false);
    if (m_pFormTabParam)
        m_pFormTabParam->CloseAllVieo();
    if (index == 1) {
        if (m_pFormTabParam)
            m_pFormTabParam->SetTreeDefaultIndex();
    } else if (index == 0) {
        if (m_pFormTabSearch)
            m_pFormTabSearch->SetTreeDefaultIndex();
    }
}

void MainWindow::OnReInitForm()
{
    retranslateUi();
    unInitForm();
    initForm();
}

// ---------------------------------------------------------------------------
// Closing

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close serves the GUI thread's events while it waits: a second
    // close meanwhile is the same close.
    if (m_close || !askToClose() || m_close) {
        // (An end without the user may have run the close while the
        // question was open.)
        event->ignore();
        return;
    }
    runClose(ProgramClose::Mode::Asked);
    event->accept();
}

bool MainWindow::askToClose()
{
    // Uploads and batch jobs that run now are named and the user decides:
    // cancel them and close, or keep working. Asking again to close while
    // the question is open (the desktop's close of the box) answers nothing.
    const QStringList work = m_app->BusyWork();
    return work.isEmpty()
           || QUIMessageBox::askBeforeClose(
                  tr("Warning"),
                  tr("%1 is running. Cancel it and close the program?").arg(work.join(QStringLiteral(", "))), this)
                  == 0;   // 0: Yes, 1: No or the box's close button
}

void MainWindow::endUnattended(ProgramEnds::End end)
{
    if (m_close) {
        m_close->join(end);
        return;
    }
    const QStringList work = m_app->BusyWork();
    if (work.isEmpty()) {
        VANTREL_LOG(WX_DEBUG_ERROR, "Closing without asking: %s", ProgramEnds::name(end));
    } else {
        VANTREL_LOG(WX_DEBUG_ERROR, "Closing without asking: %s; %s is running and is stopped",
                    ProgramEnds::name(end), qPrintable(work.join(QStringLiteral(", "))));
    }
    // A question open now (the close's own, a page's) answers as its close
    // button does: nobody is there to answer it. After the display's loss
    // no window is touched; the process ends before the box's turn comes.
    if (end != ProgramEnds::End::DisplayLost)
        QUIMessageBox::closeOpenBoxes();
    runClose(end == ProgramEnds::End::DisplayLost ? ProgramClose::Mode::DisplayLost
                                                  : ProgramClose::Mode::Unattended);
}

void MainWindow::runClose(ProgramClose::Mode mode)
{
    ProgramClose::Timing timing;
    timing.budgetMs = g_closeBudgetMs > 0 ? g_closeBudgetMs.load() : CloseProgress::kBudgetMs;
    timing.showAfterMs = g_closeWindowDelayMs.load();
    timing.writesWaitMs = g_writesWaitMs > 0 ? g_writesWaitMs.load() : -1;
    m_close = std::make_unique<ProgramClose>(*this, *m_app, mode, timing, processEnd());
    m_close->run();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
