// The check of a service port that the user chose against the camera's own
// services and the ports its firmware keeps for itself. Every page that edits
// a service port uses it: the ports page's four ports, the alarm centre's,
// the DDNS and e-mail servers', the NTP port, the RTSP and RTP ports and the
// HIK and MEARI platform ports.
//
// The camera's other ports are read afresh at every check, on the camera's
// lane, as the first steps of the save's job; the comparison and its tip run
// on the GUI thread; a conflict ends the job before anything is written:
//
//   m_portCheck.AddTo(Job(), !Camera().isNull(), m_port, m_tip)   // "Port in use!" on the tip
//       .Then([this] { Save(...); });
//
// A read that fails (a camera without that service, a time-out) counts its
// ports as 0 and the check goes on. A page never reads the record it edits:
// its own port as the camera holds it is not in the list.
#pragma once

#include "forms/cameraform.h"

#include <QVector>

class QLineEdit;
class TipLabel;

#include <functional>

namespace serviceports {

// Which page checks: each reads its own set of the camera's ports and has
// its own table of reserved ports (the busy list is the table, then the
// camera's ports in the order given).
enum class Rule
{
    Ports,         // the ports page: RTSP, RTSPS, HIK, MEARI; 21 reserved (443 allowed)
    AlarmCenter,   // HTTP, listen, update, RTSP, HIK, MEARI; 22 reserved
    Ddns,          // listen, update, RTSP, HIK, MEARI (not HTTP); 22 reserved
    Email,         // as the alarm centre
    Ntp,           // as the alarm centre
    Rtsp,          // HTTP, HTTPS, listen, update, HIK, MEARI; 21 reserved
    Rtp,           // HTTP, HTTPS, listen, update, MEARI, HIK, RTSP, RTSPS; 18 reserved
    Hik,           // HTTP, HTTPS, listen, update, RTSP, RTSPS, MEARI; 22 reserved
    Meari,         // HTTP, HTTPS, listen, update, RTSP, RTSPS, HIK; 21 reserved
};

// One of the camera's service ports, as the check reads it: the network
// record's four, the RTSP record's two, the platforms' own port each (the
// HIK data port is never compared).
enum class CameraPort
{
    Http,
    Https,
    Listen,
    Update,
    Rtsp,
    Rtsps,
    Hik,
    Meari,
};

// The ports the camera keeps for itself: 22 values, or the same 21 without
// 443 (where HTTPS may take 443).
const QVector<int>& Reserved(bool with443 = true);
// The reserved table of a rule: 22 values, the 21 without 443, or the first
// 18 of those (the RTP page, which may take 8200, 3704 and 8045).
const QVector<int>& Reserved(Rule rule);
// The camera's ports a rule compares with, in the order of its busy list.
const QVector<CameraPort>& CameraPorts(Rule rule);

// The index in own of the first port that equals an entry of busy, or -1.
// A port of 0 (not set) is never in use.
int FirstInUse(const QVector<int>& own, const QVector<int>& busy);
// Whether two of the ports are equal; ports of 0 (not set) never are.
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
    // counts as 0; each record once, in the order its first port takes in
    // the busy list), then the GUI step that compares ownPorts() (taken
    // then, in test order) with them; on a conflict it runs inUse (the
    // form's tip) and ends the job without sending anything. ready says
    // whether the save may go to the camera at all: the camera in focus is
    // logged in (and, on the pages that say so, the record was read); when
    // it is not, tip says "Configuration failure!" now and the job ends
    // before anything is read. Returns job.
    FormJob AddTo(FormJob job, bool ready, TipLabel* tip, std::function<QVector<int>()> ownPorts,
                  std::function<void()> inUse);
    // The common case: the one port typed in port (a bound Port); on a
    // conflict tip says "Port in use!".
    FormJob AddTo(FormJob job, bool ready, const QLineEdit* port, TipLabel* tip);

    // The first check of a save on the pages that make it: without a good
    // read of the record, "Configuration failure!" on tip and false.
    static bool ReadOrSay(bool read, TipLabel* tip);

    // The busy list of the last reads: the reserved table, then the camera
    // ports of the rule, in the order of the table of rules.
    QVector<int> Busy() const;

private:
    int Port(serviceports::CameraPort port) const;

    serviceports::Rule m_rule;
    ParamRecord<ZVK_CFG_NET> m_net;
    ParamRecord<ZVK_CFG_RTSP> m_rtsp;
    ParamRecord<ZVK_CFG_HIK> m_hik;
    ParamRecord<ZVK_CFG_MEARI> m_meari;
};
