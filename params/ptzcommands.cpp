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

void Start(const Target& target, const _ZVK_PTZ_CTRL_S& record, QObject* context,
           std::function<void(ZVK_RESULT)> done)
{
    if (!target.IsSet())
        return;
    const QSharedPointer<DeviceObject> camera = target.camera;
    QPointer<QObject> receiver(context);
    fennick::PostUrgentCall(
        target.lane, fennick::UrgentKind::Start,
        [camera, record, receiver, done](const fennick::LaneHandOff& handOff) {
            ZVK_RESULT r;
            {
                // Once the request is out, the lane's stops may follow it.
                fennick::ScopedSentNotice sent(handOff);
                r = Run(*camera, ZVK_CMD_PTZ_CTRL, record);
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
        target.lane, fennick::UrgentKind::Stop, [camera, record, mac](const fennick::LaneHandOff&) {
            const ZVK_RESULT r = Run(*camera, ZVK_CMD_PTZ_CTRL, record);
            if (!fennick::IsUnsent(r))
                return;
            // The camera was not there: it gets the stop when it is back,
            // whichever object then stands for it.
            fennick::OweStop(mac, StopName(record.cmd), [record](DeviceObject& again) {
                return Run(again, ZVK_CMD_PTZ_CTRL, record);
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
