// The search tab's batch jobs: each walks a list of cameras named by MAC,
// one camera after the other, and reports every camera's outcome as a step
// report (FennickApp::OnFactoryStates).
//
// CBatchJob is the one pattern every batch job follows; a run is a lane walk
// (fennick/lanewalk.h), the road the forms' batch saves take too:
//   - each camera's turn runs on that camera's lane (fennick/cameralanes.h),
//     so it is ordered with every other exchange with the camera: a page's
//     read or save, a pop-up's load, a single command of the context menu.
//     The turns keep the list's order: the next camera's turn is posted when
//     the previous one (and its pause) has ended;
//   - the job keeps MAC keys, never camera objects: each camera is taken
//     from the controller's registry when its turn comes and held only for
//     that turn, so a camera removed meanwhile is skipped, never used;
//   - a turn is a function that a subclass builds when a run starts
//     (turn()), holding copies of what it needs and never the job, so a
//     turn that runs late (a slow camera ahead of it on its lane) touches
//     nothing that has gone; a turn dropped unrun at shut-down ends the run;
//   - stop() ends a run between two cameras and cuts its pause short;
//     stopAndWait() and the destructor wait (bounded) for the turn under
//     way; the run's end is the job's finished() signal;
//   - a run marks the controller busy (FennickApp::BeginBusy), and a job
//     that sends broadcasts holds the shared broadcast sockets for its run
//     (reference-counted FennickApp::OpenUdpSocket / CloseUdpSocket);
//   - a job that writes what the user asked of the cameras (closeTakesIn)
//     is taken into the program's close by the walk's own close rule, as
//     the forms' saves are (fennick::StopLaneWalks); the tab stops the
//     others itself.
// The class names ending in "Thread", StartThread(), isRunning() and wait()
// are those of the time each job ran a thread of its own; the search tab,
// the pop-ups and their tests use them unchanged. Called on the GUI thread.
#pragma once

#include "fennick/lanewalk.h"
#include "sdk/params/zvkparams.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <climits>
#include <functional>
#include <memory>

class FennickApp;

class CBatchJob : public QObject
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit CBatchJob(FennickApp* app = nullptr, QObject* parent = nullptr);
    // Stops between two cameras and waits for the turn under way.
    ~CBatchJob() override;

    // Starts a run over macs (in this order) unless one runs: false then,
    // and the new list is dropped.
    bool StartThread(const QStringList& macs);
    // Asks a run to end before its next camera (also cuts its pause short).
    void stop();
    // stop() and wait until the run has ended: at most kEndWaitMs, which
    // covers one camera's turn (bounded by the SDK's time-outs), before an
    // overrun is logged; the turn then ends on its own.
    void stopAndWait();
    static constexpr unsigned long kEndWaitMs = 30000;
    // Ends every later wait of stopAndWait (and of the destructor) by
    // deadline when it comes before kEndWaitMs: the program's close hands in
    // what is left of its budget.
    void limitEndWait(const QDeadlineTimer& deadline) { m_endBy = deadline; }
    QStringList macs() const { return m_macs; }
    // What the run is, for the user (busyName).
    QString name() const { return busyName(); }
    // Whether the run was asked to end (stop); any thread.
    bool stopAsked() const;

    // Whether a run is under way.
    bool isRunning() const;
    // Waits until no run is under way, at most ms; true when none is.
    bool wait(unsigned long ms = ULONG_MAX);
    // What the last run wrote, camera by camera (empty before a run).
    fennick::WalkReport report() const;

    // One camera's turn: index in the list and its MAC. Whether the camera
    // was contacted (the pause follows) or skipped, and its answer (a report
    // counts a camera written when it was contacted and answered ZVK_OK).
    // Runs on the camera's lane.
    using Turn = std::function<fennick::WalkTurn(int index, const QString& mac)>;
    // One run: its lane walk and the job's link to its end (batchjobs.cpp).
    struct Run;

signals:
    // The run has ended (queued to the job's receivers).
    void finished();

protected:
    // The turn of this run, built on the GUI thread when it starts: it holds
    // copies of what it needs (the controller, the run's values), never the
    // job.
    virtual Turn turn() const = 0;
    // Pause after each camera contacted, in ms.
    virtual unsigned long pauseMs() const { return 0; }
    // Whether the run holds the broadcast sockets.
    virtual bool usesBroadcast() const { return false; }
    // Whether the program's close takes the run in, with the rule of the
    // forms' saves: a run over several cameras is stopped between two
    // cameras, a run of one camera is waited for until it has answered
    // (within the close's bound; not begun by then, it is never sent), and
    // the close names the cameras not written and those that gave no
    // answer. False: the job's owner stops it (the search tab's tools).
    virtual bool closeTakesIn() const { return false; }
    // What the run is, for the user (the tool's own button text): a
    // language change refused meanwhile names it.
    virtual QString busyName() const = 0;
    FennickApp* app() const { return m_app; }

private:
    FennickApp* const m_app;
    QStringList m_macs;
    std::shared_ptr<Run> m_run;
    QDeadlineTimer m_endBy{QDeadlineTimer::Forever};
};

// The four broadcast commands of the search tab, addressed by MAC.
enum class BroadcastKind
{
    Reset,
    Reboot,
    AllSubnetOn,
    AllSubnetOff,
};

// One broadcast command per camera, in ascending MAC order. A camera that
// left the registry, or whose broadcast was not sent, is reported with state
// 0 (the step's failure text); a sent one with state 1.
class CBroadcastJob : public CBatchJob
{
    Q_OBJECT
public:
    CBroadcastJob(BroadcastKind kind, FennickApp* app = nullptr, QObject* parent = nullptr);
    ~CBroadcastJob() override = default;
    // Sorts macs ascending (the order in which the cameras are served).
    bool StartThread(QStringList macs);

    BroadcastKind kind() const { return m_kind; }
    // The broadcast command number (27, 26, 32, 32) and step (8, 9, 10, 11).
    static int Command(BroadcastKind kind);
    static int Step(BroadcastKind kind);
    // The XML body for the camera mac (sdk/params/zvkrequests.hpp): four
    // lines, each ended by a line feed.
    static QByteArray Body(BroadcastKind kind, const QString& mac);
    // MAC text as the registry writes it: "%02X:%02X:%02X:%02X:%02X:%02X".
    static bool IsMacText(const QString& mac);

protected:
    Turn turn() const override;
    unsigned long pauseMs() const override;
    bool usesBroadcast() const override { return true; }
    QString busyName() const override;

private:
    const BroadcastKind m_kind;
};

class CResetThread final : public CBroadcastJob
{
    Q_OBJECT
public:
    explicit CResetThread(FennickApp* app = nullptr) : CBroadcastJob(BroadcastKind::Reset, app) {}
};

class CRebootThread final : public CBroadcastJob
{
    Q_OBJECT
public:
    explicit CRebootThread(FennickApp* app = nullptr) : CBroadcastJob(BroadcastKind::Reboot, app) {}
};

class COpenAllSubnetThread final : public CBroadcastJob
{
    Q_OBJECT
public:
    explicit COpenAllSubnetThread(FennickApp* app = nullptr)
        : CBroadcastJob(BroadcastKind::AllSubnetOn, app)
    {
    }
};

class CCloseAllSubnetThread final : public CBroadcastJob
{
    Q_OBJECT
public:
    explicit CCloseAllSubnetThread(FennickApp* app = nullptr)
        : CBroadcastJob(BroadcastKind::AllSubnetOff, app)
    {
    }
};

// Firmware upload: starts each listed camera's own upload thread (logged-in
// cameras only; the controller's UpgradeThreadMax limits how many upload at
// once). The uploads outlive the job.
class CUpgradeThread final : public CBatchJob
{
    Q_OBJECT
public:
    explicit CUpgradeThread(FennickApp* app = nullptr) : CBatchJob(app) {}
    // Unless a run is going on: the package and the cameras (ascending MAC
    // order), then the run.
    bool StartThread(const QString& path, QStringList macs);
    QString path() const { return m_path; }

protected:
    Turn turn() const override;
    QString busyName() const override;

private:
    QString m_path;
};

// Address assignment by broadcast (command 25): camera i of the list gets
// address i of a plan computed before the run. Each camera is reported as
// step 3: 1 sent, -1 failed or skipped (not registered or not logged in);
// the camera's own step reports are switched off while it is served. A sent
// camera is replaced in the registry by one at its new address, which logs
// in there with the old object's user, password and login port; a camera
// whose broadcast failed stays registered as it was. The program's close
// takes the run in (closeTakesIn): it lists it while it waits, stops it
// between two cameras and names the cameras not given their address.
class CIPConfigThread final : public CBatchJob
{
    Q_OBJECT
public:
    explicit CIPConfigThread(FennickApp* app = nullptr) : CBatchJob(app) {}
    // Unless a run is going on: the cameras, their addresses (one per MAC,
    // host order) and the shared values of eth (mask, gateway, DNS, both
    // DHCP flags; eth.ip is not used).
    bool StartThread(const QStringList& macs, const QVector<quint32>& addresses,
                     const _ZVK_ETH_CFG_S& eth);

    // The XML body of command 25 for one camera.
    static QByteArray Body(const QString& mac, quint32 address, const _ZVK_ETH_CFG_S& eth);

protected:
    Turn turn() const override;
    unsigned long pauseMs() const override { return 150; }
    bool usesBroadcast() const override { return true; }
    // The addresses the user gave are writes the close waits for or names.
    bool closeTakesIn() const override { return true; }
    QString busyName() const override;

private:
    // One camera's turn: skipped, or sent with the broadcast's result.
    static fennick::WalkTurn Serve(FennickApp* app, const QVector<quint32>& addresses,
                      const _ZVK_ETH_CFG_S& eth, int index, const QString& mac);

    QVector<quint32> m_addresses;
    _ZVK_ETH_CFG_S m_eth = {};
};
