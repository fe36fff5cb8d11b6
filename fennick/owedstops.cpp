/*
 * Keeps two tables under one mutex: the stops still to be sent, and for each camera and kind a
 * count of starts with the stop that last followed them. BeginStart numbers a start and drops what
 * was owed before it; OweStop stamps its entry with the newest number; PayOwedStops takes a
 * camera's entries out and posts them to its lane, where the number is compared again before the
 * stop runs. StopSent and StopToRepeat use the same numbers for a start whose reply comes late.
 * Log lines are written with the mutex released.
 */
#include "owedstops.h"

#include "applog.h"
#include "cameralanes.h"
#include "deviceobject.h"
#include "fennickapp.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace fennick {
namespace {

struct Owed
{
    QString mac;
    QString kind;
    OwedStop stop;
    QElapsedTimer since;
    quint64 start;   // the newest start of its kind when it was owed
};

// Per camera and kind of stop: the starts begun so far, and the start that
// was the newest when a stop last went out (0: none since the last start).
struct Book
{
    quint64 starts = 0;
    quint64 stoppedAt = 0;
    // Belongs to the start in stoppedAt; BeginStart empties both, so a newer start is not handed
    // an older one's stop.
    OwedStop again;
};

// Guards both tables below. It is not recursive: code that holds it calls NewestStartLocked, as
// IsNewestStart would lock again and hang.
QMutex g_lock;
std::vector<Owed> g_owed;   // in the order they were owed
QHash<QPair<QString, QString>, Book> g_books;

// The caller holds g_lock. Gives 0 for a camera and kind without a start; BeginStart's numbers
// begin at 1.
quint64 NewestStartLocked(const QString& mac, const QString& kind)
{
    const auto it = g_books.constFind(qMakePair(mac, kind));
    return it == g_books.constEnd() ? 0 : it->starts;
}

}  // namespace

bool IsUnsent(ZVK_RESULT result, bool requestSent)
{
    return !requestSent && (result == kNotLoggedIn || result == ZVK_ERR_NO_CONNECTION);
}

quint64 BeginStart(const QString& mac, const QString& kind)
{
    int dropped = 0;
    quint64 start;
    {
        QMutexLocker lock(&g_lock);
        Book& book = g_books[qMakePair(mac, kind)];
        start = ++book.starts;
        book.stoppedAt = 0;
        book.again = OwedStop();
        for (auto it = g_owed.begin(); it != g_owed.end();) {
            if (it->mac == mac && it->kind == kind) {
                it = g_owed.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
    }
    if (dropped)
        VANTREL_LOG(WX_DEBUG_ERROR, "PTZ %s owed to %s dropped: a newer command of its kind was sent",
                    kind.toUtf8().constData(), mac.toUtf8().constData());
    return start;
}

void StopSent(const QString& mac, const QString& kind, OwedStop again)
{
    QMutexLocker lock(&g_lock);
    Book& book = g_books[qMakePair(mac, kind)];
    // After starts 1 and 2 this sets stoppedAt to 2: StopToRepeat then returns the stop for start
    // 2, but an empty function for start 1.
    book.stoppedAt = book.starts;
    book.again = std::move(again);
}

OwedStop StopToRepeat(const QString& mac, const QString& kind, quint64 start)
{
    QMutexLocker lock(&g_lock);
    const auto it = g_books.constFind(qMakePair(mac, kind));
    if (it == g_books.constEnd() || it->starts != start || it->stoppedAt != start)
        return OwedStop();
    return it->again;
}

bool IsNewestStart(const QString& mac, const QString& kind, quint64 start)
{
    QMutexLocker lock(&g_lock);
    return NewestStartLocked(mac, kind) == start;
}

void OweStop(const QString& mac, const QString& kind, OwedStop stop)
{
    if (mac.isEmpty() || !stop)
        return;
    Owed owed{mac, kind, std::move(stop), QElapsedTimer(), 0};
    owed.since.start();
    {
        QMutexLocker lock(&g_lock);
        // Read in the same hold of the lock that stores the entry, so no start can begin in
        // between; a later one finds the entry and drops it.
        owed.start = NewestStartLocked(mac, kind);
        for (auto it = g_owed.begin(); it != g_owed.end(); ++it) {
            if (it->mac == mac && it->kind == kind) {
                g_owed.erase(it);
                break;
            }
        }
        g_owed.push_back(std::move(owed));
    }
    VANTREL_LOG(WX_DEBUG_ERROR, "PTZ %s for %s not sent: the camera is not logged in; sent at its next login",
                kind.toUtf8().constData(), mac.toUtf8().constData());
}

void PayOwedStops(FennickApp& app, const QString& mac)
{
    // Moved out under the lock before being posted, so a second login reported meanwhile cannot
    // send the same stop twice.
    std::vector<Owed> due;
    {
        QMutexLocker lock(&g_lock);
        for (auto it = g_owed.begin(); it != g_owed.end();) {
            if (it->mac == mac) {
                due.push_back(std::move(*it));
                it = g_owed.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (due.empty())
        return;
    const QSharedPointer<DeviceObject> camera = app.QueryObject(mac);
    for (Owed& owed : due) {
        const QByteArray kind = owed.kind.toUtf8();
        const QByteArray name = mac.toUtf8();
        // Age is judged here, not when the lane runs the call: 600000 ms still goes, 600001 ms is
        // dropped.
        if (owed.since.elapsed() > kOwedStopMaxAgeMs) {
            VANTREL_LOG(WX_DEBUG_ERROR, "PTZ %s for %s dropped: the camera came back after %lld s",
                        kind.constData(), name.constData(), owed.since.elapsed() / 1000);
            continue;
        }
        if (!camera) {
            VANTREL_LOG(WX_DEBUG_ERROR, "PTZ %s for %s dropped: the camera is gone", kind.constData(),
                        name.constData());
            continue;
        }
        OwedStop stop = std::move(owed.stop);
        const QString kindName = owed.kind;
        const quint64 start = owed.start;
        PostUrgentCall(mac, UrgentKind::Stop, [camera, stop, kind, name, mac, kindName,
                                               start](const LaneHandOff&) {
            // A start of its kind posted before this payment ran first: the
            // stop would end that, not what it was owed for.
            if (!IsNewestStart(mac, kindName, start)) {
                VANTREL_LOG(WX_DEBUG_ERROR, "PTZ %s owed to %s dropped: a newer command of its kind was sent",
                            kind.constData(), name.constData());
                return;
            }
            // The result is only logged; this code does not put a failed stop back into the table.
            const ZVK_RESULT r = stop(*camera);
            VANTREL_LOG(WX_DEBUG_ERROR, "PTZ %s for %s sent after its login: result %d", kind.constData(),
                        name.constData(), int(r));
        });
    }
}

int OwedStopCount(const QString& mac)
{
    QMutexLocker lock(&g_lock);
    int n = 0;
    for (const Owed& owed : g_owed)
        n += mac.isEmpty() || owed.mac == mac;
    return n;
}

void ForgetOwedStops()
{
    QMutexLocker lock(&g_lock);
    g_owed.clear();
    // Payments already posted stay posted: one stamped 3 then finds the newest start to be 0 and
    // drops itself.
    g_books.clear();
}

}  // namespace fennick
