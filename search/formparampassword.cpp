#include "formparampassword.h"

#include "fennick/factorystep.h"
#include "fennick/fennickapp.h"
#include "ui/formrows.h"
#include "ui/framelesswindow.h"
#include "ui/tiplabel.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cstring>

namespace {

// Copies text into a fixed field of width bytes when it fits with its
// terminating zero; false (field untouched) otherwise.
bool FitField(char* field, std::size_t width, const QByteArray& text)
{
    if (std::size_t(text.size()) >= width || text.contains('\0'))
        return false;
    std::memset(field, 0, width);
    std::memcpy(field, text.constData(), std::size_t(text.size()));
    return true;
}

}  // namespace

FormParamPassword::FormParamPassword(QWidget* parent, FennickApp* app)
    : QWidget(parent), m_app(app ? app : &theApp), m_host(parent), m_worker(m_app)
{
    // The worker's end arrives queued on the GUI thread.
    connect(&m_worker, &CBatchJob::finished, this, [this]() { runEnded(); });
    setObjectName(QStringLiteral("FormParamPassword"));
    setWindowTitle(QStringLiteral("Form"));
    resize(538, 397);
    FormRows rows = FormRows::Popup(this, 140);
    QWidget* widget = nullptr;
    FormRows fields = rows.Group("widget", &widget);
    lineEdit_password = fields.MakeEdit("lineEdit_password", 200);
    pushButton_vewPassword = fields.MakeButton("pushButton_vewPassword", tr("View"));
    fields.WideRow("label_password", tr("Password:"), {lineEdit_password, pushButton_vewPassword});
    label_password = widget->findChild<QLabel*>(QStringLiteral("label_password"));

    FormRows tipRows = fields.Group("widget_passwordTip", &widget_passwordTip);
    label_passwordTip = tipRows.MakeLabel("label_passwordTip");
    label_passwordTip->setMinimumSize(200, 30);
    label_passwordTip->setWordWrap(true);
    tipRows.WideRow("label_passwordTip_h", QString(), {label_passwordTip})
        ->setStretchFactor(label_passwordTip, 1);
    label_passwordTip_h =
        widget_passwordTip->findChild<QLabel*>(QStringLiteral("label_passwordTip_h"));
    label_passwordTip_h->setMinimumHeight(30);

    lineEdit_verifyPassword = fields.MakeEdit("lineEdit_verifyPassword", 200);
    pushButton_vewVerifyPassword = fields.MakeButton("pushButton_vewVerifyPassword", tr("View"));
    fields.WideRow("label_verifyPassword", tr("Enter one more time:"),
                   {lineEdit_verifyPassword, pushButton_vewVerifyPassword});
    label_verifyPassword = widget->findChild<QLabel*>(QStringLiteral("label_verifyPassword"));
    for (QLineEdit* e : {lineEdit_password, lineEdit_verifyPassword}) {
        e->setMaxLength(kFieldMaxLength);
        e->setEchoMode(QLineEdit::Password);
    }

    label_tipMessage = rows.MakeLabel("label_tipMessage");
    m_tip = new ::TipLabel(label_tipMessage, this);
    label_tipMessage->setMinimumWidth(100);
    label_tipMessage->setWordWrap(true);
    rows.column()->addWidget(label_tipMessage);
    rows.Stretch(20);
    pushButton_confirm = rows.MakeButton("pushButton_confirm", tr("Confirm"));
    pushButton_cancel = rows.MakeButton("pushButton_cancel", tr("Cancel"));
    rows.Row("label", QString(), {pushButton_confirm, pushButton_cancel});
    rows.Stretch(20);

    widget_passwordTip->hide();
    QMetaObject::connectSlotsByName(this);
}

FormParamPassword::~FormParamPassword()
{
    // Nothing of the worker reaches the pop-up any more; its run ends
    // between two cameras.
    disconnect(&m_worker, nullptr, this, nullptr);
    m_worker.stopAndWait();
}

void FormParamPassword::UpdateInfo(const QStringList& macs)
{
    m_macs = macs;
}

void FormParamPassword::tip(const QString& text, bool red)
{
    m_tip->Show(text, !red);
}

bool FormParamPassword::VerifyData()
{
    static const QRegularExpression policy(QStringLiteral(
        "^(?=.*[A-Za-z])(?=.*[0-9])(?=.*[((.~!@#$%^&*))])[a-zA-Z0-9(.~!@#$%^&*)]{9,16}$"));
    const QString password = lineEdit_password->text();
    if (!policy.match(password).hasMatch()) {
        tip(tr("Password length is 9-16 characters and must include letters,numbers and special "
               "characters (~! @ # $ % ^ & *)"),
            true);
        lineEdit_password->clear();
        lineEdit_verifyPassword->clear();
        return false;
    }
    if (lineEdit_verifyPassword->text() != password) {
        tip(tr("Password inconsistency!"), true);
        return false;
    }
    if (password == m_app->GetPsw()) {
        tip(tr("Same as old password!"), true);
        return false;
    }
    // The user name the cameras are written with must fit its field with
    // its terminating zero (the policy keeps the password far below its own).
    if (m_app->GetUser().toUtf8().size() >= int(sizeof(_ZVK_USER_INFO_S::name))) {
        tip(tr("The user name is too long!"), true);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The worker

bool CPasswordThread::StartThread(const QString& password, const QString& user,
                                  const QStringList& macs)
{
    if (isRunning())
        return false;
    m_password = password;
    m_user = user;
    return CBatchJob::StartThread(macs);
}

QVector<bool> CPasswordThread::Outcomes() const
{
    const fennick::WalkReport report = this->report();
    QVector<bool> changed;
    for (const QString& mac : macs())
        changed.append(report.written.contains(mac));
    return changed;
}

CBatchJob::Turn CPasswordThread::turn() const
{
    // A camera is written when it answered the change; one sent the change
    // without an answer gives no answer (it may hold the new password).
    return [a = app(), password = m_password, user = m_user](int, const QString& mac) {
        switch (Change(a, password, user, mac)) {
        case Outcome::Changed:
            return fennick::WalkTurn{true, ZVK_OK};
        case Outcome::NoAnswer:
            return fennick::WalkTurn{true, ZVK_ERR_NO_CONNECTION};
        case Outcome::NotChanged:
            break;
        }
        return fennick::WalkTurn{true, ZVK_ERR_GENERAL};
    };
}

QString CPasswordThread::busyName() const
{
    // The search tab's button text of the tool.
    return QCoreApplication::translate("FormTabSearch", "Batch Set Passwd");
}

CPasswordThread::Outcome CPasswordThread::Change(FennickApp* app, const QString& password,
                                                 const QString& userName, const QString& mac)
{
    const QSharedPointer<DeviceObject> camera = app->QueryObject(mac);
    // A change sent before whose answer never came is not sent again: the
    // camera's next login (running now) tells whether it took it (then it
    // is changed) or not (then a later Confirm sends it again).
    if (camera && camera->UnconfirmedPassword() == password) {
        app->OnFactoryStates(mac, StepNumber(FactoryStep::Configuration), int(ZVK_ERR_NO_CONNECTION), nullptr, 0);
        return Outcome::NoAnswer;
    }
    if (camera && camera->GetPassword() == password)
        return Outcome::Changed;
    if (!camera || !(camera->IsDeviceOpen() || camera->IsEasyPassword())) {
        app->OnFactoryStates(mac, StepNumber(FactoryStep::Configuration), FormParamPassword::kSkipped, nullptr, 0);
        return Outcome::NotChanged;
    }
    _ZVK_USER_CFG_S record;
    std::memset(&record, 0, sizeof record);
    _ZVK_USER_INFO_S& user = record.user[0];
    // The camera's own login: its user name and, as the old password, the
    // password it logs in with.
    const QString name = camera->GetUser().isEmpty() ? userName : camera->GetUser();
    if (!FitField(user.name, sizeof user.name, name.toUtf8())
        || !FitField(user.newpwd, sizeof user.newpwd, password.toUtf8())
        || !FitField(user.oldpwd, sizeof user.oldpwd, camera->GetPassword().toUtf8())) {
        app->OnFactoryStates(mac, StepNumber(FactoryStep::Configuration), FormParamPassword::kSkipped, nullptr, 0);
        return Outcome::NotChanged;
    }
    const ZVK_RESULT r = camera->SetParamConfirmed<ZVK_CFG_USER>(
        record, ZVK_RESULT(FormParamPassword::kPasswordChanged), 0, 0);
    if (fennick::IsNoAnswer(r)) {
        // No answer in time: the camera may have taken the new password.
        // Its next login tries it when the old one is refused.
        camera->SetPasswordUnconfirmed(password);
        return Outcome::NoAnswer;
    }
    if (r != ZVK_RESULT(FormParamPassword::kPasswordChanged))
        return Outcome::NotChanged;
    camera->SetPassword(password);
    return Outcome::Changed;
}

// ---------------------------------------------------------------------------
// The pop-up

void FormParamPassword::on_pushButton_confirm_clicked()
{
    // One run at a time: a Confirm while the cameras are being written is
    // refused.
    if (m_running)
        return;
    if (!VerifyData())
        return;
    QStringList macs;
    for (const QString& mac : m_macs) {
        if (!m_changed.contains(mac))
            macs.append(mac);
    }
    if (macs.isEmpty()) {
        // Every camera was changed by an earlier Confirm.
        closeHost();
        return;
    }
    if (!m_worker.StartThread(lineEdit_password->text(), m_app->GetUser(), macs))
        return;
    m_runMacs = macs;
    m_running = true;
}

void FormParamPassword::runEnded()
{
    if (!m_running)
        return;
    m_running = false;
    const QVector<bool> outcomes = m_worker.Outcomes();
    // Cameras a stopped run did not reach count as not changed.
    bool allChanged = outcomes.size() == m_runMacs.size();
    for (int i = 0; i < outcomes.size(); ++i) {
        if (outcomes.at(i)) {
            m_changed.insert(m_runMacs.at(i));
            slot_successTip();
        } else {
            allChanged = false;
            slot_failedTip();
        }
    }
    m_runMacs.clear();
    // A close that waited for the run's end says what was done and closes.
    if (m_closing.runEnded())
        return;
    if (allChanged)
        closeHost();
    else
        slot_failedTip();
}

void FormParamPassword::closeEvent(QCloseEvent* event)
{
    if (!m_closing.allowClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FormParamPassword::closeHost()
{
    close();
    if (qobject_cast<FramelessWindow*>(m_host))
        m_host->close();
}

void FormParamPassword::on_pushButton_cancel_clicked()
{
    widget_passwordTip->hide();
    closeHost();
}

void FormParamPassword::slot_successTip()
{
    tip(tr("Configuration success!"), false);
}

void FormParamPassword::slot_failedTip()
{
    tip(tr("Configuration failure!"), true);
}

void FormParamPassword::slot_defaultTip()
{
    m_tip->Clear();
}

void FormParamPassword::on_lineEdit_password_cursorPositionChanged(int, int)
{
    label_passwordTip->setStyleSheet(QStringLiteral("#label_passwordTip{color:rgb(0,170,255);}"));
    label_passwordTip->setText(tr("Password length is 9-16 characters and must include "
                                  "letters,numbers and special characters (~! @ # $ % ^ & *)"));
    widget_passwordTip->show();
}

void FormParamPassword::on_pushButton_vewPassword_pressed()
{
    lineEdit_password->setEchoMode(QLineEdit::Normal);
}

void FormParamPassword::on_pushButton_vewPassword_released()
{
    lineEdit_password->setEchoMode(QLineEdit::Password);
}

void FormParamPassword::on_pushButton_vewVerifyPassword_pressed()
{
    lineEdit_verifyPassword->setEchoMode(QLineEdit::Normal);
}

void FormParamPassword::on_pushButton_vewVerifyPassword_released()
{
    lineEdit_verifyPassword->setEchoMode(QLineEdit::Password);
}
