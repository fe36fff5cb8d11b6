// Every step report of a controller (FennickApp::FactoryResult: MAC, step,
// state), recorded on the thread that raises it, in the order raised.
#pragma once

#include "fennick/fennickapp.h"
#include "support/reports.h"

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
        m_reports.keep(QObject::connect(app, &FennickApp::FactoryResult, app,
                         [add = m_reports.adder()](QString mac, int step, int state, QString) {
                             add(Entry{mac, step, state});
                         },
                         Qt::DirectConnection));
    }
    int count(const QString& mac, int step, int state)
    {
        const std::vector<Entry> entries = all();
        return int(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.mac == mac && e.step == step && e.state == state;
        }));
    }
    // The states of one camera's reports of one step, oldest first.
    std::vector<int> states(const QString& mac, int step)
    {
        std::vector<int> out;
        for (const Entry& e : all())
            if (e.mac == mac && e.step == step)
                out.push_back(e.state);
        return out;
    }
    std::vector<Entry> all() { return m_reports.all(); }

private:
    testsupport::Reports<Entry> m_reports;
};
