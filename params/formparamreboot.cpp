/*
 * Asks for confirmation and then sends the reboot command through the shared batch writer, which
 * reports the outcome in the tip label beside the button.
 */
#include "formparamreboot.h"

#include "paramformhelpers.h"

#include "ui/quimessagebox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormParamReboot::FormParamReboot(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamReboot"));
    FormRows rows = FormRows::Plain(this);
    QPushButton* reboot = rows.MakeButton("pushButton_reboot", tr("reboot"));
    QLabel* tipLabel = rows.MakeTip();
    tipLabel->setWordWrap(true);
    rows.Row("label", QString(), {reboot, tipLabel});
    rows.Stretch();
    m_tip = new TipLabel(tipLabel, this);
    m_tip->SetTexts(tr("Reboot success!"), tr("Reboot failure!"));
    // Connects the click slot by the name pushButton_reboot, so a renamed button would no longer
    // trigger it.
    QMetaObject::connectSlotsByName(this);
}

FormParamReboot::~FormParamReboot() = default;

void FormParamReboot::on_pushButton_reboot_clicked()
{
    // Only the answer 0 goes on; any other result sends nothing.
    if (QUIMessageBox::showMessage(tr("Warning"), tr("Do you want to reboot?"),
                                   QUIMessageBox::Question, this) != 0)
        return;
    // No camera checked: the batch finds none and the tip says so.
    Writes().Command(ZVK_CMD_REBOOT, QByteArray(), QByteArray(), 0, m_tip);
}
