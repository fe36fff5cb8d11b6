#include "formparamnas.h"

#include "paramformhelpers.h"

#include "forms/camerapoller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using R = FormParamNas::R;

// Chinese characters (U+4E00 to U+9FA5), which the camera's NFS client does
// not take.
bool HasHan(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fa5}]"));
    return han.match(text).hasMatch();
}

}  // namespace

FormParamNas::FormParamNas(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamNas"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_total = rows.MakeEdit("lineEdit_totalSize", 200);
    m_total->setReadOnly(true);
    rows.Row("label_totalSize", tr("Total Capacity:"), {m_total, rows.MakeLabel("label_totalUnit", tr("M"))});
    m_free = rows.MakeEdit("lineEdit_freeSpace", 200);
    m_free->setReadOnly(true);
    rows.Row("label_freeSpace", tr("Available Space:"), {m_free, rows.MakeLabel("label_freeUnit", tr("M"))});
    m_server = rows.Edit("label_server", tr("Server:"), "lineEdit_server", 200);
    m_server->setMaxLength(64);
    m_path = rows.MakeEdit("lineEdit_path", 200);
    m_path->setMaxLength(128);
    rows.Row("label_path", tr("Path:"), {m_path, rows.MakeLabel("label_pathTip", tr("(NFS:cat /etc/exports)"))});
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    auto& b = Bind(m_nas);
    b.Text(m_server, &R::server, tr("Server address is too long!"));
    b.Field(m_server, {}, {}, [this]() {
        return HasHan(m_server->text()) ? tr("Server url special characters exist!") : QString();
    });
    b.Text(m_path, &R::path, tr("Path is too long!"));
    b.Field(m_path, {}, {}, [this]() {
        return HasHan(m_path->text()) ? tr("Path special characters exist!") : QString();
    });

    m_poller = new CameraPoller(this);
    connect(this, &ParamForm::StopPoller, m_poller, &CameraPoller::Stop);
    QMetaObject::connectSlotsByName(this);
}

FormParamNas::~FormParamNas() = default;

void FormParamNas::Load()
{
    // The poller runs on until this read succeeds (which starts it again) or
    // the page is left: a refused Refresh leaves the capacities polled.
    Read(m_nas).Then([this]() {
        m_total->setText(QStringLiteral("0"));
        m_free->setText(QStringLiteral("0"));
        StartPolling();
    });
}

void FormParamNas::StartPolling()
{
    // The answer is applied only while the poller, a child of this form,
    // lives and runs.
    m_poller->Poll<ZVK_CFG_NAS_INFO>(kPollMs, [this](bool ok, const auto& record) {
        // A refused read is asked again at the next round.
        if (ok) {
            m_total->setText(QString::number(record.total));
            m_free->setText(QString::number(record.free));
        }
        return true;
    });
}

void FormParamNas::on_pushButton_save_clicked()
{
    // The exported path is absolute: a missing "/" is put in front of a
    // path the user typed (when neither text is refused anyway); the
    // camera's own path goes back as read.
    const QString path = m_path->text();
    if (IsChanged(m_path) && !HasHan(m_server->text()) && !HasHan(path)
        && !path.startsWith(QLatin1Char('/')))
        m_path->setText(QStringLiteral("/") + path);
    Save(m_nas, SaveTo::At({}).Tip(m_tip));
}
