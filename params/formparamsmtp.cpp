#include "formparamsmtp.h"

#include "networkforms.h"

#include "forms/camerapoller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_SMTP>;

}  // namespace

FormParamSmtp::FormParamSmtp(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller), m_poller(new CameraPoller(this))
{
    setObjectName(QStringLiteral("FormParamSmtp"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_server = rows.Edit("label_serverAddr", tr("SMTP Server Address:"), "lineEdit_serverAddr", 200);
    m_port = networkforms::PortRow(rows, "label_serverPort", tr("SMTP Server Port:"),
                                   "lineEdit_serverPort", "label_serverPortTip");
    m_sender = rows.Edit("label_sendEmailAddr", tr("Sender E-mail Address:"),
                         "lineEdit_sendEmailAddr", 200);
    m_account = rows.Edit("label_account", tr("Account:"), "lineEdit_account", 200);
    m_password = rows.Edit("label_password", tr("Password:"), "lineEdit_password", 200);
    m_recipients = rows.MakeEdit("lineEdit_recEmailAddr", 200);
    QLabel* recipientsTip =
        rows.MakeLabel("label_recEmailAddrTip", tr("(Use \";\" To sperate each address)"));
    recipientsTip->setMinimumWidth(120);
    rows.Row("label_recEmailAddr", tr("Recipient E-mail Address:"), {m_recipients, recipientsTip});
    m_title = rows.Edit("label_title", tr("Title:"), "lineEdit_title", 200);
    m_ssl = rows.Check("label", QString(), "checkBox_enableSsl", tr("Enable SSL"));
    QPushButton* test = rows.MakeButton("pushButton_test", tr("Email Test"));
    m_tip = AddSaveRow(rows, true, {test}).tip;
    rows.Stretch();

    // In the order a save checks them: the port, then the texts.
    auto& b = Bind(m_smtp);
    b.Port(m_port, &R::port, tr("The server port in error!"));
    b.Text(m_server, &R::hub, tr("Server address is too long!"))
        .RefuseWhen(networkforms::CjkIn(m_server), tr("Server url special characters exist!"));
    b.Text(m_sender, &R::addr, tr("Sender address is too long!"))
        .RefuseWhen(networkforms::CjkIn(m_sender), tr("Sender addr special characters exist!"));
    b.Text(m_account, &R::user, tr("Account is too long!"))
        .RefuseWhen(networkforms::CjkIn(m_account), tr("Account special characters exist!"));
    networkforms::BindPassword(b, m_password, &R::psw, tr("Password is too long!"),
                               [this]() { return IsChanged(m_password); })
        .RefuseWhen(networkforms::CjkIn(m_password), tr("Password special characters exist!"));
    // The recipients are one text, stored as typed.
    b.Text(m_recipients, &R::recipient_addr, tr("Recipient address is too long!"))
        .RefuseWhen(networkforms::CjkIn(m_recipients),
                    tr("Recipient addr special characters exist!"));
    // Any characters; at most 31 bytes (the camera's own title goes back
    // as read while the edit shows it).
    b.Text(m_title, &R::title, tr("title is too long!"));
    b.Check(m_ssl, &R::enable_ssl);

    // A poll that ends without the test's result (its camera went away) is
    // a failure; a page change or a camera change ends the test's polling,
    // and the tip goes with it.
    connect(m_poller, &CameraPoller::Finished, this, [this]() {
        if (!m_testing)
            return;
        m_testing = false;
        m_tip->Show(tr("Smtp test failure!"), false);
    });
    connect(this, &ParamForm::StopPoller, this, [this]() {
        StopTest();
        m_tip->Clear();
    });
    QMetaObject::connectSlotsByName(this);
}

void FormParamSmtp::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite() || !ServicePortCheck::ReadOrSay(m_smtp.IsRead(), m_tip)
        || !Writes().FieldsOrSay(m_smtp, m_tip))
        return;
    // The record is built from the screen at the click; it goes out once
    // the port check passed.
    const auto save = Writes().Prepare(m_smtp, SaveTo::At({}).Tip(m_tip));
    if (!save)
        return;
    m_portCheck.AddTo(Job(), !Camera().isNull(), m_port, m_tip).Then([save]() { save.Send(); });
}

void FormParamSmtp::on_pushButton_test_clicked()
{
    // The test sends the settings stored on the cameras; the edits are
    // neither checked nor saved first.
    if (Jobs().IsWritePending() || !Writes().CheckedOrSay())
        return;
    FormJob job = Writes().Command(ZVK_CMD_SMTP_TEST);
    if (job.IsEnded()) {
        m_tip->Show(tr("Smtp test failure!"), false);
        return;
    }
    job.Done([this](Outcome outcome) {
        if (outcome == Outcome::Written)
            StartPolling();
        else
            m_tip->Show(tr("Smtp test failure!"), false);
    });
}

void FormParamSmtp::StartPolling()
{
    m_tip->Busy(tr("Smtp Testing..."));
    m_rounds = 0;
    m_testing = true;
    // A poll that runs goes on (it follows the camera it started on).
    if (m_poller->IsRunning())
        return;
    // A reply that carries no status is no result: the status starts as
    // "under way", and only the camera's explicit 0 is a success.
    m_poller->Poll<ZVK_CFG_SMTP_TEST>(m_pollMs, [this](bool ok, const auto& state) {
        return ShowTestState(ok, state.status);
    }, 0, [](auto& state) { state.status = kTestRunning; });
}

bool FormParamSmtp::ShowTestState(bool ok, uint32_t status)
{
    ++m_rounds;
    if (ok && status == 0) {
        m_testing = false;
        m_tip->Show(tr("Smtp test success!"), true);
        return false;
    }
    if (ok && status != kTestRunning && status != kTestIdle) {
        m_testing = false;
        m_tip->Show(tr("Smtp test failure!"), false);
        return false;
    }
    // No result yet, or a reply that could not be read: asked again, up to
    // the round limit, and the test is shown as under way meanwhile.
    if (m_rounds >= m_testRounds) {
        m_testing = false;
        m_tip->Show(tr("Smtp test failure!"), false);
        return false;
    }
    return true;
}

void FormParamSmtp::StopTest()
{
    m_testing = false;
    m_poller->Stop();
    m_rounds = 0;
}
