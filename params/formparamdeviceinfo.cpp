#include "formparamdeviceinfo.h"

#include "paramformhelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 260;

}  // namespace

FormParamDeviceInfo::FormParamDeviceInfo(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    BuildUi();
    WatchChanges({m_name});
    QMetaObject::connectSlotsByName(this);
}

FormParamDeviceInfo::~FormParamDeviceInfo() = default;

void FormParamDeviceInfo::BuildUi()
{
    using namespace formlayout;
    setObjectName(QStringLiteral("FormParamDeviceInfo"));
    QVBoxLayout* column = ScrollColumn(this);
    auto edit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Wide enough for a whole version text such as
        // "V1.0.3.27-build:20250601120000"; the four fields line up.
        e->setMinimumWidth(kFieldWidth);
        e->setReadOnly(readOnly);
        e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return e;
    };
    m_name = edit("lineEdit_deviceName", false);
    // Characters, not bytes: VerifyData refuses what does not fit the field.
    m_name->setMaxLength(kNameBytes);
    m_id = edit("lineEdit_deviceID", true);
    m_version = edit("lineEdit_version", true);
    m_version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_sn = edit("lineEdit_sn", true);

    auto* save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("pushButton_save"));
    auto* tipLabel = new QLabel(this);
    tipLabel->setObjectName(QStringLiteral("label_tipMessage"));
    tipLabel->setMinimumWidth(200);
    tipLabel->setWordWrap(false);
    m_tip = new TipLabel(tipLabel, this);

    AddRow(column, {RowLabel(this, QStringLiteral("label_deviceName"), tr("Name:"), 100), m_name,
                    save, tipLabel});
    AddRow(column, {RowLabel(this, QStringLiteral("label_devideID"), tr("ID:"), 100), m_id});
    AddRow(column,
           {RowLabel(this, QStringLiteral("label_version"), tr("Version:"), 100), m_version});
    AddRow(column, {RowLabel(this, QStringLiteral("label_sn"), tr("SN:"), 100), m_sn});
    column->addStretch(1);
}

void FormParamDeviceInfo::Load()
{
    if (!Read(m_device))
        return;
    const LoadingScope filling(this);
    m_name->setText(fieldtext::Get(m_device->name));
    m_id->setText(fieldtext::Get(m_device->id));
    m_version->setText(fieldtext::Get(m_device->version));
    m_version->setCursorPosition(0);
    m_sn->setText(fieldtext::Get(m_device->serial));
}

bool FormParamDeviceInfo::VerifyData()
{
    return CheckWidth(m_name->text(), sizeof m_device->name, tr("Device name is too long!"),
                      *m_tip);
}

void FormParamDeviceInfo::on_pushButton_save_clicked()
{
    if (!VerifyData())
        return;
    const Outcome outcome = Save(m_device, [this](auto& r) { fieldtext::Put(r.name, m_name->text()); },
                                 {}, m_tip);
    if (outcome != Outcome::Refused)
        ScheduleRead();
}
