/*
 * Carries a camera over to another address or port by replacing its device object, and watches
 * whether it comes back. Move edits a copy of the camera's search record, removes the object and
 * hands the edited record in as a search event. Follow calls Move and then polls through
 * MoveWatch, which ends in Back or Lost; a loss can lead to a second Move, to the place given as
 * back. Current reads a place from the search record, which Move overwrites, so the old place must
 * be read before moving.
 */
#include "cameramove.h"

#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"

#include <QTimer>

#include <algorithm>
#include <cstring>

namespace cameramove {

Place Current(FennickApp& app, const QString& mac)
{
    Place place;
    const QSharedPointer<DeviceObject> camera = app.QueryObject(mac);
    if (!camera)
        return place;
    _ZVK_EVENT_DEVICE_INFO_EX record;
    std::memset(&record, 0, sizeof record);
    camera->GetSearchInfo(&record);
    place.ip = QString::fromLatin1(record.DeviceIp,
                                   int(strnlen(record.DeviceIp, sizeof record.DeviceIp)));
    place.httpPort = record.HttpPort;
    return place;
}

bool Move(FennickApp& app, const QString& mac, const Place& place)
{
    QSharedPointer<DeviceObject> camera = app.QueryObject(mac);
    if (!camera)
        return false;
    _ZVK_EVENT_DEVICE_INFO_EX moved;
    std::memset(&moved, 0, sizeof moved);
    camera->GetSearchInfo(&moved);
    // The old object's login reports go quiet (it reports the camera offline
    // once); the new object reports its own.
    camera->SetNeedNotifyUiLogonStatus(false);
    if (!place.ip.isEmpty()) {
        const QByteArray ip = place.ip.toLatin1();
        std::memset(moved.DeviceIp, 0, sizeof moved.DeviceIp);
        // At most one byte less than the field is copied over the zeros, so a terminating zero
        // remains.
        std::memcpy(moved.DeviceIp, ip.constData(),
                    std::min(std::size_t(ip.size()), sizeof moved.DeviceIp - 1));
    }
    // With an override of 80 and a new port of 8080 both become 8080; an override of 0 stays 0.
    unsigned loginPort = camera->LoginPortOverride();
    if (place.httpPort > 0) {
        moved.HttpPort = uint16_t(place.httpPort);
        // A camera added by address logs in on the port it was given: that
        // is its HTTP port, which moves.
        if (loginPort != 0)
            loginPort = unsigned(place.httpPort);
    }
    camera->SetSearchInfo(&moved, 0);
    // Taken while the old object is still held, for use on its successor.
    const bool checked = camera->IsChecked();
    const QString user = camera->GetUser();
    const QString password = camera->GetPassword();
    camera.reset();
    const QString focus = app.GetModelFocusMacAddr();
    app.RemoveObjEx(mac);
    // A camera with its own user name and password keeps them; one that
    // logs in with the controller's pair goes on doing so.
    if (user == app.GetUser() && password == app.GetPsw())
        app.OnSearchEvent(&moved, int(loginPort));
    else
        app.OnSearchEvent(&moved, int(loginPort), user, password);
    if (focus.isEmpty() || focus == mac)
        app.SetModelFocusMacAddr(mac);
    if (const QSharedPointer<DeviceObject> made = app.QueryObject(mac))
        made->SetCheckedFlag(checked);
    return true;
}

// Null when no camera has this mac. The watch deletes itself after Back or Lost, so the returned
// pointer must not be used past either.
MoveWatch* Follow(FennickApp& app, const QString& mac, const Place& to, bool answered,
                  const Place& back, int timeoutMs)
{
    if (!Move(app, mac, to))
        return nullptr;
    auto* watch = new MoveWatch(app, &app);
    FennickApp* owner = &app;
    QObject::connect(watch, &MoveWatch::Back, watch, &QObject::deleteLater);
    QObject::connect(watch, &MoveWatch::Lost, watch, [watch, owner, mac, answered, back]() {
        if (!answered)
            Move(*owner, mac, back);
        watch->deleteLater();
    });
    watch->Start(mac, timeoutMs);
    return watch;
}

MoveWatch::MoveWatch(FennickApp& app, QObject* parent)
    : QObject(parent), m_app(app), m_timer(new QTimer(this))
{
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &MoveWatch::Look);
}

void MoveWatch::Start(const QString& mac, int timeoutMs)
{
    m_mac = mac;
    m_timeoutMs = timeoutMs;
    m_since.start();
    m_timer->start();
}

void MoveWatch::Stop()
{
    m_timer->stop();
}

bool MoveWatch::IsRunning() const
{
    return m_timer->isActive();
}

void MoveWatch::Look()
{
    // Looked up by mac at each tick, because Move replaces the object. Being open is tested before
    // the time, so a camera found open at the last tick still counts as back.
    const QSharedPointer<DeviceObject> camera = m_app.QueryObject(m_mac);
    if (camera && camera->IsDeviceOpen()) {
        m_timer->stop();
        emit Back();
    } else if (m_since.elapsed() >= m_timeoutMs) {
        m_timer->stop();
        emit Lost();
    }
}

}  // namespace cameramove
