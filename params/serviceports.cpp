#include "serviceports.h"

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

int FirstInUse(const QVector<int>& own, const QVector<int>& busy)
{
    for (int i = 0; i < own.size(); ++i) {
        if (busy.contains(own[i]))
            return i;
    }
    return -1;
}

bool HasRepeat(const QVector<int>& own)
{
    for (int i = 0; i < own.size(); ++i) {
        for (int j = i + 1; j < own.size(); ++j) {
            if (own[i] == own[j])
                return true;
        }
    }
    return false;
}

}  // namespace serviceports

using serviceports::Rule;

FormJob ServicePortCheck::AddTo(FormJob job, std::function<QVector<int>()> ownPorts,
                                std::function<void()> inUse)
{
    // The ports page edits the net record's ports itself: it reads none of
    // them here.
    if (m_rule != Rule::Ports)
        job.ReadQuiet(m_net);
    job.ReadQuiet(m_rtsp).ReadQuiet(m_hik).ReadQuiet(m_meari);
    job.Check([this, ownPorts, inUse]() {
        if (serviceports::FirstInUse(ownPorts(), Busy()) < 0)
            return true;
        inUse();
        return false;
    });
    return job;
}

QVector<int> ServicePortCheck::Busy() const
{
    QVector<int> busy = serviceports::Reserved(m_rule != Rule::Ports);
    // A record whose read failed was cleared: its ports count as 0.
    switch (m_rule) {
    case Rule::Ports:
        busy << m_rtsp->port << m_rtsp->rtspsport;
        break;
    case Rule::Ddns:
        busy << m_net->listen << m_net->update << m_rtsp->port;
        break;
    case Rule::AlarmCenter:
    case Rule::Email:
    case Rule::Ntp:
        busy << m_net->http << m_net->listen << m_net->update << m_rtsp->port;
        break;
    }
    busy << m_hik->port << m_meari->port;
    return busy;
}
