#include "owedstops.h"

#include "applog.h"
#include "cameralanes.h"
#include "deviceobject.h"
#include "fennickapp.h"

#include <QElapsedTimer>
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
};

QMutex g_lock;
std::vector<Owed> g_owed;   // in the order they were owed

}  // namespace

bool IsUnsent(ZVK_RESULT result)
{
    return result == kNotLoggedIn || result == ZVK_ERR_NO_CONNECTION;
}

void OweStop(const QString& mac, const QString& kind, OwedStop stop)
{
    if (mac.isEmpty() || !stop)
        return;
    Owed owed{mac, kind, std::move(stop), QElapsedTimer()};
    owed.since.start();
    {
        QMutexLocker lock(&g_lock);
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
        PostUrgentCall(mac, UrgentKind::Stop, [camera, stop, kind, name](const LaneHandOff&) {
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
}

}  // namespace fennick
