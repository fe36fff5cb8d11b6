// The search tab's batch tools: broadcast reset, reboot and all-subnet ONVIF,
// firmware upgrade and talk, address assignment, passwords, and the single
// reboot and reset of the context menu.
//
// No camera call runs here on the GUI thread: the broadcast tools and the
// upgrade run batch jobs (batchjobs.h), the single reboot and reset run on
// the camera's lane (fennick/cameralanes.h), and the pop-ups run their own
// workers; each result is shown on the GUI thread when it comes.
//
// The jobs are built when first used and live as long as the tab; each tool
// looks only at its own job ("Last task not completed!" while it runs). The
// tab's end stops every job between two cameras and waits for it.
#include "formtabsearch.h"
#include "ui_formtabsearch.h"

#include "addthread.h"
#include "batchjobs.h"
#include "firmwarepackage.h"
#include "formparamipconfig.h"
#include "formparampassword.h"
#include "formparamtalk.h"
#include "ipassign.h"

#include "fennick/cameralanes.h"
#include "fennick/factorystep.h"
#include "fennick/threadend.h"
#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "ui/framelesswindow.h"
#include "ui/quimessagebox.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

// ---------------------------------------------------------------------------
// Rows

QStringList FormTabSearch::batchRows(bool checked) const { return m_model->macs(checked); }

int FormTabSearch::copyCheckedFlags(QStringList* counted,
                                    const std::function<bool(const DeviceObject&)>& usable)
{
    int count = 0;
    for (const QString& mac : batchRows(false)) {
        if (const QSharedPointer<DeviceObject> o = m_app->QueryObject(mac))
            o->SetCheckedFlag(false);
    }
    for (const QString& mac : batchRows(true)) {
        const QSharedPointer<DeviceObject> o = m_app->QueryObject(mac);
        if (!o || (usable && !usable(*o)))
            continue;
        o->SetCheckedFlag(true);
        ++count;
        if (counted)
            counted->append(mac);
    }
    return count;
}

int FormTabSearch::CheckedNum(QStringList* macs)
{
    return checkedOrSay(macs);
}

int FormTabSearch::checkedOrSay(QStringList* macs,
                                const std::function<bool(const DeviceObject&)>& usable)
{
    const int count = copyCheckedFlags(macs, usable);
    if (count == 0)
        sayNoneChecked(QUIMessageBox::Information);
    return count;
}

void FormTabSearch::sayNoneChecked(int boxType)
{
    QUIMessageBox::showMessage(tr("ERROR"), tr("Please check the device!"), boxType, this);
}

template <class Form>
void FormTabSearch::openBatchPopup(QPointer<QWidget>& slot, const QString& title,
                                   const QSize& size, const std::function<void(Form&)>& fill)
{
    if (slot)
        return;
    auto* host = new FramelessWindow(this);
    auto* form = new Form(host, m_app);
    slot = form;
    if (fill)
        fill(*form);
    host->showModal(form, title, size);
}

// ---------------------------------------------------------------------------
// Broadcast commands

void FormTabSearch::startBroadcast(CBroadcastJob* job, const QString& question, int emptyBoxType)
{
    if (QUIMessageBox::showMessage(tr("Warning"), question, QUIMessageBox::Question, this) == 1)
        return;
    // Checked rows whose camera is registered, logged in or not; the
    // cameras' checked flags are left alone.
    QStringList macs;
    for (const QString& mac : batchRows(true)) {
        if (m_app->QueryObject(mac))
            macs.append(mac);
    }
    if (macs.isEmpty()) {
        sayNoneChecked(emptyBoxType);
        return;
    }
    if (job->isRunning()) {
        QUIMessageBox::showMessage(tr("Warning"), tr("Last task not completed!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    job->StartThread(macs);
}

template <class Job>
static Job* Built(std::unique_ptr<Job>& job, FennickApp* app)
{
    if (!job)
        job = std::make_unique<Job>(app);
    return job.get();
}

void FormTabSearch::on_pushButton_batchReset_clicked()
{
    startBroadcast(Built(m_resetThread, m_app), tr("Do you want to reset?"),
                   QUIMessageBox::Information);
}

void FormTabSearch::on_pushButton_batchReboot_clicked()
{
    startBroadcast(Built(m_rebootThread, m_app), tr("Do you want to reboot?"),
                   QUIMessageBox::Information);
}

void FormTabSearch::on_pushButton_allSubnet_clicked()
{
    QMenu menu(this);
    menu.addAction(tr("Enable"), this, &FormTabSearch::slot_openAllSbunet);
    menu.addAction(tr("Disable"), this, &FormTabSearch::slot_closeAllSbunet);
    menu.exec(QCursor::pos());
}

void FormTabSearch::slot_openAllSbunet()
{
    startBroadcast(Built(m_openAllSubnetThread, m_app), tr("Do you want to open all subnet onvif?"),
                   QUIMessageBox::Information);
}

void FormTabSearch::slot_closeAllSbunet()
{
    startBroadcast(Built(m_closeAllSubnetThread, m_app),
                   tr("Do you want to close all subnet onvif?"), QUIMessageBox::Warning);
}

// ---------------------------------------------------------------------------
// The context menu's single reboot and reset (over the camera's own login)

// The way a single command's result comes back from the camera's lane: a
// queued call on the tab while the tab lives. The tab's end cuts it under
// the lock, so a result that arrives afterwards goes nowhere; a call queued
// before the cut is dropped with the tab's other posted events.
class SingleCommandRelay
{
public:
    explicit SingleCommandRelay(FormTabSearch* tab) : m_tab(tab) {}
    void Deliver(const QString& mac, bool reboot, int result)
    {
        QMutexLocker lock(&m_lock);
        if (FormTabSearch* tab = m_tab) {
            QMetaObject::invokeMethod(
                tab, [tab, mac, reboot, result]() { tab->singleCommandDone(mac, reboot, result); },
                Qt::QueuedConnection);
        }
    }
    void Cut()
    {
        QMutexLocker lock(&m_lock);
        m_tab = nullptr;
    }

private:
    QMutex m_lock;
    FormTabSearch* m_tab;
};

void FormTabSearch::singleCommand(bool reboot)
{
    const QString mac = contextMac();
    const QSharedPointer<DeviceObject> camera = mac.isEmpty() ? nullptr : m_app->QueryObject(mac);
    if (!camera || !camera->IsDeviceOpen())
        return;
    const QString question = reboot ? tr("Do you want to reboot?") : tr("Do you want to reset?");
    if (QUIMessageBox::showMessage(tr("Warning"), question, QUIMessageBox::Question, this) == 1)
        return;
    // One command per camera at a time: its result is shown when it ends.
    if (m_singleCommands.contains(mac)) {
        QUIMessageBox::showMessage(tr("Warning"), tr("Last task not completed!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    if (!m_singleRelay)
        m_singleRelay = std::make_shared<SingleCommandRelay>(this);
    m_singleCommands.insert(mac);
    // The command runs on the camera's lane, after the camera's other calls.
    const std::shared_ptr<SingleCommandRelay> relay = m_singleRelay;
    fennick::PostCall(mac, [camera, mac, reboot, relay]() {
        ZVK_RESULT r;
        if (reboot) {
            r = camera->ProcCmd(ZVK_CMD_REBOOT, nullptr, nullptr, 0, 0, 0);
        } else {
            char module[] = "";
            char filter[] = "";
            r = camera->ProcCmd(ZVK_CMD_RESET, module, filter, 0, 1, 0);
        }
        relay->Deliver(mac, reboot, int(r));
    });
}

void FormTabSearch::singleCommandDone(const QString& mac, bool reboot, int result)
{
    // A result queued before the tab's end cut its relay is not shown.
    if (!m_singleCommands.remove(mac))
        return;
    if (reboot)
        setStatusText(mac, result == ZVK_OK ? tr("Reboot Successful") : tr("Failure to reboot"));
    else
        setStatusText(mac, result == ZVK_OK ? tr("Reset Successful,ready to reboot")
                                            : tr("Failure to reset"));
}

void FormTabSearch::reboot()
{
    singleCommand(true);
}

void FormTabSearch::reset()
{
    singleCommand(false);
}

// ---------------------------------------------------------------------------
// Firmware upgrade and talk

void FormTabSearch::setUpgradePath(const QString& path)
{
    ui->lineEdit_update_file->setText(path);
    AppConfig::UpgradeFilePath = path;
    AppConfig::writeConfig();
}

void FormTabSearch::on_toolButton_firmwareUpgrade_clicked()
{
    const QString path =
        firmware::ChooseFile(this, QStringLiteral("Vantrel"), ui->lineEdit_update_file->text(),
                             tr("Update Files (*.dev);;All File (*.*)"));
    switch (firmware::CheckFile(path)) {
    case firmware::HeadCheck::CannotOpen:
        return;
    case firmware::HeadCheck::TooShort:
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("Failed to parse file!"),
                                   QUIMessageBox::Warning, this);
        return;
    case firmware::HeadCheck::WrongMagic:
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("Not upgrade package file!"),
                                   QUIMessageBox::Warning, this);
        return;
    case firmware::HeadCheck::Ok:
        setUpgradePath(path);
        return;
    }
}

void FormTabSearch::on_pushButton_firmwareUpgrade_clicked()
{
    QStringList macs;
    if (CheckedNum(&macs) == 0)
        return;
    const QString path = ui->lineEdit_update_file->text();
    if (path.isEmpty()) {
        QUIMessageBox::showMessage(tr("ERROR"), tr("Please select the upgrade package!"),
                                   QUIMessageBox::Information, this);
        return;
    }
    if (firmware::CheckFile(path) == firmware::HeadCheck::CannotOpen) {
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("File opening failed!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    CUpgradeThread* job = Built(m_upgradeThread, m_app);
    if (job->isRunning())
        return;
    job->StartThread(path, macs);
}

void FormTabSearch::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls() && data->urls().size() == 1
        && QFileInfo(data->urls().first().toLocalFile()).suffix().toLower()
               == QLatin1String("dev")) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void FormTabSearch::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return;
    setUpgradePath(data->urls().first().toLocalFile());
    event->acceptProposedAction();
}

void FormTabSearch::on_pushButton_talk_clicked()
{
    // The pop-up talks to every checked, logged-in camera: the check boxes
    // go into the camera objects' checked flags first.
    if (checkedOrSay(nullptr) == 0)
        return;
    openBatchPopup<FormParamTalk>(m_pFormParamTalk, tr("Talk"), QSize(450, 350));
}

// ---------------------------------------------------------------------------
// Address assignment

void FormTabSearch::on_pushButton_ipConfig_clicked()
{
    const QStringList batch = batchRows(true);
    if (checkedOrSay(nullptr) == 0)
        return;
    openBatchPopup<FormParamIPConfig>(
        m_pFormParamIPConfig, tr("IP Config"), QSize(450, 350), [&](FormParamIPConfig& form) {
            // The addresses of the table's rows outside the batch.
            QSet<quint32> others;
            const QSet<QString> inBatch(batch.begin(), batch.end());
            for (int row = 0; row < m_model->recordCount(); ++row) {
                quint32 a = 0;
                if (!inBatch.contains(cellText(row, ColMac))
                    && ipassign::ParseAddress(cellText(row, ColIp), a))
                    others.insert(a);
            }
            form.UpdateInfo(batch);
            form.SetOtherDevices(others);
        });
}

// ---------------------------------------------------------------------------
// Passwords

void FormTabSearch::on_pushButton_batchSetPassword_clicked()
{
    const QStringList batch = batchRows(true);
    const int count = checkedOrSay(nullptr, [](const DeviceObject& o) {
        return o.IsDeviceOpen() || o.IsEasyPassword();
    });
    if (count == 0)
        return;
    openBatchPopup<FormParamPassword>(m_pFormParamPassword, tr("User password settings"),
                                      QSize(500, 280),
                                      [&](FormParamPassword& form) { form.UpdateInfo(batch); });
}

FormParamIPConfig* FormTabSearch::ipConfigPopup() const
{
    return qobject_cast<FormParamIPConfig*>(m_pFormParamIPConfig.data());
}

FormParamPassword* FormTabSearch::passwordPopup() const
{
    return qobject_cast<FormParamPassword*>(m_pFormParamPassword.data());
}

CBatchJob* FormTabSearch::batchJob(int step) const
{
    switch (FactoryStep(step)) {
    case FactoryStep::Upgrade:
        return m_upgradeThread.get();
    case FactoryStep::Reset:
        return m_resetThread.get();
    case FactoryStep::Reboot:
        return m_rebootThread.get();
    case FactoryStep::AllSubnetOn:
        return m_openAllSubnetThread.get();
    case FactoryStep::AllSubnetOff:
        return m_closeAllSubnetThread.get();
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// The tab's end

QList<CBatchJob*> FormTabSearch::batchJobs() const
{
    QList<CBatchJob*> jobs;
    for (CBatchJob* job : {static_cast<CBatchJob*>(m_resetThread.get()),
                           static_cast<CBatchJob*>(m_rebootThread.get()),
                           static_cast<CBatchJob*>(m_openAllSubnetThread.get()),
                           static_cast<CBatchJob*>(m_closeAllSubnetThread.get()),
                           static_cast<CBatchJob*>(m_upgradeThread.get())}) {
        if (job)
            jobs.append(job);
    }
    // The pop-ups' workers: the address assignment's broadcasts and the
    // password change.
    if (FormParamIPConfig* ip = ipConfigPopup())
        jobs.append(ip->Worker());
    if (FormParamPassword* password = passwordPopup())
        jobs.append(password->Worker());
    return jobs;
}

void FormTabSearch::askBatchJobsToStop()
{
    // A single reboot or reset under way ends on its lane; its result is
    // no longer shown.
    if (m_singleRelay)
        m_singleRelay->Cut();
    m_singleRelay.reset();
    m_singleCommands.clear();
    for (CBatchJob* job : batchJobs())
        job->stop();
    // A camera being added: it ends before its next step and is not
    // registered afterwards.
    if (m_addThread)
        m_addThread->stop();
}

QStringList FormTabSearch::runningBatchJobs() const
{
    QStringList running;
    for (CBatchJob* job : batchJobs()) {
        if (job->isRunning())
            running.append(job->name());
    }
    if (m_addThread && m_addThread->isRunning())
        running.append(tr("Add"));
    return running;
}

void FormTabSearch::stopBatchJobs(unsigned long waitMs)
{
    askBatchJobsToStop();
    // One bound for every wait here: the close hands in what is left of its
    // budget.
    const QDeadlineTimer deadline{qint64(waitMs)};
    for (CBatchJob* job : batchJobs()) {
        // A job that overran ends its turn on its own; the pop-ups' jobs
        // wait no longer when their pop-ups go below.
        job->limitEndWait(deadline);
        if (!job->wait(static_cast<unsigned long>(qMax<qint64>(0, deadline.remainingTime()))))
            qWarning("a batch job overran the wait for its end; its turn ends on its own");
    }
    // The address pop-up's worker stops and waits with the pop-up.
    delete m_pFormParamIPConfig.data();
    delete m_pFormParamPassword.data();
    // A camera being added by address: its run is a login and two reads.
    // Past the bound the worker is let go: it deletes itself once ended.
    if (m_addThread && !fennick::WaitThreadEnd(*m_addThread, deadline, "the add worker")) {
        m_addThread->disconnect(this);
        fennick::LetThreadGo(m_addThread.release());
    }
}

void FormTabSearch::endTalk()
{
    // Deleting the pop-up ends talk as its "CloseTalk" does; its host goes
    // with it.
    if (!m_pFormParamTalk)
        return;
    QWidget* host = m_pFormParamTalk->window();
    if (host && host != window())
        delete host;
    else
        delete m_pFormParamTalk.data();
}
