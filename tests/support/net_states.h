// A controller's online and offline reports (FennickApp::NetResult of type
// 1), recorded on the emitting thread with the time they were made (seconds
// since 1970, the clock of the simulator's request log), in the order made;
// safe to destroy while threads still report (reports.h).
#pragma once

#include "fennick/fennickapp.h"
#include "support/reports.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

struct NetStates
{
    struct Entry
    {
        QString mac;
        int state;
        double time;
    };

    explicit NetStates(FennickApp* app)
    {
        reports.keep(QObject::connect(app, &FennickApp::NetResult, app,
                         [add = reports.adder()](QString mac, int type, int state) {
                             if (type == 1)
                                 add(Entry{mac, state, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0});
                         },
                         Qt::DirectConnection));
    }
    std::vector<Entry> all() { return reports.all(); }
    // The states reported for one camera, in order.
    std::vector<int> of(const QString& mac)
    {
        std::vector<int> out;
        for (const Entry& e : all())
            if (e.mac == mac)
                out.push_back(e.state);
        return out;
    }

private:
    testsupport::Reports<Entry> reports;
};
