/*
 * Runs the two platform access pages over one shared form. The base class owns the controls, the
 * port check and the save steps; each derived class owns its record and hands it over through
 * Load, FieldsOrSayOwn and PrepareRecord. A save checks the fields, prepares the record, checks
 * the port and then sends.
 */
#include "formparamplatform.h"

#include "paramformhelpers.h"
#include "serviceforms.h"

#include <QCheckBox>
#include <QLineEdit>

// Nothing is bound here: the record belongs to the derived class and does not exist yet while this
// constructor runs, so each derived constructor calls BindControls itself.
FormParamPlatform::FormParamPlatform(serviceports::Rule rule, QWidget* parent,
                                     FennickApp* controller)
    : ParamForm(parent, controller), m_portCheck(rule)
{
    FormRows rows = FormRows::Scrolling(this);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    m_authorized =
        rows.Check("label_2", QString(), "checkBox_authorized", tr("Identity Authentication"));
    m_port = rows.MakeEdit("lineEdit_port", 200);
    rows.Row("label_port", tr("Port:"), {m_port, rows.MakeLabel("label_portTip", QStringLiteral("(1-65535)"))});
    SaveRow save = AddSaveRow(rows, true, {}, "label_3");
    m_tip = save.tip;
    save.label->setWordWrap(true);
    rows.Stretch();
    // InitInputRange.
    serviceforms::InstallPortValidator(m_port);
}

FormParamPlatform::~FormParamPlatform() = default;

void FormParamPlatform::on_pushButton_save_clicked()
{
    // The queue test comes first, so a click that it turns away does not reach the field check.
    if (Writes().QueuedBehindWrite() || !FieldsOrSayOwn())
        return;
    // The port is compared with the camera in focus; the save goes to every
    // checked camera.
    const auto save = PrepareRecord();
    if (!save)
        return;
    // The lambda holds its own copy of the prepared save, since the check may end after this
    // function has returned.
    m_portCheck.AddTo(Job(), !Camera().isNull(), m_port, m_tip).Then([save]() { save.Send(); });
}

// ---------------------------------------------------------------------------

FormParamHik::FormParamHik(QWidget* parent, FennickApp* controller)
    : FormParamPlatform(serviceports::Rule::Hik, parent, controller)
{
    setObjectName(QStringLiteral("FormParamHik"));
    using R = zvk::ConfigRecordT<ZVK_CFG_HIK>;
    BindControls(Bind(m_hik), &R::on, &R::authorized, &R::port);
    // Called in the derived constructor alone: it also finds the inherited save slot, and a second
    // call in the base would connect the button twice and save twice per click.
    QMetaObject::connectSlotsByName(this);
}

void FormParamHik::Load()
{
    Read(m_hik);
}

bool FormParamHik::FieldsOrSayOwn()
{
    return Writes().FieldsOrSay(m_hik, m_tip);
}

CameraFormWrite::PreparedSave FormParamHik::PrepareRecord()
{
    return Writes().Prepare(m_hik, SaveTo::At({}).Tip(m_tip));
}

// ---------------------------------------------------------------------------

FormParamMeari::FormParamMeari(QWidget* parent, FennickApp* controller)
    : FormParamPlatform(serviceports::Rule::Meari, parent, controller)
{
    setObjectName(QStringLiteral("FormParamMeari"));
    using R = zvk::ConfigRecordT<ZVK_CFG_MEARI>;
    BindControls(Bind(m_meari), &R::on, &R::authorized, &R::port);
    QMetaObject::connectSlotsByName(this);
}

void FormParamMeari::Load()
{
    Read(m_meari);
}

bool FormParamMeari::FieldsOrSayOwn()
{
    return Writes().FieldsOrSay(m_meari, m_tip);
}

CameraFormWrite::PreparedSave FormParamMeari::PrepareRecord()
{
    return Writes().Prepare(m_meari, SaveTo::At({}).Tip(m_tip));
}
