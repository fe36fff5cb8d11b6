#include "paramform.h"

#include "paramformhelpers.h"

#include "ui/quimessagebox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

ParamForm::ParamForm(QWidget* parent, FennickApp* controller)
    : QWidget(parent), m_app(controller ? controller : &theApp)
{
    connect(this, &ParamForm::RequestParam, this, [this]() { ScheduleRead(); });
}

ParamForm::~ParamForm() = default;

void ParamForm::UpdateMac(const QString& mac)
{
    m_mac = mac;
}

void ParamForm::ScheduleRead(int delayMs)
{
    ++m_pendingReads;
    QTimer::singleShot(delayMs, this, [this]() {
        Load();
        --m_pendingReads;
    });
}

QSharedPointer<DeviceObject> ParamForm::Camera() const
{
    if (m_mac.isEmpty())
        return {};
    QSharedPointer<DeviceObject> camera = m_app->QueryObject(m_mac);
    if (!camera || !camera->IsDeviceOpen())
        return {};
    return camera;
}

void ParamForm::ReportReadFailure()
{
    Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
}

void ParamForm::Inform(const QString& title, const QString& text)
{
    QUIMessageBox::showMessage(title, text, QUIMessageBox::Information, this);
}

bool ParamForm::CheckedOrSay()
{
    if (m_app->GetCheckedCount() >= 1)
        return true;
    Inform(tr("Setup Parameters"), tr("Please check the device!"));
    return false;
}

bool ParamForm::MaySave(bool read, const ReadTag& tag, int type, ParamKey key, Target target)
{
    if (target == Target::Checked && !CheckedOrSay())
        return false;
    // Only a record read from this camera, of this type and at this key goes
    // back: anything else would write zeros or another camera's settings.
    if (!read || !(tag == ReadTag{m_mac, type, key})) {
        Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
        return false;
    }
    return true;
}

ParamForm::Outcome ParamForm::Finish(bool ok, TipLabel* tip)
{
    if (ok)
        m_changed.clear();
    if (tip) {
        if (ok)
            tip->Success();
        else
            tip->Failure();
    }
    return ok ? Outcome::Written : Outcome::Failed;
}

ParamForm::Outcome ParamForm::Command(ZVK_CMD_TYPE command, const QByteArray& input,
                                      const QByteArray& output, unsigned long value,
                                      TipLabel* tip)
{
    if (!Camera())
        return Outcome::Refused;
    // The SDK reads both texts up to their terminator and writes neither.
    QByteArray in = input;
    QByteArray out = output;
    const ZVK_RESULT result = m_app->ProcCmd(command, in.data(), out.data(), 0, value, 0);
    return Finish(result == ZVK_OK, tip);
}

void ParamForm::WatchChanges(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls) {
        const QWidget* key = control;
        auto mark = [this, key]() { MarkChanged(key); };
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, mark);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, mark);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::toggled, this, mark);
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, mark);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
            connect(text, &QPlainTextEdit::textChanged, this, mark);
    }
}

void ParamForm::MarkChanged(const QWidget* control)
{
    if (!IsLoading())
        m_changed.insert(control);
}
