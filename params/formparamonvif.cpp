/*
 * Builds five switches and binds each to one field of a single camera record, so loading and
 * saving need no code per control. Load fills the switches by reading that record, and the save
 * button writes it back and reports in the tip beside it. The controls must exist before they are
 * bound.
 */
#include "formparamonvif.h"

#include "paramformhelpers.h"

#include <QCheckBox>

FormParamOnvif::FormParamOnvif(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamOnvif"));
    FormRows rows = FormRows::Scrolling(this);
    QCheckBox* enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    QCheckBox* syncTime =
        rows.Check("label_3", QString(), "checkBox_syncTime", tr("Time Synchronization"));
    QCheckBox* syncParam =
        rows.Check("label_4", QString(), "checkBox_syncParam", tr("Parameter Synchronization"));
    QCheckBox* authorized =
        rows.Check("label_5", QString(), "checkBox_authorized", tr("Identity Authentication"));
    QCheckBox* compatible =
        rows.Check("label_6", QString(), "checkBox_compatibleMode", tr("IP compatible mode"));
    m_tip = AddSaveRow(rows).tip;
    m_tip->SetShowMs(kTipMs);
    rows.Stretch();

    using R = zvk::ConfigRecordT<ZVK_CFG_ONVIF>;
    auto& b = Bind(m_onvif);
    b.Check(enable, &R::on);
    b.Check(syncTime, &R::synctime);
    b.Check(syncParam, &R::syncparam);
    b.Check(authorized, &R::authorized);
    b.Check(compatible, &R::compatiblemode);
    // Matches on_pushButton_save_clicked to a child widget by object name, so it comes after the
    // rows have made the children.
    QMetaObject::connectSlotsByName(this);
}

FormParamOnvif::~FormParamOnvif() = default;

void FormParamOnvif::Load()
{
    // The identity is read after the service record; a camera without it
    // still shows its switches and then the read's box.
    Read(m_onvif).Read(m_identity);
}

void FormParamOnvif::on_pushButton_save_clicked()
{
    Save(m_onvif, SaveTo::At({}).Tip(m_tip));
}
