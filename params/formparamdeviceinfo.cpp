/*
 * Builds a four-row page where the name can be edited and saved, while the ID, version and serial
 * number are bound for display. The constructor ties the widgets to one record, Load() reads that
 * record, and a save that was written schedules another read.
 */
#include "formparamdeviceinfo.h"

#include "paramformhelpers.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Wide enough for a whole version text such as
// "V1.0.3.27-build:20250601120000"; the four fields line up.
constexpr int kFieldWidth = 260;

using R = zvk::ConfigRecordT<ZVK_CFG_DEVICEINFO>;

}  // namespace

FormParamDeviceInfo::FormParamDeviceInfo(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamDeviceInfo"));
    FormRows rows = FormRows::Scrolling(this, 100);
    auto edit = [&rows](const char* name) {
        QLineEdit* e = rows.MakeEdit(name, kFieldWidth);
        e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return e;
    };
    m_name = edit("lineEdit_deviceName");
    // Characters, not bytes: the binding refuses what does not fit the field.
    m_name->setMaxLength(kNameBytes);
    // These three fields need no member: once the constructor is done, only the binding uses them.
    QLineEdit* id = edit("lineEdit_deviceID");
    QLineEdit* version = edit("lineEdit_version");
    version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit* sn = edit("lineEdit_sn");
    QPushButton* save = rows.MakeButton("pushButton_save", tr("Save"));
    QLabel* tipLabel = rows.MakeTip();
    tipLabel->setWordWrap(false);
    m_tip = new TipLabel(tipLabel, this);
    rows.Row("label_deviceName", tr("Name:"), {m_name, save, tipLabel});
    rows.Row("label_devideID", tr("ID:"), {id});
    rows.Row("label_version", tr("Version:"), {version});
    rows.Row("label_sn", tr("SN:"), {sn});
    rows.Stretch();

    Bind(m_device)
        .Text(m_name, &R::name, tr("Device name is too long!"))
        .Shown(id, &R::id)
        .Shown(version, &R::version)
        .Shown(sn, &R::serial);
    // Connects the save button to its slot by object name, so it has to run after the button
    // exists; changing "pushButton_save" without the slot's name would leave the button dead.
    QMetaObject::connectSlotsByName(this);
}

FormParamDeviceInfo::~FormParamDeviceInfo() = default;

void FormParamDeviceInfo::Load()
{
    Read(m_device);
}

void FormParamDeviceInfo::on_pushButton_save_clicked()
{
    // Any outcome other than Written schedules no read, which could replace the name the user
    // typed.
    Save(m_device, SaveTo::At({}).Tip(m_tip)).Done([this](Outcome outcome) {
        if (outcome == Outcome::Written)
            ScheduleRead();
    });
}
