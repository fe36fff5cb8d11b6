// Address assignment's arithmetic and checks, and the reachability probe.
//
// Addresses are unsigned 32-bit IPv4 values in host order (first octet in the
// top byte). Text is read by the strict rule of IPHelper (four decimal
// numbers 0-255 without leading zeros): "192.168.1.010" is no address.
#pragma once

#include <QSet>
#include <QString>
#include <QVector>

namespace ipassign {

// Strict dotted-decimal text to a host-order value; false for anything else.
bool ParseAddress(const QString& text, quint32& value);
QString AddressText(quint32 value);

// Host part of address under mask is neither all zeros nor all ones.
bool IsHostAddress(quint32 address, quint32 mask);

// The addresses of count cameras counted up from start: the first gets start
// itself; every later one the first of the next five candidates whose host
// part is neither all zeros nor all ones (the sixth untested when none is),
// the search beginning right after the address given last.
QVector<quint32> PlanAddresses(quint32 start, quint32 mask, int count);

// What makes a plan unusable with fixed addresses (DHCP off).
enum class PlanProblem
{
    None,
    LeavesSubnet,    // not in the start address's subnet
    Gateway,         // equals the gateway
    ThisComputer,    // an address of this computer
    OtherDevice,     // the address of a table row outside the batch
};

struct PlanCheck
{
    PlanProblem problem = PlanProblem::None;
    quint32 address = 0;   // the first address with the problem
};

// Checks every address of plan, in order.
PlanCheck CheckPlan(const QVector<quint32>& plan, quint32 start, quint32 mask, quint32 gateway,
                    const QSet<quint32>& thisComputer, const QSet<quint32>& otherDevices);

// The IPv4 addresses of this computer's interfaces.
QSet<quint32> LocalAddresses();

// Whether an address answers: the one seam between the pop-up and the
// system's "ping".
class ReachabilityProbe
{
public:
    enum Result
    {
        Answered,   // something answers at the address
        Silent,     // no answer within the limit
        NotRun,     // the check could not run
    };
    virtual ~ReachabilityProbe() = default;
    virtual Result probe(const QString& address) = 0;
};

// "ping -c 1 -W 2 <address>" (one echo request, two-second limit) through
// QProcess with an argument list, on the calling thread. Exit status 0:
// answered; 1: silent; anything else, or no start: not run.
class PingProbe : public ReachabilityProbe
{
public:
    Result probe(const QString& address) override;
};

// The probe in use (a PingProbe unless a test installed another; null
// installs the PingProbe again). Tests only; set on the GUI thread.
ReachabilityProbe& Probe();
void SetProbe(ReachabilityProbe* probe);

}  // namespace ipassign
