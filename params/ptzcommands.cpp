#include "ptzcommands.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceobject.h"
#include "fennick/owedstops.h"
#include "fennick/sdkseam.h"

#include <QCoreApplication>
#include <QPointer>

namespace ptz {

ZVK_RESULT Run(DeviceObject& camera, ZVK_CMD_TYPE command, const _ZVK_PTZ_CTRL_S& record)
{
    _ZVK_PTZ_CTRL_S sent = record;
    return camera.ProcCmd(command, &sent, nullptr, 0, 0, 0);
}

void Post(const Target& target, ZVK_CMD_TYPE command, const _ZVK_PTZ_CTRL_S& record)
{
    if (!target.IsSet())
        return;
    const QSharedPointer<DeviceObject> camera = target.camera;
    fennick::PostCall(target.lane, [camera, command, record]() { Run(*camera, command, record); });
}

namespace {

// Sends the stop record to camera. Returns its result and whether its
// request went out; a stop that went out is entered in the book of starts
// and stops (fennick/owedstops.h). sent, when given, is called once the
// request is out.
ZVK_RESULT SendStop(DeviceObject& camera, const _ZVK_PTZ_CTRL_S& record, const QString& mac,
                    const fennick::LaneHandOff& sent, bool& wentOut)
{
    wentOut = false;
    ZVK_RESULT r;
    {
        fennick::ScopedSentNotice notice([&wentOut, &sent]() {
            wentOut = true;
            if (sent)
                sent();
        });
        r = Run(camera, ZVK_CMD_PTZ_CTRL, record);
    }
    if (wentOut || !fennick::IsUnsent(r, false)) {
        fennick::StopSent(mac, StopName(record.cmd), [record](DeviceObject& again) {
            return Run(again, ZVK_CMD_PTZ_CTRL, record);
        });
    }
    return r;
}

}  // namespace

uint8_t StopOf(uint8_t start)
{
    switch (start) {
    case kLightOn: return kLightOff;
    case kTrackRecord: return kTrackStop;
    default: return kStop;
    }
}

void Start(const Target& target, const _ZVK_PTZ_CTRL_S& record, QObject* context,
           std::function<void(ZVK_RESULT)> done)
{
    if (!target.IsSet())
        return;
    const QSharedPointer<DeviceObject> camera = target.camera;
    const QString mac = target.lane;
    QPointer<QObject> receiver(context);
    fennick::PostUrgentCall(
        target.lane, fennick::UrgentKind::Start,
        [camera, record, receiver, done, mac](const fennick::LaneHandOff& handOff) {
            // A stop of this kind still owed to the camera would end this
            // start: it is dropped.
            const QString kind = StopName(StopOf(record.cmd));
            const quint64 start = fennick::BeginStart(mac, kind);
            ZVK_RESULT r;
            {
                // Once the request is out, the lane's stops may follow it.
                fennick::ScopedSentNotice sent(handOff);
                r = Run(*camera, ZVK_CMD_PTZ_CTRL, record);
            }
            // The reply came after the stop went out on its own connection: a
            // camera that serves requests side by side may have acted on the
            // stop first and be moving now. A stop is harmless to repeat; it
            // goes once more, unless a newer start of its kind came since.
            if (fennick::OwedStop again = fennick::StopToRepeat(mac, kind, start)) {
                fennick::PostUrgentCall(
                    mac, fennick::UrgentKind::Stop,
                    [camera, again, mac, kind, start](const fennick::LaneHandOff&) {
                        if (fennick::IsNewestStart(mac, kind, start))
                            again(*camera);
                    });
            }
            if (!done)
                return;
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    app,
                    [receiver, done, r]() {
                        if (receiver)
                            done(r);
                    },
                    Qt::QueuedConnection);
            }
        });
}

void Stop(const Target& target, const _ZVK_PTZ_CTRL_S& record)
{
    if (!target.IsSet())
        return;
    const QSharedPointer<DeviceObject> camera = target.camera;
    const QString mac = target.lane;
    fennick::PostUrgentCall(
        target.lane, fennick::UrgentKind::Stop,
        [camera, record, mac](const fennick::LaneHandOff& handOff) {
            bool wentOut = false;
            const ZVK_RESULT r = SendStop(*camera, record, mac, handOff, wentOut);
            if (!fennick::IsUnsent(r, wentOut))
                return;
            // The camera was not there: it gets the stop when it is back,
            // whichever object then stands for it.
            fennick::OweStop(mac, StopName(record.cmd), [record, mac](DeviceObject& again) {
                bool paid = false;
                return SendStop(again, record, mac, {}, paid);
            });
        });
}

QString StopName(uint8_t code)
{
    switch (code) {
    case kStop: return QStringLiteral("stop 14");
    case kLightOff: return QStringLiteral("light off 18");
    case kTrackStop: return QStringLiteral("track stop 107");
    default: return QStringLiteral("command %1").arg(code);
    }
}

bool HasFeature(const _ZVK_CAPABILITY_SYS_MODULE_S& cap, Feature feature)
{
    if (!cap.valid || cap.sys_cap_ptzcfg == 0)
        return true;
    return (uint32_t(cap.sys_cap_ptzcfg) & feature) != 0;
}

}  // namespace ptz
