#include "formparampassword.h"

#include "fennick/fennickapp.h"
#include "ui/framelesswindow.h"
#include "ui/tiplabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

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
    : QWidget(parent), m_app(app ? app : &theApp), m_host(parent)
{
    setObjectName(QStringLiteral("FormParamPassword"));
    setWindowTitle(QStringLiteral("Form"));
    resize(538, 397);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* grid = new QGridLayout(this);
    auto* widget = named(new QWidget(this), "widget");
    auto* inner = new QGridLayout(widget);
    inner->setContentsMargins(0, 0, 0, 0);

    label_password = new QLabel(tr("Password:"), widget);
    named(label_password, "label_password");
    label_password->setMinimumWidth(140);
    label_password->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit_password = new QLineEdit(widget);
    named(lineEdit_password, "lineEdit_password");
    pushButton_vewPassword = new QPushButton(tr("View"), widget);
    named(pushButton_vewPassword, "pushButton_vewPassword");
    inner->addWidget(label_password, 0, 0);
    inner->addWidget(lineEdit_password, 0, 1);
    inner->addWidget(pushButton_vewPassword, 0, 2);

    widget_passwordTip = named(new QWidget(widget), "widget_passwordTip");
    auto* tipRow = new QHBoxLayout(widget_passwordTip);
    tipRow->setContentsMargins(0, 0, 0, 0);
    label_passwordTip_h = new QLabel(widget_passwordTip);
    named(label_passwordTip_h, "label_passwordTip_h");
    label_passwordTip_h->setMinimumSize(140, 30);
    label_passwordTip = new QLabel(widget_passwordTip);
    named(label_passwordTip, "label_passwordTip");
    label_passwordTip->setMinimumSize(200, 30);
    label_passwordTip->setWordWrap(true);
    tipRow->addWidget(label_passwordTip_h);
    tipRow->addWidget(label_passwordTip, 1);
    inner->addWidget(widget_passwordTip, 1, 0, 1, 3);

    label_verifyPassword = new QLabel(tr("Enter one more time:"), widget);
    named(label_verifyPassword, "label_verifyPassword");
    label_verifyPassword->setMinimumWidth(140);
    label_verifyPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit_verifyPassword = new QLineEdit(widget);
    named(lineEdit_verifyPassword, "lineEdit_verifyPassword");
    pushButton_vewVerifyPassword = new QPushButton(tr("View"), widget);
    named(pushButton_vewVerifyPassword, "pushButton_vewVerifyPassword");
    inner->addWidget(label_verifyPassword, 2, 0);
    inner->addWidget(lineEdit_verifyPassword, 2, 1);
    inner->addWidget(pushButton_vewVerifyPassword, 2, 2);
    for (QLineEdit* e : {lineEdit_password, lineEdit_verifyPassword}) {
        e->setMinimumWidth(200);
        e->setMaxLength(kFieldMaxLength);
        e->setEchoMode(QLineEdit::Password);
    }
    grid->addWidget(widget, 1, 0, 1, 3);

    label_tipMessage = new QLabel(this);
    named(label_tipMessage, "label_tipMessage");
    m_tip = new ::TipLabel(label_tipMessage, this);
    label_tipMessage->setMinimumWidth(100);
    label_tipMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_tipMessage->setWordWrap(true);
    grid->addWidget(label_tipMessage, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* indent = new QLabel(this);
    named(indent, "label");
    indent->setMinimumWidth(140);
    pushButton_confirm = new QPushButton(tr("Confirm"), this);
    named(pushButton_confirm, "pushButton_confirm");
    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    named(pushButton_cancel, "pushButton_cancel");
    buttons->addWidget(indent);
    buttons->addWidget(pushButton_confirm);
    buttons->addWidget(pushButton_cancel);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);

    widget_passwordTip->hide();
    QMetaObject::connectSlotsByName(this);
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

bool FormParamPassword::change(const QString& mac, const QString& password)
{
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(mac);
    // A change sent before whose answer never came is not sent again: the
    // camera's next login (running now) tells whether it took it (then it
    // is changed) or not (then a later Confirm sends it again).
    if (camera && camera->UnconfirmedPassword() == password) {
        m_app->OnFactoryStates(mac, 5, int(ZVK_ERR_NO_CONNECTION), nullptr, 0);
        return false;
    }
    if (camera && camera->GetPassword() == password)
        return true;
    if (!camera || !(camera->IsDeviceOpen() || camera->IsEasyPassword())) {
        m_app->OnFactoryStates(mac, 5, kSkipped, nullptr, 0);
        return false;
    }
    _ZVK_USER_CFG_S record;
    std::memset(&record, 0, sizeof record);
    _ZVK_USER_INFO_S& user = record.user[0];
    // The camera's own login: its user name and, as the old password, the
    // password it logs in with.
    const QString name = camera->GetUser().isEmpty() ? m_app->GetUser() : camera->GetUser();
    if (!FitField(user.name, sizeof user.name, name.toUtf8())
        || !FitField(user.newpwd, sizeof user.newpwd, password.toUtf8())
        || !FitField(user.oldpwd, sizeof user.oldpwd, camera->GetPassword().toUtf8())) {
        m_app->OnFactoryStates(mac, 5, kSkipped, nullptr, 0);
        return false;
    }
    const ZVK_RESULT r =
        camera->SetParamConfirmed<ZVK_CFG_USER>(record, ZVK_RESULT(kPasswordChanged), 0, 0);
    if (r == ZVK_ERR_NO_CONNECTION || r == ZVK_ERR_TRANSPORT_TIMEOUT) {
        // No answer in time: the camera may have taken the new password.
        // Its next login tries it when the old one is refused.
        camera->SetPasswordUnconfirmed(password);
        return false;
    }
    if (r != ZVK_RESULT(kPasswordChanged))
        return false;
    camera->SetPassword(password);
    return true;
}

void FormParamPassword::on_pushButton_confirm_clicked()
{
    if (!VerifyData())
        return;
    const QString password = lineEdit_password->text();
    bool allChanged = true;
    for (const QString& mac : m_macs) {
        if (m_changed.contains(mac))
            continue;
        if (change(mac, password)) {
            m_changed.insert(mac);
            slot_successTip();
        } else {
            allChanged = false;
            slot_failedTip();
        }
    }
    if (allChanged)
        closeHost();
    else
        slot_failedTip();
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
