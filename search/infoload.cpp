/*
 * Fills the window's snapshots by asking one camera for its configuration records one after
 * another. Both loaders find the camera by its MAC and leave the snapshot unopened if it is not
 * registered or not logged in; otherwise they copy the login-time cache and then read through
 * Read, which keeps the result beside the record. In a table chained with &&, a refusal leaves the
 * later readings with done false, so a refused record can be told from one never asked for.
 * ReadWiper comes last in the full load and is the only step that downloads a file.
 */
#include "infoload.h"

#include "camerafiles.h"

#include "fennick/fennickapp.h"
#include "fennick/hcommon.h"

#include <memory>

namespace {

template <_ZVK_CONFIG_TYPE_E T>
bool Read(DeviceObject& camera, Reading<T>& r, unsigned long channel = 0, unsigned long index = 0)
{
    // The record is cleared first, so a reading used again carries nothing over from the earlier
    // one.
    std::memset(&r.record, 0, sizeof r.record);
    r.result = camera.GetParam<T>(r.record, channel, index);
    r.done = true;
    return r.result == ZVK_OK;
}

}  // namespace

inforules::Wiper ReadWiper(DeviceObject& camera, bool* attempted)
{
    // Set before the first return, so the caller's flag is right on each path. It becomes true
    // once the firmware check passes, even if a later step fails.
    if (attempted)
        *attempted = false;
    _ZVK_EVENT_DEVICE_INFO_EX search = {};
    camera.GetSearchInfo(&search);
    if (!HCommon::IsSupportDownloadFile(inforules::FieldText(search.SoftwareVer)))
        return inforules::Wiper::Unknown;
    if (attempted)
        *attempted = true;
    _ZVK_NET_CFG_S net = {};
    // The download below needs net.http from this record, so a failed read ends the attempt.
    if (camera.GetParam<ZVK_CFG_NET>(net) != ZVK_OK)
        return inforules::Wiper::Unknown;
    const QByteArray request = camerafiles::FileRequest(camerafiles::kPtzPresetPath);
    std::unique_ptr<char[]> buffer(new char[camerafiles::kDownloadRoom]);
    uint32_t received = 0;
    const ZVK_RESULT r = camera.DownloadFile(request.constData(), buffer.get(),
                                             camerafiles::kDownloadRoom, received, net.http);
    // The buffer is not initialised and holds kDownloadRoom bytes, so a received count outside 1
    // to that size must not reach the copy below.
    if (r != ZVK_OK || received == 0 || received > camerafiles::kDownloadRoom)
        return inforules::Wiper::Unknown;
    return inforules::WiperOf(QByteArray(buffer.get(), int(received)));
}

void LoadInfoSnapshot(InfoSnapshot& s, FennickApp* app, const QString& mac)
{
    const QSharedPointer<DeviceObject> camera = app->QueryObject(mac);
    if (!camera || !camera->IsDeviceOpen())
        return;
    DeviceObject& c = *camera;
    s.open = true;
    c.GetSearchInfo(&s.search);
    const std::shared_ptr<const LoginCache> cache = c.Cache();
    s.sys = cache->sysInfo;
    s.module = inforules::FieldText(cache->sysModule.machine_type);
    s.cap = cache->sysCap;
    // Entry i holds ability 300 + i. The call's result is not checked: a value it does not fill in
    // stays 0, which counts as ability absent.
    for (int i = 0; i < 4; ++i) {
        int32_t value = 0;
        int count = 0;
        c.GetAbilityEx(300 + i, 0, 0, 0, &value, &count);
        s.ai[i] = value;
    }

    // Network table.
    (void)(Read(c, s.eth) && Read(c, s.net) && Read(c, s.ntp));
    // Media table: channel 0.
    Read(c, s.video, 0, 0);
    // Alarm table: a detection the cached ability rules out is not read.
    [&] {
        // The returns leave only this lambda, so a failed read ends the alarm table and the later
        // tables are still read. With ai = {1, 0, 1, 0}, motion, io, crossLine and face are read,
        // humanVehicle and perimeter are not.
        if (!Read(c, s.motion) || !Read(c, s.io))
            return;
        if (s.ai[3] != 0 && !Read(c, s.humanVehicle))
            return;
        if (s.ai[0] != 0 && !Read(c, s.crossLine))
            return;
        if (s.ai[1] != 0 && !Read(c, s.perimeter))
            return;
        if (s.ai[2] != 0)
            Read(c, s.face);
    }();
    // Platform table; a camera without the Meari service is not asked for it
    // (it would refuse, and the window would end its tables at the refusal).
    (void)(Read(c, s.onvif) && Read(c, s.rtsp) && Read(c, s.rtp) && Read(c, s.rtmp)
           && Read(c, s.mobile) && Read(c, s.hik) && (!HasMeari(s.sys, s.cap) || Read(c, s.meari)));
    // Storage table.
    (void)(Read(c, s.storage) && Read(c, s.scheme) && Read(c, s.action) && Read(c, s.ftp)
           && Read(c, s.nas));
    // User links.
    Read(c, s.userLink);
    // Dome table.
    const quint32 external = s.search.ExternalType;
    // Both the dome model and the firmware must allow this read; otherwise ptzType.done stays
    // false.
    if (inforules::PtzTypeReadable(external)
        && HCommon::IsSupportPtzType(inforules::FieldText(s.search.SoftwareVer)))
        Read(c, s.ptzType);
    s.wiper = ReadWiper(c, &s.customRead);
}

void LoadVideoSnapshot(VideoSnapshot& s, FennickApp* app, const QString& mac)
{
    const QSharedPointer<DeviceObject> camera = app->QueryObject(mac);
    if (!camera || !camera->IsDeviceOpen())
        return;
    s.open = true;
    const std::shared_ptr<const LoginCache> cache = camera->Cache();
    s.sys = cache->sysInfo;
    s.module = inforules::FieldText(cache->sysModule.machine_type);
    s.cap = cache->sysCap;
    // The channel comes from the snapshot itself, so the caller sets it before the load.
    Read(*camera, s.video, unsigned(s.channel), 0);
}
