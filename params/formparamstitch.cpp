/*
 * Edits the stitching distance of a camera beside its live picture. Load opens the preview, reads
 * the record and then settles the allowed range in m_min and m_max. The field binding shows the
 * distance, checks it against that range and writes it back, while the save slot sends the record.
 * A distance the user has not touched passes the check and is left as read, even when it lies
 * outside the range.
 */
#include "formparamstitch.h"

#include "mediapreview.h"
#include "paramformhelpers.h"

#include "fennick/hcommon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

#include <cstring>

namespace {
using R = FormParamStitch::R;
}

FormParamStitch::FormParamStitch(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamStitch"));
    FormRows rows = FormRows::Scrolling(this);
    MediaPreview::Style style;
    style.minimumSize = QSize(600, 400);
    style.firstChannelOnly = true;
    m_preview = new MediaPreview(this, style, &App());
    m_preview->AddChoiceBoxes();
    rows.column()->addWidget(m_preview->Panel(), 1);
    m_distance = rows.MakeEdit("lineEdit_distance", 200);
    m_distance->setMaxLength(5);
    m_range = rows.MakeLabel("label_distanceRange", QStringLiteral("(1-50000)mm"));
    m_range->setTextFormat(Qt::PlainText);
    rows.Row("label_distance", tr("Distance:"), {m_distance, m_range});
    SaveRow save = AddSaveRow(rows);
    save.label->setMinimumWidth(200);
    m_tip = save.tip;
    rows.Stretch();

    // The binding takes three functions: one shows the record in the edit, one stores the edit in
    // the record, and one checks it, returning an empty string when all is well and the error text
    // otherwise.
    Bind(m_stitch).Field(
        m_distance, [this](const R& r) { m_distance->setText(QString::number(r.distance)); },
        [this](R& r) {
            // A distance the camera keeps outside the range goes back as
            // read until the user types one.
            if (IsChanged(m_distance))
                r.distance = m_distance->text().toUInt();
        },
        [this]() {
            if (!IsChanged(m_distance))
                return QString();
            bool ok = false;
            // Parsed as a signed 64-bit number and compared before the 32-bit conversion is of
            // interest. Empty text leaves ok false and is reported as an error.
            const qint64 v = m_distance->text().toLongLong(&ok);
            return ok && v >= m_min && v <= m_max ? QString() : tr("The distance param in error!");
        })
        .Writes(&R::distance);
    m_distance->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    connect(this, &ParamForm::RequestParam, this, [this]() { m_preview->Prepare(); });
    // Connects on_pushButton_save_clicked by object name, so it has to come after the save button
    // has been created.
    QMetaObject::connectSlotsByName(this);
}

FormParamStitch::~FormParamStitch() = default;

void FormParamStitch::UpdateMac(const QString& mac)
{
    ParamForm::UpdateMac(mac);
    m_preview->UpdateMac(mac);
}

void FormParamStitch::Load()
{
    m_preview->Open(Mac(), 0);
    Read(m_stitch).Then([this]() {
        // Back to the default range first, so that limits reported by a previous camera do not
        // carry over to one that reports none.
        m_min = kMinDistance;
        m_max = kMaxDistance;
        if (const QSharedPointer<DeviceObject> camera = Camera()) {
            // Login-time data of the camera object (no exchange).
            _ZVK_EVENT_DEVICE_INFO_EX record;
            std::memset(&record, 0, sizeof record);
            camera->GetSearchInfo(&record);
            const QString version = fieldtext::Get(record.SoftwareVer);
            const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
            const int lo = caps.sys_cap_stitch_distance_min;
            const int hi = caps.sys_cap_stitch_distance_max;
            // The camera's own range, when it reports a sound one.
            if (HCommon::IsSupportDistanceRange(version) && hi > 0 && lo <= hi) {
                // Limits of 100 and 20000 are taken over as they are; 0 and 0, or 500 and 100,
                // fail the test and leave 1 to 50000.
                m_min = lo;
                m_max = hi;
            }
        }
        m_range->setText(QStringLiteral("(%1-%2)mm").arg(m_min).arg(m_max));
    });
}

void FormParamStitch::on_pushButton_save_clicked()
{
    // Only while the page shows its preview.
    if (!m_preview->widget())
        return;
    // Read and written at (0, 0): the write's stream attribute is always 0.
    Save(m_stitch, SaveTo::At({}).Tip(m_tip));
}
