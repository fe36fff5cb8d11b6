#include "formparamftp.h"

#include "paramformhelpers.h"

#include "forms/camerapoller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

using R = FormParamFtp::R;

// Chinese characters (U+4E00 to U+9FA5), which the camera's FTP client does
// not take in these fields.
bool HasHan(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fa5}]"));
    return han.match(text).hasMatch();
}

}  // namespace

FormParamFtp::FormParamFtp(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamFtp"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_url = rows.Edit("label_serverUrl", tr("Server URL:"), "lineEdit_serverUrl", 200);
    m_path = rows.MakeEdit("lineEdit_serverPath", 200);
    rows.Row("label_serverPath", tr("Path:"),
             {m_path, rows.MakeLabel("label_pathTip", tr("(Support $DATE, $IP and $TITLE wildcards)"))});
    m_port = rows.Edit("label_serverPort", tr("Port:"), "lineEdit_serverPort", 200);
    m_port->setMaxLength(5);
    m_port->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(
            "[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]")),
        m_port));
    m_user = rows.Edit("label_account", tr("Account:"), "lineEdit_account", 200);
    m_password = rows.Edit("label_password", tr("Password:"), "lineEdit_password", 200);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("(unchanged)"));
    QPushButton* test = rows.MakeButton("pushButton_test", tr("FTP Test"));
    m_tip = AddSaveRow(rows, true, {test}).tip;
    rows.Stretch();

    // Bound in the order of the checks.
    auto& b = Bind(m_ftp);
    b.Field(
        m_port, [this](const R& r) { m_port->setText(QString::number(r.port)); },
        [this](R& r) { r.port = uint16_t(m_port->text().toUInt()); },
        [this]() {
            if (!m_port->text().isEmpty())
                return QString();
            m_port->setText(QString::number(m_ftp.AsRead().port));
            return tr("The server port in error!");
        })
        .Writes(&R::port);
    auto text = [&b](QLineEdit* edit, auto field, const QString& han, const QString& tooLong) {
        b.Text(edit, field, tooLong);
        if (!han.isEmpty())
            b.Field(edit, {}, {}, [edit, han]() { return HasHan(edit->text()) ? han : QString(); });
    };
    text(m_url, &R::url, tr("Server url special characters exist!"), tr("Server url is too long!"));
    text(m_user, &R::user, tr("Account special characters exist!"), tr("Account is too long!"));
    b.Field(
        m_password, [this](const R&) { m_password->clear(); },
        [this](R& r) {
            if (IsChanged(m_password))
                fieldtext::Put(r.psw, m_password->text());
        },
        [this]() {
            if (!IsChanged(m_password))
                return QString();
            if (HasHan(m_password->text()))
                return tr("Password special characters exist!");
            // Never cut a password: one that does not fit is refused.
            return fieldtext::Fits(m_password->text(), sizeof(R::psw)) ? QString()
                                                                         : tr("Password is too long!");
        })
        .Writes(&R::psw);
    // Each checked camera keeps its own password unless one is typed.
    b.Secret(m_password, &R::psw, [this]() { return IsChanged(m_password); });
    text(m_path, &R::path, QString(), tr("Path is too long!"));

    m_poller = new CameraPoller(this);
    // A poll that ends without the test's result (its camera went away) is
    // a failure; leaving the page ends the test and empties the tip.
    connect(m_poller, &CameraPoller::Finished, this, [this]() {
        if (!m_testing)
            return;
        m_testing = false;
        m_tip->Show(tr("Ftp test failure!"), false);
    });
    connect(this, &ParamForm::StopPoller, this, [this]() {
        StopTest();
        m_tip->Clear();
    });
    QMetaObject::connectSlotsByName(this);
}

FormParamFtp::~FormParamFtp() = default;

void FormParamFtp::Load()
{
    Read(m_ftp);
}

void FormParamFtp::on_pushButton_save_clicked()
{
    Save(m_ftp, SaveTo::At({}).Tip(m_tip));
}

void FormParamFtp::on_pushButton_test_clicked()
{
    if (Jobs().IsWritePending() || !Writes().CheckedOrSay())
        return;
    Writes().Command(ZVK_CMD_FTP_TEST).Done([this](Outcome o) {
        if (o != Outcome::Written) {
            m_tip->Show(tr("Ftp test failure!"), false);
            return;
        }
        m_tip->Busy(tr("FTP Testing..."));
        m_testRounds = 0;
        m_testing = true;
        if (!m_poller->IsRunning())
            StartPolling();
    });
}

void FormParamFtp::StartPolling()
{
    // The answer is applied only while the poller, a child of this form,
    // lives and runs.
    // A reply that carries no status is no result: the status starts as
    // "under way", and only the camera's explicit 0 is a success.
    m_poller->Poll<ZVK_CFG_FTP_TEST>(kPollMs, [this](bool ok, const auto& record) {
        return OnStatus(ok, record.status);
    }, kPollMs, [](auto& record) { record.status = kUnderWay; });
}

bool FormParamFtp::OnStatus(bool ok, uint32_t status)
{
    ++m_testRounds;
    if (ok && status == 0) {
        m_testing = false;
        m_tip->Show(tr("Ftp test success!"), true);
        return false;
    }
    if (ok && status != kUnderWay && status != kIdle) {
        m_testing = false;
        m_tip->Show(tr("Ftp test failure!"), false);
        return false;
    }
    if (m_testRounds >= kTestRounds) {
        m_testing = false;
        m_tip->Show(tr("Ftp test failure!"), false);
        return false;
    }
    return true;   // no result yet, or a refused read: ask again
}

void FormParamFtp::StopTest()
{
    m_testing = false;
    m_poller->Stop();
    m_testRounds = 0;
}
