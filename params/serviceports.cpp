#include "serviceports.h"

#include "forms/cameraform.h"
#include "ui/tiplabel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace serviceports {

const QVector<int>& Reserved(bool with443)
{
    static const QVector<int> all = {22,    443,  65500, 3001, 3702, 60001, 60002, 60005,
                                     60006, 9876, 1234,  2234, 1235, 2235,  1236,  1237,
                                     1238,  2238, 1239,  8200, 3704, 8045};
    static const QVector<int> without443 = [] {
        QVector<int> v = all;
        v.removeAll(443);
        return v;
    }();
    return with443 ? all : without443;
}

const QVector<int>& Reserved(Rule rule)
{
    // The RTP page's table stops before 8200, 3704 and 8045.
    static const QVector<int> rtp = Reserved(false).mid(0, 18);
    switch (rule) {
    case Rule::Ports:
    case Rule::Rtsp:
    case Rule::Meari:
        return Reserved(false);
    case Rule::Rtp:
        return rtp;
    case Rule::AlarmCenter:
    case Rule::Ddns:
    case Rule::Email:
    case Rule::Ntp:
    case Rule::Hik:
        break;
    }
    return Reserved(true);
}

const QVector<CameraPort>& CameraPorts(Rule rule)
{
    using P = CameraPort;
    // The ports page edits the network record's ports itself, the RTSP,
    // HIK and MEARI pages their own record: none reads the record it edits.
    static const QVector<P> ports = {P::Rtsp, P::Rtsps, P::Hik, P::Meari};
    static const QVector<P> ddns = {P::Listen, P::Update, P::Rtsp, P::Hik, P::Meari};
    static const QVector<P> alarm = {P::Http, P::Listen, P::Update, P::Rtsp, P::Hik, P::Meari};
    static const QVector<P> rtsp = {P::Http, P::Https, P::Listen, P::Update, P::Hik, P::Meari};
    static const QVector<P> rtp = {P::Http, P::Https, P::Listen, P::Update,
                                   P::Meari, P::Hik, P::Rtsp, P::Rtsps};
    static const QVector<P> hik = {P::Http, P::Https, P::Listen, P::Update,
                                   P::Rtsp, P::Rtsps, P::Meari};
    static const QVector<P> meari = {P::Http, P::Https, P::Listen, P::Update,
                                     P::Rtsp, P::Rtsps, P::Hik};
    switch (rule) {
    case Rule::Ports:
        return ports;
    case Rule::Ddns:
        return ddns;
    case Rule::Rtsp:
        return rtsp;
    case Rule::Rtp:
        return rtp;
    case Rule::Hik:
        return hik;
    case Rule::Meari:
        return meari;
    case Rule::AlarmCenter:
    case Rule::Email:
    case Rule::Ntp:
        break;
    }
    return alarm;
}

int FirstInUse(const QVector<int>& own, const QVector<int>& busy)
{
    // 0 is no port: a service the camera has not set (its own port as read,
    // kept while untouched) or a record whose read failed. It stands in no
    // one's way; a port typed as 0 is refused by the page's own range.
    for (int i = 0; i < own.size(); ++i) {
        if (own[i] != 0 && busy.contains(own[i]))
            return i;
    }
    return -1;
}

bool HasRepeat(const QVector<int>& own)
{
    // Two services the camera has not set (0 each) share no port.
    for (int i = 0; i < own.size(); ++i) {
        for (int j = i + 1; j < own.size(); ++j) {
            if (own[i] != 0 && own[i] == own[j])
                return true;
        }
    }
    return false;
}

}  // namespace serviceports

using serviceports::CameraPort;
using serviceports::Rule;

namespace {

// The configuration type that holds a port.
_ZVK_CONFIG_TYPE_E TypeOf(CameraPort port)
{
    switch (port) {
    case CameraPort::Http:
    case CameraPort::Https:
    case CameraPort::Listen:
    case CameraPort::Update:
        return ZVK_CFG_NET;
    case CameraPort::Rtsp:
    case CameraPort::Rtsps:
        return ZVK_CFG_RTSP;
    case CameraPort::Hik:
        return ZVK_CFG_HIK;
    case CameraPort::Meari:
        break;
    }
    return ZVK_CFG_MEARI;
}

}  // namespace

FormJob ServicePortCheck::AddTo(FormJob job, bool ready, TipLabel* tip,
                                std::function<QVector<int>()> ownPorts, std::function<void()> inUse)
{
    if (!ready) {
        if (tip)
            tip->Failure();
        job.Check([]() { return false; });
        return job;
    }
    // The save this job ends in is the close's from now on: the reads and
    // the comparison before it are waited for (or the save named as not
    // written), like every save. The ports page saves to the camera in
    // focus, the others to the checked cameras.
    job.Saving(m_rule == Rule::Ports);
    // Each record that holds a port of the rule is read once, before the
    // comparison.
    QVector<_ZVK_CONFIG_TYPE_E> read;
    for (CameraPort port : serviceports::CameraPorts(m_rule)) {
        const _ZVK_CONFIG_TYPE_E type = TypeOf(port);
        if (read.contains(type))
            continue;
        read << type;
        switch (type) {
        case ZVK_CFG_NET:
            job.ReadQuiet(m_net);
            break;
        case ZVK_CFG_RTSP:
            job.ReadQuiet(m_rtsp);
            break;
        case ZVK_CFG_HIK:
            job.ReadQuiet(m_hik);
            break;
        default:
            job.ReadQuiet(m_meari);
            break;
        }
    }
    // The ports the user typed, as the screen shows them at the click: an
    // edit made while the camera's ports are read is the next save's.
    const QVector<int> own = ownPorts();
    job.Check([this, own, inUse]() {
        if (serviceports::FirstInUse(own, Busy()) < 0)
            return true;
        inUse();
        return false;
    });
    return job;
}

FormJob ServicePortCheck::AddTo(FormJob job, bool ready, const QLineEdit* port, TipLabel* tip)
{
    const QPointer<const QLineEdit> edit(port);
    const QPointer<TipLabel> shown(tip);
    // Only a port the user edited is judged: the camera's own port goes
    // back as read, whatever else uses it (0: no port, in no one's way).
    const CameraForm* form = nullptr;
    for (const QWidget* w = port; w && !form; w = w->parentWidget())
        form = qobject_cast<const CameraForm*>(w);
    const QPointer<const CameraForm> owner(form);
    return AddTo(
        std::move(job), ready, tip,
        [edit, owner]() {
            if (!edit || (owner && !owner->IsChanged(edit)))
                return QVector<int>{0};
            return QVector<int>{edit->text().toInt(nullptr, 10)};
        },
        [shown]() {
            if (shown)
                shown->Show(QCoreApplication::translate("ServicePortCheck", "Port in use!"), false);
        });
}

bool ServicePortCheck::ReadOrSay(bool read, TipLabel* tip)
{
    if (!read && tip)
        tip->Failure();
    return read;
}

int ServicePortCheck::Port(CameraPort port) const
{
    switch (port) {
    case CameraPort::Http:
        return m_net->http;
    case CameraPort::Https:
        return m_net->https;
    case CameraPort::Listen:
        return m_net->listen;
    case CameraPort::Update:
        return m_net->update;
    case CameraPort::Rtsp:
        return m_rtsp->port;
    case CameraPort::Rtsps:
        return m_rtsp->rtspsport;
    case CameraPort::Hik:
        return m_hik->port;
    case CameraPort::Meari:
        break;
    }
    return m_meari->port;
}

QVector<int> ServicePortCheck::Busy() const
{
    // A record whose read failed was cleared: its ports count as 0.
    QVector<int> busy = serviceports::Reserved(m_rule);
    for (CameraPort port : serviceports::CameraPorts(m_rule))
        busy << Port(port);
    return busy;
}
