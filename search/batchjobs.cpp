/*
 * Runs one tool over a list of cameras, named by their hardware addresses, as a lane walk.
 * CBatchJob owns the run: StartThread fills the walk's spec from what the concrete job answers
 * (name, pause, turn) and passes the walk's end on as finished(). The concrete jobs supply a turn,
 * the function that serves one camera and reports through the controller. A turn holds copies of
 * its inputs and the controller pointer, never the job, so it can outlast the job. Therefore a job
 * stores its inputs before it calls the base StartThread, which asks for the turn.
 */
#include "batchjobs.h"

#include "core_base/chstring.h"
#include "fennick/cameralanes.h"
#include "fennick/factorystep.h"
#include "fennick/fennickapp.h"
#include "fennick/lanewalk.h"
#include "sdk/params/zvkrequests.hpp"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// The address assignment's report and its states.
constexpr int kIpStep = StepNumber(FactoryStep::IpConfig);
// A failed address assignment is reported as -1, while the broadcast commands below report 0 for a
// failed send.
constexpr int kSent = 1;
constexpr int kNotSent = -1;

// The spare argument of SetBroadcastParam for command 25 (the SDK does not
// read it).
constexpr int kIpConfigExtra = 2;

}  // namespace

// ---------------------------------------------------------------------------
// CBatchJob

// A run: its lane walk, and the job told of the walk's end while it lives.
// The walk holds the run only weakly, so the job's end lets go of both.
struct CBatchJob::Run
{
    std::shared_ptr<fennick::LaneWalk> walk;
    QMutex lock;
    // Null once the job is destroyed or has started another run; the walk's end is then told to
    // nobody.
    CBatchJob* job = nullptr;   // under lock
};

CBatchJob::CBatchJob(FennickApp* app, QObject* parent)
    : QObject(parent), m_app(app ? app : &theApp)
{
}

// The wait is bounded, so the walk may still be going afterwards. Clearing the pointer under the
// lock settles the race with the end callback: it either has queued its call already, which Qt
// discards along with the destroyed object, or it finds null.
CBatchJob::~CBatchJob()
{
    stopAndWait();
    if (m_run) {
        QMutexLocker lock(&m_run->lock);
        m_run->job = nullptr;
    }
}

bool CBatchJob::StartThread(const QStringList& macs)
{
    if (isRunning())
        return false;
    // The earlier walk is no longer running, but its end callback may still be to come. Detached
    // here, it can't announce the end of the new run.
    if (m_run) {
        QMutexLocker lock(&m_run->lock);
        m_run->job = nullptr;
    }
    m_macs = macs;
    auto run = std::make_shared<Run>();
    run->job = this;
    fennick::LaneWalk::Spec spec;
    spec.name = busyName();
    spec.macs = macs;
    spec.app = m_app;
    spec.busy = true;
    spec.broadcast = usesBroadcast();
    spec.pauseMs = pauseMs();
    spec.turn = turn();
    // A run of several cameras asks the close for Stop, a run of one for Finish. When
    // closeTakesIn() is false, the spec's own default stays.
    if (closeTakesIn())
        spec.close = macs.size() > 1 ? fennick::WalkClose::Stop : fennick::WalkClose::Finish;
    const std::weak_ptr<Run> weak = run;
    // Holds the run weakly, because the run owns the walk and a strong pointer would close a
    // circle. The lock is kept while the call is queued, so the job can't be destroyed between the
    // test and the queueing.
    spec.ended = [weak](const fennick::WalkEnd&) {
        const std::shared_ptr<Run> r = weak.lock();
        if (!r)
            return;
        QMutexLocker lock(&r->lock);
        // Queued to the job's thread, whichever thread ends the walk: a
        // receiver that waits for the job finds it ended.
        if (CBatchJob* job = r->job)
            QMetaObject::invokeMethod(job, [job]() { emit job->finished(); }, Qt::QueuedConnection);
    };
    // The run is complete for the callback before the walk starts: the callback uses only lock and
    // job, so it doesn't matter if the walk ends before the walk pointer is stored.
    m_run = run;
    run->walk = fennick::LaneWalk::Start(std::move(spec));
    return true;
}

void CBatchJob::stop()
{
    if (m_run && m_run->walk)
        m_run->walk->Stop();
}

bool CBatchJob::stopAsked() const
{
    return m_run && m_run->walk && m_run->walk->StopAsked();
}

// Waits until m_endBy or for kEndWaitMs, whichever is earlier. With m_endBy two seconds away and a
// longer kEndWaitMs, that is about 2000 ms; with m_endBy already past it is 0, which only asks
// whether the walk has ended. An overrun is logged and the walk is left to itself.
void CBatchJob::stopAndWait()
{
    stop();
    const QDeadlineTimer bound{qint64(kEndWaitMs)};
    const QDeadlineTimer end = m_endBy < bound ? m_endBy : bound;
    if (!wait(static_cast<unsigned long>(qMax<qint64>(0, end.remainingTime()))))
        qWarning("a batch job overran the wait for its end; its turn ends on its own");
}

bool CBatchJob::isRunning() const
{
    return m_run && m_run->walk && m_run->walk->IsRunning();
}

// True when the run has ended within ms, and also when there was no run at all.
bool CBatchJob::wait(unsigned long ms)
{
    return !m_run || !m_run->walk || m_run->walk->Wait(ms);
}

// Before the first run this is a report with the tool's name and nothing else in it. Afterwards it
// stays that of the latest run, until the next StartThread.
fennick::WalkReport CBatchJob::report() const
{
    if (!m_run || !m_run->walk)
        return fennick::WalkReport{busyName(), {}, {}, {}};
    return m_run->walk->Report();
}

namespace {

// The search tab's button text of a tool, in the tab's translation.
QString ToolName(const char* buttonText)
{
    return QCoreApplication::translate("FormTabSearch", buttonText);
}

}  // namespace

// ---------------------------------------------------------------------------
// Broadcast commands

CBroadcastJob::CBroadcastJob(BroadcastKind kind, FennickApp* app, QObject* parent)
    : CBatchJob(app, parent), m_kind(kind)
{
}

bool CBroadcastJob::StartThread(QStringList macs)
{
    // The list is taken by value, so sorting leaves the caller's order alone. Sorting is possible
    // here because nothing is matched to a camera by its position, unlike the address assignment.
    std::sort(macs.begin(), macs.end());
    return CBatchJob::StartThread(macs);
}

// Both subnet kinds use the same command number; only the body tells on from off.
int CBroadcastJob::Command(BroadcastKind kind)
{
    switch (kind) {
    case BroadcastKind::Reset:
        return ZVK_BROADCAST_RESET;
    case BroadcastKind::Reboot:
        return ZVK_BROADCAST_REBOOT;
    case BroadcastKind::AllSubnetOn:
    case BroadcastKind::AllSubnetOff:
        return ZVK_BROADCAST_ALLSUBNET_ONVIF;
    }
    return 0;
}

// Unlike the command, the step differs between subnet on and off, so the controller can tell the
// two reports apart.
int CBroadcastJob::Step(BroadcastKind kind)
{
    switch (kind) {
    case BroadcastKind::Reset:
        return StepNumber(FactoryStep::Reset);
    case BroadcastKind::Reboot:
        return StepNumber(FactoryStep::Reboot);
    case BroadcastKind::AllSubnetOn:
        return StepNumber(FactoryStep::AllSubnetOn);
    case BroadcastKind::AllSubnetOff:
        return StepNumber(FactoryStep::AllSubnetOff);
    }
    return 0;
}

// The whole text must match: six upper-case pairs with colons. 00:1A:2B:3C:4D:5E passes, the same
// in lower case does not. \z also refuses a trailing line break, which $ would let through.
bool CBroadcastJob::IsMacText(const QString& mac)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:[0-9A-F]{2}:){5}[0-9A-F]{2}\\z"));
    return pattern.match(mac).hasMatch();
}

QByteArray CBroadcastJob::Body(BroadcastKind kind, const QString& mac)
{
    const std::string m = mac.toStdString();
    switch (kind) {
    case BroadcastKind::Reset:
        return QByteArray::fromStdString(zvk::BroadcastResetRequest(m));
    case BroadcastKind::Reboot:
        return QByteArray::fromStdString(zvk::BroadcastRebootRequest(m));
    case BroadcastKind::AllSubnetOn:
    case BroadcastKind::AllSubnetOff:
        return QByteArray::fromStdString(
            zvk::BroadcastAllSubnetRequest(m, kind == BroadcastKind::AllSubnetOn));
    }
    return QByteArray();
}

QString CBroadcastJob::busyName() const
{
    switch (m_kind) {
    case BroadcastKind::Reset:
        return ToolName("Batch Reset");
    case BroadcastKind::Reboot:
        return ToolName("Batch Reboot");
    case BroadcastKind::AllSubnetOn:
    case BroadcastKind::AllSubnetOff:
        return ToolName("All Subnet");
    }
    return QString();
}

// In milliseconds: 100 for reset and reboot, 150 for both subnet kinds.
unsigned long CBroadcastJob::pauseMs() const
{
    return m_kind == BroadcastKind::Reset || m_kind == BroadcastKind::Reboot ? 100 : 150;
}

CBatchJob::Turn CBroadcastJob::turn() const
{
    FennickApp* const a = app();
    const BroadcastKind kind = m_kind;
    // Works without an open login: a well-formed address that the controller knows is enough,
    // whereas upgrade and address assignment also require IsDeviceOpen.
    return [a, kind](int, const QString& mac) {
        const QSharedPointer<DeviceObject> camera = IsMacText(mac) ? a->QueryObject(mac) : nullptr;
        if (!camera) {
            a->OnFactoryStates(mac, Step(kind), 0, nullptr, 0);
            // False says that nothing was tried for this camera. A send that fails returns true
            // together with its error code.
            return fennick::WalkTurn{false, ZVK_ERR_GENERAL};
        }
        QByteArray body = Body(kind, mac);
        const QByteArray macText = mac.toLatin1();
        const ZVK_RESULT sent =
            camera->SetBroadcastParam(body.data(), Command(kind), macText.constData(), 0);
        a->OnFactoryStates(mac, Step(kind), sent == ZVK_OK ? 1 : 0, nullptr, 0);
        return fennick::WalkTurn{true, sent};
    };
}

// ---------------------------------------------------------------------------
// Firmware upgrade

bool CUpgradeThread::StartThread(const QString& path, QStringList macs)
{
    // Tested here as well as in the base, so that a refused call leaves the stored path as it was.
    if (isRunning())
        return false;
    m_path = path;
    std::sort(macs.begin(), macs.end());
    return CBatchJob::StartThread(macs);
}

QString CUpgradeThread::busyName() const
{
    return ToolName("Upgrade Firmware");
}

CBatchJob::Turn CUpgradeThread::turn() const
{
    FennickApp* const a = app();
    const QString path = m_path;
    return [a, path](int, const QString& mac) {
        const QSharedPointer<DeviceObject> camera = a->QueryObject(mac);
        // A camera that is unknown or not open is skipped with no report to the controller; only
        // the walk's result shows it.
        if (!camera || !camera->IsDeviceOpen())
            return fennick::WalkTurn{false, ZVK_ERR_GENERAL};
        camera->OpenUpgrade();
        camera->Upgrade(path);
        // OK means that the upgrade was called, not that it succeeded.
        return fennick::WalkTurn{true, ZVK_OK};
    };
}

// ---------------------------------------------------------------------------
// Address assignment

bool CIPConfigThread::StartThread(const QStringList& macs, const QVector<quint32>& addresses,
                                  const _ZVK_ETH_CFG_S& eth)
{
    // Addresses belong to cameras by position, so the lists must be equally long, and the cameras
    // are not sorted as in the other jobs. With three cameras and two addresses nothing starts.
    if (isRunning() || addresses.size() != macs.size())
        return false;
    m_addresses = addresses;
    m_eth = eth;
    return CBatchJob::StartThread(macs);
}

QString CIPConfigThread::busyName() const
{
    return ToolName("Config IP");
}

QByteArray CIPConfigThread::Body(const QString& mac, quint32 address, const _ZVK_ETH_CFG_S& eth)
{
    return QByteArray::fromStdString(zvk::BroadcastIpConfigRequest(mac.toStdString(), address, eth));
}

CBatchJob::Turn CIPConfigThread::turn() const
{
    return [a = app(), addresses = m_addresses, eth = m_eth](int index, const QString& mac) {
        return Serve(a, addresses, eth, index, mac);
    };
}

// Serves one camera: sends it the new address, then replaces its controller entry by one at that
// address. Up to a successful send nothing is removed, so a failure leaves the old entry in use.
fennick::WalkTurn CIPConfigThread::Serve(FennickApp* a, const QVector<quint32>& addresses,
                            const _ZVK_ETH_CFG_S& eth, int index, const QString& mac)
{
    QSharedPointer<DeviceObject> camera = CBroadcastJob::IsMacText(mac) ? a->QueryObject(mac)
                                                                        : nullptr;
    if (!camera || !camera->IsDeviceOpen()) {
        a->OnFactoryStates(mac, kIpStep, kNotSent, nullptr, 0);
        return fennick::WalkTurn{false, ZVK_ERR_GENERAL};
    }
    const quint32 address = addresses.at(index);
    _ZVK_EVENT_DEVICE_INFO_EX moved;
    // A copy of the record, which still serves after the camera object has been let go.
    camera->GetSearchInfo(&moved);
    // The camera's own reports (login, broadcast progress) go quiet; this
    // job reports the camera itself.
    camera->SetNeedNotifyUiLogonStatus(false);

    QByteArray body = Body(mac, address, eth);
    const QByteArray macText = mac.toLatin1();
    const ZVK_RESULT sent =
        camera->SetBroadcastParam(body.data(), ZVK_BROADCAST_IPCONFIG, macText.constData(),
                                  kIpConfigExtra);
    // Ends the quiet set above, since this camera object stays in use.
    if (sent != ZVK_OK) {
        // Not sent: the camera keeps its address and its registry entry.
        camera->SetNeedNotifyUiLogonStatus(true);
        if (camera->IsDeviceOpen())
            a->OnNetStates(mac, 1, 1);
        a->OnFactoryStates(mac, kIpStep, kNotSent, nullptr, 0);
        return fennick::WalkTurn{true, sent};
    }
    a->OnFactoryStates(mac, kIpStep, kSent, nullptr, 0);

    // The discovery record at the new address (mask, gateway and DNS keep
    // the camera's old values until it answers discovery there).
    const std::string ip = TARVIK::CHString::IP2String(address);
    std::memset(moved.DeviceIp, 0, sizeof moved.DeviceIp);
    std::memcpy(moved.DeviceIp, ip.data(), std::min(ip.size(), sizeof moved.DeviceIp - 1));
    moved.DHCP1 = eth.ondhcp;
    camera->SetSearchInfo(&moved, 0);
    // The camera's own login goes with it: a camera added by address with
    // its own user, password and port, or whose password was changed, logs
    // in at its new address as it did at the old one.
    const QString user = camera->GetUser();
    const QString password = camera->GetPassword();
    const int port = int(camera->LoginPortOverride());
    // Gives up this turn's hold on the old object before the controller removes it. Whatever is
    // needed from the camera has to be read above this line, as the pointer is null from here on.
    camera.reset();
    // A new camera object logs in at the new address and updates the row.
    a->RemoveObjEx(mac);
    a->OnSearchEvent(&moved, port, user, password);
    // OK covers the send and the handing over of the new record; whether the login at the new
    // address works is not known here.
    return fennick::WalkTurn{true, ZVK_OK};
}
