#include "ptzcommands.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceobject.h"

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

bool HasFeature(const _ZVK_CAPABILITY_SYS_MODULE_S& cap, Feature feature)
{
    if (!cap.valid || cap.sys_cap_ptzcfg == 0)
        return true;
    return (uint32_t(cap.sys_cap_ptzcfg) & feature) != 0;
}

}  // namespace ptz
