/*
 * Plans consecutive addresses for a batch of cameras, checks the plan, and pings single addresses.
 * The arithmetic runs on host-order values, where adding 1 gives the next address; text is
 * converted only at the edges. PlanAddresses can hand out an address outside the subnet or an
 * untested one, and CheckPlan is what reports it, so a plan needs that check before fixed
 * addresses are used.
 */
#include "ipassign.h"

#include "core_base/chstring.h"
#include "core_base/iphelper.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>

namespace ipassign {

bool ParseAddress(const QString& text, quint32& value)
{
    const QByteArray latin = text.toLatin1();
    // Non-Latin-1 characters become '?', which the rule refuses.
    unsigned int v = 0;
    if (!IPHelper::ParseIPv4(latin.constData(), v))
        return false;
    // Written only after a successful parse, so the caller's variable keeps its old content on
    // failure.
    value = v;
    return true;
}

QString AddressText(quint32 value)
{
    return QString::fromStdString(TARVIK::CHString::IP2String(value));
}

bool IsHostAddress(quint32 address, quint32 mask)
{
    const quint32 host = address & ~mask;
    return host != 0 && host != ~mask;
}

QVector<quint32> PlanAddresses(quint32 start, quint32 mask, int count)
{
    QVector<quint32> plan;
    if (count <= 0)
        return plan;
    plan.reserve(count);
    plan.append(start);
    quint32 k = 1;
    for (int n = 1; n < count; ++n) {
        quint32 j = 0;
        for (; j < 5; ++j) {
            if (IsHostAddress(start + k + j, mask))
                break;
        }
        plan.append(start + k + j);   // j == 5: the sixth, untested
        k += j + 1;
    }
    return plan;
}

PlanCheck CheckPlan(const QVector<quint32>& plan, quint32 start, quint32 mask, quint32 gateway,
                    const QSet<quint32>& thisComputer, const QSet<quint32>& otherDevices)
{
    // The order of the tests decides which problem is reported when one address has several.
    for (quint32 a : plan) {
        if ((a & mask) != (start & mask) || !IsHostAddress(a, mask))
            return {PlanProblem::LeavesSubnet, a};
        if (a == gateway)
            return {PlanProblem::Gateway, a};
        if (thisComputer.contains(a))
            return {PlanProblem::ThisComputer, a};
        if (otherDevices.contains(a))
            return {PlanProblem::OtherDevice, a};
    }
    return {};
}

QSet<quint32> LocalAddresses()
{
    QSet<quint32> out;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        bool ok = false;
        const quint32 v = a.toIPv4Address(&ok);
        if (ok)
            out.insert(v);
    }
    return out;
}

ReachabilityProbe::Result PingProbe::probe(const QString& address)
{
    QProcess ping;
    ping.setProcessChannelMode(QProcess::MergedChannels);
    ping.start(QStringLiteral("ping"),
               {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                QStringLiteral("2"), address});
    if (!ping.waitForStarted(3000))
        return NotRun;
    // Ping's own two-second limit normally ends it well before this. The wait after the kill lets
    // the process go before the QProcess is destroyed.
    if (!ping.waitForFinished(5000)) {
        ping.kill();
        ping.waitForFinished(1000);
        return NotRun;
    }
    // The exit code means something only after a normal exit.
    if (ping.exitStatus() != QProcess::NormalExit)
        return NotRun;
    switch (ping.exitCode()) {
    case 0:
        return Answered;
    case 1:
        return Silent;
    default:
        return NotRun;
    }
}

namespace {
PingProbe g_ping;
// Not owned: an installed probe must outlive its use here.
ReachabilityProbe* g_probe = nullptr;
}  // namespace

ReachabilityProbe& Probe()
{
    return g_probe ? *g_probe : g_ping;
}

void SetProbe(ReachabilityProbe* probe)
{
    g_probe = probe;
}

}  // namespace ipassign
