// The check of a service port that the user chose (the ports page's four
// ports, the alarm centre's, the DDNS and e-mail servers', the NTP port)
// against the camera's own services and the ports its firmware keeps for
// itself.
//
// The camera's other ports are read afresh at every check, on the camera's
// lane, as the first steps of the save's job; the comparison and its tip run
// on the GUI thread; a conflict ends the job before anything is written:
//
//   m_portCheck.AddTo(Job(), [this] { return QVector<int>{port}; },
//                     [this] { m_tip->Show(tr("Port in use!"), false); })
//       .Then([this] { Save(...); });
//
// A read that fails (a camera without that service, a time-out) counts its
// ports as 0 and the check goes on.
#pragma once

#include "forms/cameraform.h"

#include <QVector>

#include <functional>

namespace serviceports {

// Which form checks: each reads its own set of the camera's ports and has
// its own table of reserved ports.
enum class Rule
{
    Ports,         // the ports page: RTSP, RTSPS, HIK, MEARI; 21 reserved (443 allowed)
    AlarmCenter,   // HTTP, listen, update, RTSP, HIK, MEARI; 22 reserved
    Ddns,          // listen, update, RTSP, HIK, MEARI (not HTTP); 22 reserved
    Email,         // as the alarm centre
    Ntp,           // as the alarm centre
};

// The ports the camera keeps for itself: 22 values, or the same 21 without
// 443 (the ports page, where HTTPS may take 443).
const QVector<int>& Reserved(bool with443 = true);

// The index in own of the first port that equals an entry of busy, or -1.
int FirstInUse(const QVector<int>& own, const QVector<int>& busy);
// Whether two of the ports are equal.
bool HasRepeat(const QVector<int>& own);

}  // namespace serviceports

// The camera's service ports of one check, and the steps that read and
// compare them. A form keeps one as a member (the records it reads live as
// long as the form).
class ServicePortCheck
{
public:
    explicit ServicePortCheck(serviceports::Rule rule) : m_rule(rule) {}

    // Appends to job the reads of the camera's ports (quiet: a failed read
    // counts as 0), then the GUI step that compares ownPorts() (taken then,
    // in test order) with them; on a conflict it runs inUse (the form's tip)
    // and ends the job without sending anything. Returns job.
    FormJob AddTo(FormJob job, std::function<QVector<int>()> ownPorts,
                  std::function<void()> inUse);

    // The busy list of the last reads: the reserved table, then the camera
    // ports of the rule, in the order of the table of rules.
    QVector<int> Busy() const;

private:
    serviceports::Rule m_rule;
    ParamRecord<ZVK_CFG_NET> m_net;
    ParamRecord<ZVK_CFG_RTSP> m_rtsp;
    ParamRecord<ZVK_CFG_HIK> m_hik;
    ParamRecord<ZVK_CFG_MEARI> m_meari;
};
