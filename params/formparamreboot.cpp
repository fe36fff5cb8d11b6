#include "formparamreboot.h"

#include "paramformhelpers.h"

#include "ui/quimessagebox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormParamReboot::FormParamReboot(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    using namespace formlayout;
    setObjectName(QStringLiteral("FormParamReboot"));
    auto* column = new QVBoxLayout(this);
    auto* reboot = new QPushButton(tr("reboot"), this);
    reboot->setObjectName(QStringLiteral("pushButton_reboot"));
    auto* tipLabel = new QLabel(this);
    tipLabel->setObjectName(QStringLiteral("label_tipMessage"));
    tipLabel->setMinimumWidth(200);
    tipLabel->setWordWrap(true);
    AddRow(column, {RowLabel(this, QStringLiteral("label")), reboot, tipLabel});
    column->addStretch(1);
    m_tip = new TipLabel(tipLabel, this);
    m_tip->SetTexts(tr("Reboot success!"), tr("Reboot failure!"));
    QMetaObject::connectSlotsByName(this);
}

FormParamReboot::~FormParamReboot() = default;

void FormParamReboot::on_pushButton_reboot_clicked()
{
    if (QUIMessageBox::showMessage(tr("Warning"), tr("Do you want to reboot?"),
                                   QUIMessageBox::Question, this) != 0)
        return;
    // No camera checked: the batch finds none and the tip says so.
    Command(ZVK_CMD_REBOOT, QByteArray(), QByteArray(), 0, m_tip);
}
