/*
 * Sends one reset command for the module chosen in the combo box, or for everything except the
 * groups ticked to be retained. The table from Modules() drives it: its values fill the combo box,
 * and on a click the chosen value finds the entry that decides the module list, retain list and
 * restart flag to send. InitCtrl() puts the choices back to their defaults, both at construction
 * and on each load.
 */
#include "formparamreset.h"

#include "paramformhelpers.h"

#include "ui/quimessagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The first entry has to stay the one that resets all, since the combo box slot shows the retain
// options for the first value only. Values must differ, because a click takes the first entry that
// matches.
QVector<FormParamReset::Module> FormParamReset::Modules()
{
    return {
        {tr("Reset All"), 0, "", true},
        {tr("Video Encode"), 3, "3", false},
        {tr("Audio Encode"), 4, "4", false},
        {tr("Port"), 25, "25", false},
        {tr("Account"), 54, "54,61", false},
        {tr("Local Network"), 27, "27,35", false},
        {tr("Image"), 6, "6,11,12,13,14", false},
        {tr("PTZ"), 125, "125,126,127,128", false},
    };
}

// Joins the chosen groups with commas and leaves no gap for the others: IP and port alone give
// 27,35,25, and no option gives an empty list.
QByteArray FormParamReset::RetainList(bool ip, bool account, bool port, bool ptz)
{
    QList<QByteArray> parts;
    if (ip)
        parts << "27,35";
    if (account)
        parts << "54,61";
    if (port)
        parts << "25";
    if (ptz)
        parts << "125,126,127,128";
    return parts.join(',');
}

FormParamReset::FormParamReset(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller), m_modules(Modules())
{
    setObjectName(QStringLiteral("FormParamReset"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Device Reset"), this);
    group->setObjectName(QStringLiteral("groupBox_deviceReset"));
    FormRows rows = FormRows::Plain(group);
    m_module = rows.Combo("label_module", tr("Module:"), "comboBox_module", 200);
    FormRows retain = rows.Group("widget_resetAll", &m_resetAll);
    auto option = [&](const char* name, const QString& text) {
        QCheckBox* box = retain.Check("label", QString(), name, text);
        box->setMinimumWidth(200);
        return box;
    };
    m_retainIp = option("checkBox_retainIP", tr("Retain IP"));
    m_retainAccount = option("checkBox_retainAccount", tr("Retain Accout"));
    m_retainPort = option("checkBox_retainPort", tr("Retain Port"));
    m_retainPtz = option("checkBox_retainPtz", tr("Retain PTZ"));
    QPushButton* reset = rows.MakeButton("pushButton_reset", tr("Reset"));
    QLabel* tipLabel = rows.MakeTip();
    tipLabel->setWordWrap(true);
    rows.Row("label_4", QString(), {reset, tipLabel});
    outer->addWidget(group);
    outer->addStretch(1);
    m_tip = new TipLabel(tipLabel, this);
    m_tip->SetTexts(tr("Reset success!"), tr("Reset failure!"));
    QMetaObject::connectSlotsByName(this);
    InitCtrl();
}

FormParamReset::~FormParamReset() = default;

void FormParamReset::Load()
{
    InitCtrl();
}

void FormParamReset::InitCtrl()
{
    const LoadingScope filling(this);
    m_module->clear();
    for (int i = 0; i < m_modules.size(); ++i) {
        m_module->insertItem(i, QIcon(), QStringLiteral("%1").arg(m_modules[i].text),
                             m_modules[i].value);
    }
    // The first insert has already made index 0 current, so this raises no change signal; the
    // retain options are therefore shown explicitly below.
    m_module->setCurrentIndex(0);
    m_resetAll->show();
    m_retainIp->setChecked(true);
    m_retainAccount->setChecked(true);
    m_retainPort->setChecked(true);
    m_retainPtz->setChecked(false);
}

void FormParamReset::on_comboBox_module_currentIndexChanged(int index)
{
    // Ignores index -1 from clearing the list and index 0 from the first insert, when only one of
    // the eight entries is present.
    if (index < 0 || m_module->count() < m_modules.size())
        return;
    m_resetAll->setVisible(CurrentValue(m_module) == m_modules.first().value);
}

void FormParamReset::on_pushButton_reset_clicked()
{
    if (QUIMessageBox::showMessage(tr("Warning"), tr("Do you want to reset device?"),
                                   QUIMessageBox::Question, this) != 0)
        return;
    const int value = CurrentValue(m_module);
    for (const Module& m : m_modules) {
        if (m.value != value || m_module->count() == 0)
            continue;
        const QByteArray retain = m.all ? RetainList(m_retainIp->isChecked(),
                                                     m_retainAccount->isChecked(),
                                                     m_retainPort->isChecked(),
                                                     m_retainPtz->isChecked())
                                        : QByteArray();
        // Set for each reset, as the tip may still hold the texts of the previous one.
        if (m.all)
            m_tip->SetTexts(tr("Reset success,ready to reboot!"), tr("Reset failure!"));
        else
            m_tip->SetTexts(tr("Reset success!"), tr("Reset failure!"));
        Writes().Command(ZVK_CMD_RESET, QByteArray(m.modules), retain, m.all ? 1 : 0, m_tip);
        return;
    }
}
