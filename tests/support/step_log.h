// Every step report of a controller (FennickApp::FactoryResult: MAC, step,
// state), recorded on the thread that raises it, in the order raised.
#pragma once

#include "fennick/fennickapp.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>

#include <algorithm>
#include <vector>

class StepLog
{
public:
    struct Entry
    {
        QString mac;
        int step;
        int state;
    };
    explicit StepLog(FennickApp* app)
    {
        QObject::connect(app, &FennickApp::FactoryResult, &m_context,
                         [this](QString mac, int step, int state, QString) {
                             QMutexLocker l(&m_lock);
                             m_entries.push_back(Entry{mac, step, state});
                         },
                         Qt::DirectConnection);
    }
    int count(const QString& mac, int step, int state)
    {
        QMutexLocker l(&m_lock);
        return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.mac == mac && e.step == step && e.state == state;
        }));
    }
    // The states of one camera's reports of one step, oldest first.
    std::vector<int> states(const QString& mac, int step)
    {
        QMutexLocker l(&m_lock);
        std::vector<int> out;
        for (const Entry& e : m_entries)
            if (e.mac == mac && e.step == step)
                out.push_back(e.state);
        return out;
    }
    std::vector<Entry> all()
    {
        QMutexLocker l(&m_lock);
        return m_entries;
    }

private:
    QObject m_context;
    QMutex m_lock;
    std::vector<Entry> m_entries;
};
