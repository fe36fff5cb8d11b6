#include "lanewalk.h"

#include "applog.h"
#include "cameralanes.h"
#include "deviceobject.h"
#include "fennickapp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>

#include <climits>

namespace fennick {

// What a walk's turns, its handle and the close share. spec does not change
// once the walk has started; everything below it is under lock.
struct LaneWalk::State
{
    explicit State(Spec s) : spec(std::move(s))
    {
        contacted.fill(false, spec.macs.size());
        codes.fill(ZVK_ERR_GENERAL, spec.macs.size());
    }

    const Spec spec;
    mutable QMutex lock;
    QWaitCondition changed;   // a camera answered, a stop (cuts the pause), the end
    bool stop = false;
    bool ending = false;
    bool running = true;
    bool settled = false;   // ended has run: Wait returns
    bool stopped = false;
    bool superseded = false;
    bool sockets = false;   // holds the broadcast sockets
    bool pending = false;   // a PendingWrite: no turns of its own
    bool handedOver = false;   // a PendingWrite's write began (or a job of its own carries it)
    int serving = -1;       // the camera whose turn runs (-1: none)
    QVector<bool> contacted;
    QVector<ZVK_RESULT> codes;

    bool Written(int i) const { return contacted.at(i) && codes.at(i) == ZVK_OK; }

    // The stop and the mark of the camera served are taken together: a
    // close either sees camera i being served and waits for its answer, or
    // camera i is not served (false).
    bool BeginServing(int i)
    {
        QMutexLocker l(&lock);
        if (stop)
            return false;
        serving = i;
        return true;
    }
    // Camera i's answer; ending also ends the walk's wait (a call of one).
    void EndServing(int i, const WalkTurn& turn, bool ending = false)
    {
        QMutexLocker l(&lock);
        serving = -1;
        contacted[i] = turn.contacted;
        codes[i] = turn.code;
        if (ending) {
            this->ending = true;
            running = false;
        }
        changed.wakeAll();
    }

    // Under lock.
    WalkReport Report() const
    {
        WalkReport report;
        report.what = spec.name;
        for (int i = 0; i < spec.macs.size(); ++i) {
            const QString& mac = spec.macs.at(i);
            if (Written(i))
                report.written.append(mac);
            else if (i == serving || (contacted.at(i) && IsNoAnswer(codes.at(i))))
                report.noAnswer.append(mac);
            else
                report.notWritten.append(mac);
        }
        return report;
    }

    // Sleeps ms unless a stop comes first; false when stopped.
    bool Pause(unsigned long ms)
    {
        QMutexLocker l(&lock);
        if (ms == 0)
            return !stop;
        QDeadlineTimer deadline(qint64(ms), Qt::PreciseTimer);
        while (!stop && !deadline.hasExpired())
            changed.wait(&lock, deadline);
        return !stop;
    }
};

bool IsNoAnswer(ZVK_RESULT code)
{
    return code == ZVK_ERR_NO_CONNECTION || code == ZVK_ERR_TRANSPORT_TIMEOUT;
}

namespace {

using State = LaneWalk::State;

QMutex g_registryLock;
// The walks the program's close ends (WalkClose other than None).
QList<std::shared_ptr<State>> g_registry;
// While the close runs (BeginLaneWalksClose to StopLaneWalks): every walk
// registered since it began, kept for its report whether it ended or not.
bool g_closing = false;
QList<std::shared_ptr<State>> g_closeWalks;

// Under g_registryLock: a walk stopped between cameras is stopped (from the
// close's beginning on).
void StopForClose(const std::shared_ptr<State>& s)
{
    if (s->spec.close != WalkClose::Stop)
        return;
    QMutexLocker l(&s->lock);
    s->stop = true;
    s->changed.wakeAll();
}

void Register(const std::shared_ptr<State>& s)
{
    QMutexLocker l(&g_registryLock);
    g_registry.append(s);
    if (g_closing) {
        g_closeWalks.append(s);
        StopForClose(s);
    }
}

void Unregister(const std::shared_ptr<State>& s)
{
    QMutexLocker l(&g_registryLock);
    g_registry.removeOne(s);
}

// The walk's end: once, whichever turn (or a turn dropped unrun) ends it.
void Finish(const std::shared_ptr<State>& s, bool stopped, bool superseded)
{
    WalkEnd end;
    bool sockets = false;
    {
        QMutexLocker l(&s->lock);
        if (s->ending)
            return;
        s->ending = true;
        s->stopped = stopped;
        s->superseded = superseded;
        sockets = s->sockets;
        s->sockets = false;
        end.stopped = stopped;
        end.superseded = superseded;
        end.contacted = s->contacted;
        end.codes = s->codes;
        end.report = s->Report();
        bool ok = !s->spec.macs.isEmpty() && !stopped && !superseded;
        for (int i = 0; ok && i < s->spec.macs.size(); ++i)
            ok = s->Written(i);
        end.result = ok ? ZVK_OK : ZVK_ERR_GENERAL;
    }
    const LaneWalk::Spec& spec = s->spec;
    if (spec.close != WalkClose::None)
        Unregister(s);
    if (spec.app) {
        if (sockets)
            spec.app->CloseUdpSocket();
        if (spec.busy)
            spec.app->EndBusy(spec.name);
    }
    {
        // No longer running when its end is told: whoever hears it may
        // start another walk at once.
        QMutexLocker l(&s->lock);
        s->running = false;
    }
    if (spec.ended)
        spec.ended(end);
    QMutexLocker l(&s->lock);
    s->settled = true;
    s->changed.wakeAll();
}

void Post(const std::shared_ptr<State>& s, int index);

// A turn posted on a lane. Destroyed unrun (the lanes dropped it at
// shut-down, or a newer walk of the same key replaced it), it ends the walk;
// the lanes destroy it without their lock held.
struct Ticket
{
    explicit Ticket(std::shared_ptr<State> state) : s(std::move(state)) {}
    ~Ticket()
    {
        if (ran)
            return;
        // Replaced while the controller runs: a newer value goes on in its
        // place. Dropped by the shut-down: the walk stops here.
        const bool replaced = !s->spec.coalesceKey.isEmpty()
                              && !(s->spec.app && s->spec.app->IsUnInit());
        Finish(s, !replaced, replaced);
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    std::shared_ptr<State> s;
    bool ran = false;
};

// Camera index's turn, on its lane; then the next camera's turn is posted.
void Serve(const std::shared_ptr<State>& s, int index)
{
    const LaneWalk::Spec& spec = s->spec;
    const int total = spec.macs.size();
    if (index == 0 && spec.broadcast && spec.app) {
        spec.app->OpenUdpSocket();
        QMutexLocker l(&s->lock);
        s->sockets = true;
    }
    if (index >= total) {
        Finish(s, false, false);
        return;
    }
    // After the controller's shut-down no camera is served any more.
    if (spec.app && spec.app->IsUnInit()) {
        Finish(s, true, false);
        return;
    }
    if (!s->BeginServing(index)) {
        Finish(s, true, false);
        return;
    }
    const WalkTurn turn = spec.turn ? spec.turn(index, spec.macs.at(index))
                                    : WalkTurn{false, ZVK_ERR_GENERAL};
    s->EndServing(index, turn);
    // The pause after a camera contacted holds this camera's lane (a worker
    // of the pool) for at most pauseMs.
    if (turn.contacted && !s->Pause(spec.pauseMs)) {
        Finish(s, index + 1 < total, false);
        return;
    }
    if (index + 1 >= total) {
        Finish(s, false, false);
        return;
    }
    {
        QMutexLocker l(&s->lock);
        if (s->stop) {
            l.unlock();
            Finish(s, true, false);
            return;
        }
    }
    if (spec.progress)
        spec.progress(index + 1, total);
    Post(s, index + 1);
}

void Post(const std::shared_ptr<State>& s, int index)
{
    const bool camera = index < s->spec.macs.size();
    const QString lane = camera ? s->spec.macs.at(index) : QStringLiteral("batch");
    auto ticket = std::make_shared<Ticket>(s);
    auto job = [ticket, index]() {
        ticket->ran = true;
        Serve(ticket->s, index);
    };
    if (camera && !s->spec.coalesceKey.isEmpty())
        PostLatestCall(lane, s->spec.coalesceKey, std::move(job));
    else
        PostCall(lane, std::move(job));
}

}  // namespace

std::shared_ptr<LaneWalk> LaneWalk::Start(Spec spec)
{
    auto s = std::make_shared<State>(std::move(spec));
    if (s->spec.busy && s->spec.app)
        s->spec.app->BeginBusy(s->spec.name);
    if (s->spec.close != WalkClose::None)
        Register(s);
    auto walk = std::make_shared<LaneWalk>(s);
    Post(s, 0);
    return walk;
}

void LaneWalk::Stop()
{
    QMutexLocker l(&m_state->lock);
    m_state->stop = true;
    m_state->changed.wakeAll();
}

bool LaneWalk::StopAsked() const
{
    QMutexLocker l(&m_state->lock);
    return m_state->stop;
}

bool LaneWalk::IsRunning() const
{
    QMutexLocker l(&m_state->lock);
    return m_state->running;
}

bool LaneWalk::Wait(unsigned long ms)
{
    const QDeadlineTimer deadline = ms == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                    : QDeadlineTimer(qint64(ms));
    QMutexLocker l(&m_state->lock);
    while (!m_state->settled) {
        if (!m_state->changed.wait(&m_state->lock, deadline))
            break;
    }
    return m_state->settled;
}

WalkReport LaneWalk::Report() const
{
    QMutexLocker l(&m_state->lock);
    return m_state->Report();
}

void BeginLaneWalksClose()
{
    QMutexLocker l(&g_registryLock);
    if (g_closing)
        return;
    g_closing = true;
    g_closeWalks = g_registry;
    // Every walk stopped between cameras is told first, so none goes on to
    // its next camera while the close waits for another.
    for (const auto& s : g_closeWalks)
        StopForClose(s);
}

QList<WaitedWalk> WaitedWalks()
{
    QList<std::shared_ptr<State>> walks;
    {
        QMutexLocker l(&g_registryLock);
        walks = g_closing ? g_closeWalks : g_registry;
    }
    QList<WaitedWalk> waited;
    for (const auto& s : walks) {
        QMutexLocker l(&s->lock);
        WaitedWalk w{s->spec.name, {}};
        if (s->spec.close == WalkClose::Finish) {
            if (s->ending)
                continue;
            for (int i = 0; i < s->spec.macs.size(); ++i) {
                if (s->pending || !s->contacted.at(i))
                    w.macs.append(s->spec.macs.at(i));
            }
        } else if (!s->pending && s->serving >= 0) {
            w.macs.append(s->spec.macs.at(s->serving));
        }
        if (!w.macs.isEmpty())
            waited.append(w);
    }
    return waited;
}

QStringList WaitedWalkLines()
{
    QStringList lines;
    const QString line = QStringLiteral("%1: %2");
    const QString comma = QStringLiteral(", ");
    for (const WaitedWalk& walk : WaitedWalks())
        lines.append(line.arg(walk.what, walk.macs.join(comma)));
    // A save's job and its write are one line.
    lines.removeDuplicates();
    return lines;
}

QString StoppedWalkText(const WalkReport& report)
{
    const QString none = QStringLiteral("-");
    const QString comma = QStringLiteral(", ");
    QString text = QCoreApplication::translate("LaneWalk", "Stopped. Written: %1. Not written: %2.")
                       .arg(report.written.isEmpty() ? none : report.written.join(comma),
                            report.notWritten.isEmpty() ? none : report.notWritten.join(comma));
    if (!report.noAnswer.isEmpty()) {
        text += QStringLiteral(" %1: %2.").arg(QCoreApplication::translate("LaneWalk", "No answer"),
                                              report.noAnswer.join(comma));
    }
    return text;
}

QList<WalkReport> StopLaneWalks(int waitMs)
{
    BeginLaneWalksClose();
    QList<std::shared_ptr<State>> walks;
    {
        QMutexLocker l(&g_registryLock);
        walks = g_closeWalks;
    }
    QDeadlineTimer deadline(waitMs);
    QList<WalkReport> reports;
    for (const auto& s : walks) {
        QMutexLocker l(&s->lock);
        if (s->pending) {
            // Waited for until its write begins or its job ends (Finish);
            // what has not begun its write by then never does. A write
            // that began is a walk of its own, waited for as such.
            while (s->spec.close == WalkClose::Finish && !s->ending && !s->handedOver) {
                if (!s->changed.wait(&s->lock, deadline))
                    break;
            }
            s->stop = true;
            const bool carried = s->handedOver;
            l.unlock();
            Unregister(s);
            // A write that began is its walk's to report.
            if (carried)
                continue;
            l.relock();
        } else if (s->spec.close == WalkClose::Finish) {
            // Waited for until its cameras have answered; what has not begun
            // by the bound is never sent.
            while (!s->ending) {
                if (!s->changed.wait(&s->lock, deadline))
                    break;
            }
            s->stop = true;
            // A value replaced by a newer one is no loss: the newer walk
            // carries it.
            if (s->superseded)
                continue;
        } else {
            // The camera being served finishes its exchange.
            while (s->serving >= 0) {
                if (!s->changed.wait(&s->lock, deadline))
                    break;
            }
        }
        const WalkReport report = s->Report();
        l.unlock();
        if (report.written.size() == s->spec.macs.size())
            continue;   // wholly written: nothing to say
        if (s->spec.stoppedReport)
            s->spec.stoppedReport(report);
        reports.append(report);
    }
    {
        QMutexLocker l(&g_registryLock);
        g_closing = false;
        g_closeWalks.clear();
    }
    return reports;
}

PendingWrite::PendingWrite(const QString& what, const QStringList& macs, WalkClose close)
{
    LaneWalk::Spec spec;
    spec.name = what;
    spec.macs = macs;
    spec.close = close;
    m_state = std::make_shared<State>(std::move(spec));
    m_state->pending = true;
    Register(m_state);
}

PendingWrite::~PendingWrite()
{
    {
        QMutexLocker l(&m_state->lock);
        m_state->ending = true;
        m_state->running = false;
        m_state->changed.wakeAll();
    }
    // During the close the entry stays for its report (g_closeWalks holds
    // it); the registry lets it go either way.
    Unregister(m_state);
}

bool PendingWrite::HandOver()
{
    QMutexLocker l(&m_state->lock);
    if (m_state->stop)
        return false;
    m_state->handedOver = true;
    return true;
}

RegisteredCall::RegisteredCall(const QString& what, const QString& mac)
{
    LaneWalk::Spec spec;
    spec.name = what;
    spec.macs = QStringList{mac};
    spec.close = WalkClose::Finish;
    m_state = std::make_shared<State>(std::move(spec));
    Register(m_state);
}

RegisteredCall::~RegisteredCall()
{
    {
        QMutexLocker l(&m_state->lock);
        m_state->ending = true;
        m_state->running = false;
        m_state->changed.wakeAll();
    }
    Unregister(m_state);
}

bool RegisteredCall::Begin()
{
    return m_state->BeginServing(0);   // false: the close came first, not sent
}

void RegisteredCall::End(ZVK_RESULT code)
{
    m_state->EndServing(0, WalkTurn{true, code}, true);
}

int RegisteredWalks()
{
    QMutexLocker l(&g_registryLock);
    return g_registry.size();
}

std::shared_ptr<LaneWalk> WalkCameras(FennickApp& app, const DeviceObjectList& cameras,
                                      std::function<ZVK_RESULT(DeviceObject&)> op,
                                      LaneWalk::Spec spec)
{
    spec.app = &app;
    spec.macs.clear();
    for (const auto& camera : cameras)
        spec.macs.append(camera->MacText());
    // The cameras were taken under the registry lock; each turn holds its
    // camera, and the exchanges run without the lock.
    spec.turn = [cameras, op](int index, const QString&) {
        const QSharedPointer<DeviceObject>& camera = cameras.at(index);
        const ZVK_RESULT code = op(*camera);
        camera->SetConfigStatusInfo(code);
        return WalkTurn{true, code};
    };
    FennickApp* a = &app;
    std::function<void(const WalkEnd&)> ended = std::move(spec.ended);
    spec.ended = [a, cameras, ended](const WalkEnd& end) {
        // Every camera that answered with a failure, in the walk's order;
        // each keeps its code.
        DeviceObjectList failed;
        for (int i = 0; i < cameras.size() && i < end.codes.size(); ++i) {
            if (end.contacted.at(i) && end.codes.at(i) != ZVK_OK)
                failed.append(cameras.at(i));
        }
        if (!failed.isEmpty())
            a->ReportConfigureStatus(failed);
        if (ended)
            ended(end);
    };
    return LaneWalk::Start(std::move(spec));
}

ZVK_RESULT WaitCamerasWalk(FennickApp& app, const DeviceObjectList& cameras,
                           std::function<ZVK_RESULT(DeviceObject&)> op, const QString& name,
                           unsigned long waitMs)
{
    auto result = std::make_shared<ZVK_RESULT>(ZVK_ERR_GENERAL);
    LaneWalk::Spec spec;
    spec.name = name;
    // Written before the walk says it has ended, read after the wait.
    spec.ended = [result](const WalkEnd& end) { *result = end.result; };
    const std::shared_ptr<LaneWalk> walk = WalkCameras(app, cameras, std::move(op), std::move(spec));
    if (walk->Wait(waitMs))
        return *result;
    walk->Stop();
    if (!walk->Wait(waitMs))
        VANTREL_LOG(WX_DEBUG_ERROR, "%s: a camera overran the wait of %lu ms; its turn ends on its own",
                    qPrintable(name), waitMs);
    return ZVK_ERR_GENERAL;
}

}  // namespace fennick
