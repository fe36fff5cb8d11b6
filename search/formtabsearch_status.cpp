// The search tab's status column: what a batch command's step reports say of
// a camera, and the results held until the camera's row is shown.
#include "formtabsearch.h"

#include "searchseams.h"
#include "searchtablemodel.h"

#include "core_base/chstring.h"
#include "fennick/deviceobject.h"
#include "fennick/errortext.h"
#include "fennick/factorystep.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace {

// A step report's bytes, as many as its text carries (a byte per two
// characters).
QByteArray ReportBytes(const QString& szHexParam)
{
    QByteArray bytes;
    if (!szHexParam.isEmpty()) {
        const QByteArray hex = szHexParam.toLatin1();
        bytes.resize(hex.size() / 2);
        const int n = TARVIK::CHString::HexStrToByte(hex.constData(), bytes.data(), bytes.size() * 2,
                                                     std::size_t(bytes.size()));
        bytes.resize(qMax(0, n));
    }
    return bytes;
}

// The Status text of a login state (nothing: a state that changes no text).
// A failed attempt names its cause in cause: the camera's code raw (a
// connection lost names none), and for a camera at address outside every
// subnet of this computer, how to bring it into one.
std::optional<QString> LoginText(int nStates, quint32 raw, int byteCount, const QString& address,
                                 QString* cause)
{
    if (nStates == kLoginStateFailed) {
        if (byteCount >= 4 && raw != 0)
            *cause = GetZvkErrorInfo(0, raw);
        // A camera found by broadcast in a subnet this computer has no
        // address in cannot be reached directly: say so, and how to
        // bring it into a reachable subnet.
        if (!address.isEmpty() && !search::InLocalSubnet(address, search::NetInterfaces())) {
            const QString hint =
                FormTabSearch::tr(
                    "The address %1 is outside every subnet of this computer's network cards: the camera "
                    "answers the search by broadcast, but cannot be reached directly. Check it and use "
                    "\"Config IP\" to give it an address in this computer's subnet.")
                    .arg(address);
            *cause = cause->isEmpty() ? hint : *cause + QLatin1Char('\n') + hint;
        }
        return FormTabSearch::tr("Login failed!");
    }
    if (nStates == kLoginStateOnline)
        return FormTabSearch::tr("Login successful!");
    if (nStates == kLoginStateWeak)
        return FormTabSearch::tr("The password is not secure, please change the password in time!");
    if (nStates == kLoginStateLoggingIn)
        return FormTabSearch::tr("Logging in...");
    return std::nullopt;
}

// The Status text of a user action's step report (nothing: a state that
// changes no text). value: the report's first four bytes, little-endian.
std::optional<QString> ActionText(FactoryStep step, int nStates, qint32 value)
{
    switch (step) {
    case FactoryStep::Upgrade:
        switch (nStates) {
        case 0: return FormTabSearch::tr("Upgrade success");
        case 1: return FormTabSearch::tr("Send data: %1%2").arg(value).arg(QLatin1Char('%'));
        case 2: return FormTabSearch::tr("Program installation: %1%2").arg(value).arg(QLatin1Char('%'));
        case 3: return FormTabSearch::tr("Sending failure");
        case 4: return FormTabSearch::tr("Preparing to send...");
        default: return FormTabSearch::tr("Upgrade failure %1").arg(GetZvkErrorInfo(0, quint32(nStates)));
        }
    case FactoryStep::IpConfig:
        if (nStates == 0)
            return FormTabSearch::tr("IP being modified...");
        if (nStates == 1)
            return FormTabSearch::tr("Modify IP successfully");
        if (nStates < 0)
            return FormTabSearch::tr("Failed to modify IP");
        return std::nullopt;
    case FactoryStep::Talk:
        if (nStates == 0)
            return FormTabSearch::tr("Turn on talk");
        if (nStates == 1)
            return FormTabSearch::tr("Turn off talk");
        if (nStates < 0)
            return FormTabSearch::tr("Talk exception");
        return std::nullopt;
    case FactoryStep::Configuration:
        return nStates == 0 ? FormTabSearch::tr("Configuration success")
                            : GetZvkErrorInfo(0, quint32(nStates));
    case FactoryStep::Reset:
    case FactoryStep::Reboot:
    case FactoryStep::AllSubnetOn:
    case FactoryStep::AllSubnetOff: {
        static const char* const kTexts[4][2] = {
            {QT_TRANSLATE_NOOP("FormTabSearch", "Reset failed!"),
             QT_TRANSLATE_NOOP("FormTabSearch", "Reset successful,ready to reboot")},
            {QT_TRANSLATE_NOOP("FormTabSearch", "Reboot failed!"),
             QT_TRANSLATE_NOOP("FormTabSearch", "Rebooting...")},
            {QT_TRANSLATE_NOOP("FormTabSearch", "Open all subnet failed!"),
             QT_TRANSLATE_NOOP("FormTabSearch", "Open all subnet!")},
            {QT_TRANSLATE_NOOP("FormTabSearch", "Close all subnet failed!"),
             QT_TRANSLATE_NOOP("FormTabSearch", "Close all subnet!")},
        };
        if (nStates != 0 && nStates != 1)
            return std::nullopt;
        return FormTabSearch::tr(kTexts[StepNumber(step) - StepNumber(FactoryStep::Reset)][nStates]);
    }
    case FactoryStep::Login:         // LoginText
    case FactoryStep::Unused:
    case FactoryStep::RunningTime:   // its own cell
        break;
    }
    return std::nullopt;
}

}  // namespace

void FormTabSearch::OnFactoryResult(const QString& szMac, int nStep, int nStates, const QString& szHexParam)
{
    // The report's bytes and its value: the first four bytes, little-endian.
    const QByteArray bytes = ReportBytes(szHexParam);
    quint32 raw = 0;
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        raw |= quint32(quint8(bytes[i])) << (8 * i);
    const qint32 value = qint32(raw);

    const int row = rowOfMac(szMac);
    if (row < 0 || nStep < StepNumber(kFirstFactoryStep) || nStep > StepNumber(kLastFactoryStep))
        return;
    const FactoryStep step = FactoryStep(nStep);

    if (step == FactoryStep::RunningTime) {
        // A running time split into fields; a report too short to hold
        // them changes nothing.
        if (bytes.size() < 8)
            return;
        const auto b = [&bytes](int i) { return unsigned(quint8(bytes[i])); };
        const unsigned seconds = (b(6) | (b(7) << 8)) & 0x3F;
        m_model->setText(row, ColRunningTime, RunningTimeText(b(2), b(4), b(5), seconds));
        return;
    }

    QString cause;
    std::optional<QString> text;
    if (step == FactoryStep::Login) {
        // A user action's result stays visible until the next user action
        // on the camera: a write that makes the camera log in again (a
        // password change, a reboot) must not see its result replaced by the
        // login's.
        if (m_heldResults.contains(szMac))
            return;
        text = LoginText(nStates, raw, bytes.size(), cellText(row, ColIp), &cause);
    } else {
        text = ActionText(step, nStates, value);
    }
    if (!text)
        return;
    // Every step but the login's comes from an action of the user; its
    // result (a configuration, or a reset, reboot or subnet switch sent by
    // broadcast) is held against the login's reports: a camera that
    // reboots, or cannot be logged in to at all, must not see "Rebooting..."
    // replaced by the login's next attempt.
    if (step == FactoryStep::Configuration || IsBroadcastStep(step))
        m_heldResults.insert(szMac);
    else if (step != FactoryStep::Login)
        m_heldResults.remove(szMac);
    setStatusText(szMac, *text, cause);
}

void FormTabSearch::releaseHeldResult(const QString& mac)
{
    m_heldResults.remove(mac);
}

