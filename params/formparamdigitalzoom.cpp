#include "formparamdigitalzoom.h"

#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_DIGIT_PTZ>;

}  // namespace

FormParamDigitalZoom::FormParamDigitalZoom(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamDigitalZoom"));
    FormRows rows = FormRows::Scrolling(this);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    m_multiple = rows.Combo("label_maxMultiple", tr("Maximum Multiple:"), "comboBox_maxMultiple", 200);
    m_multiple->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    m_multiple->setMaxVisibleItems(10);
    m_tip = AddSaveRow(rows, true, {}, "label_4").tip;
    rows.Stretch();

    auto& b = Bind(m_zoom);
    b.Check(m_enable, &R::enable);
    // A multiple the list lacks shows the first item and goes back as read
    // until the user picks one.
    b.Choice(m_multiple, &R::multiple);
    QMetaObject::connectSlotsByName(this);
}

FormParamDigitalZoom::~FormParamDigitalZoom() = default;

void FormParamDigitalZoom::Load()
{
    // The levels come from the login-time capability record; a count beyond
    // what the one-byte multiple can hold is bounded.
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        const int64_t levels = camera->GetSysCapabilityInfo().sys_cap_digitptz_level_num;
        const int n = int(std::min<int64_t>(std::max<int64_t>(levels, 0), kMaxLevels));
        LoadingScope loading(this);
        m_multiple->clear();
        for (int i = 1; i <= n; ++i)
            m_multiple->addItem(QString::number(i), i);
    }
    Read(m_zoom);
}

void FormParamDigitalZoom::on_pushButton_save_clicked()
{
    Save(m_zoom, SaveTo::At({}).Tip(m_tip));
}
