#include "formparamport.h"

#include "ntpsettings.h"
#include "paramformhelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_NET>;

// The camera did not answer the write at all (it may have moved its web
// service before answering); anything else not 0 is the camera's refusal.
bool NoAnswer(ZVK_RESULT result)
{
    return result == ZVK_ERR_TRANSPORT || result == ZVK_ERR_TRANSPORT_TIMEOUT ||
           result == ZVK_ERR_NO_CONNECTION;
}

}  // namespace

FormParamPort::FormParamPort(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPort"));
    FormRows rows = FormRows::Scrolling(this);
    auto portRow = [&rows](const char* labelName, const QString& label, const char* name,
                           const char* hintName) {
        QLineEdit* edit = rows.MakeEdit(name, 200);
        rows.Row(labelName, label, {edit, rows.MakeLabel(hintName, QStringLiteral("(1-65535)"))});
        return edit;
    };
    m_http = portRow("label_httpPort", tr("Http Port:"), "lineEdit_httpPort", "label_httpPortTip");
    m_listen = portRow("label_listenPort", tr("Listen Port:"), "lineEdit_listenPort",
                       "label_listenPortTip");
    m_update = portRow("label_updatePort", tr("Update Port:"), "lineEdit_updatePort",
                       "label_updatePortTip");
    m_https = portRow("label_httpsPort", tr("Https Port:"), "lineEdit_httpsPort",
                      "label_httpsPortTip");
    m_ttl = rows.Edit("label_multicastTtl", tr("Multicast ttl:"), "lineEdit_multicastTtl", 200);
    const SaveRow saveRow = AddSaveRow(rows);
    m_save = saveRow.save;
    m_refresh = saveRow.refresh;
    m_tip = saveRow.tip;
    rows.Stretch();

    // 1 to 65535 without leading zeros.
    for (QLineEdit* edit : {m_http, m_listen, m_update, m_https}) {
        edit->setValidator(new QRegExpValidator(
            QRegExp(QString::fromLatin1(ntpsettings::kPortPattern)), edit));
        edit->setMaxLength(5);
    }

    auto& b = Bind(m_net);
    // An emptied field gets the value last read back.
    b.Port(m_http, &R::http, tr("The http port in error!"));
    b.Port(m_listen, &R::listen, tr("The listen port in error!"));
    b.Port(m_update, &R::update, tr("The update port in error!"));
    b.Port(m_https, &R::https, tr("The https port in error!"));
    // An IP time-to-live: 1 to 255 as typed. The camera's record holds 16
    // bits: a value it keeps beyond 255 is shown and, unless edited, goes
    // back as read.
    fieldbinding::InstallNumberValidator(m_ttl, 1, 65535);
    b.Field(
        m_ttl, [this](const R& r) { m_ttl->setText(QString::number(r.multicast_ttl)); },
        [this](R& r) {
            if (IsChanged(m_ttl))
                r.multicast_ttl = uint16_t(m_ttl->text().toUInt(nullptr, 10));
        },
        [this]() {
            const QString why = tr("The multicast ttl in error!");
            if (m_ttl->text().isEmpty()) {
                m_ttl->setText(QString::number(m_read.multicast_ttl));
                return why;
            }
            if (!IsChanged(m_ttl))
                return QString();
            bool ok = false;
            const uint v = m_ttl->text().toUInt(&ok, 10);
            return ok && v >= 1 && v <= 255 ? QString() : why;
        })
        .Writes(&R::multicast_ttl);

    QMetaObject::connectSlotsByName(this);
}

void FormParamPort::UpdateMac(const QString& mac)
{
    // A save of the camera before, or its move, goes on without the page.
    if (mac != Mac())
        LetGo();
    ParamForm::UpdateMac(mac);
}

void FormParamPort::Leave()
{
    ParamForm::Leave();
    LetGo();
}

void FormParamPort::LetGo()
{
    if (m_watch)
        m_watch->disconnect(this);
    m_watch.clear();
    SetButtons(true);
}

void FormParamPort::Load()
{
    Read(m_net).Then([this]() { m_read = *m_net; });
}

QVector<int> FormParamPort::OwnPorts() const
{
    return {m_http->text().toInt(), m_listen->text().toInt(), m_update->text().toInt(),
            m_https->text().toInt()};
}

QVector<int> FormParamPort::EditedPorts() const
{
    // The ports the user edited; one the camera keeps goes back as read,
    // whatever else uses it (0: no port, in no one's way).
    const QLineEdit* edits[] = {m_http, m_listen, m_update, m_https};
    QVector<int> out;
    for (const QLineEdit* e : edits)
        out << (IsChanged(e) ? e->text().toInt() : 0);
    return out;
}

bool FormParamPort::RepeatsAnEdit() const
{
    // Two ports alike, one of them edited: the camera's own ports as read
    // refuse nothing among themselves.
    const QVector<int> all = OwnPorts();
    const QVector<int> edited = EditedPorts();
    for (int i = 0; i < all.size(); ++i) {
        for (int j = i + 1; j < all.size(); ++j) {
            if (all[i] != 0 && all[i] == all[j] && (edited[i] != 0 || edited[j] != 0))
                return true;
        }
    }
    return false;
}

void FormParamPort::on_pushButton_save_clicked()
{
    if (IsWaitingForCamera() || Writes().QueuedBehindWrite()
        || !ServicePortCheck::ReadOrSay(m_net.IsRead(), m_tip) || !Writes().FieldsOrSay(m_net, m_tip))
        return;
    // The four ports pairwise different: a rule over the record's fields.
    if (RepeatsAnEdit()) {
        m_tip->Show(tr("The port parameters cannot be the same!"), false);
        return;
    }
    // What goes out, and whether the camera moves, is taken from the screen
    // at the click. The camera's other ports are read on its lane,
    // compared here, and only then is the record written.
    const int oldHttp = m_read.http;
    const int newHttp = m_http->text().toInt();
    const bool httpsChanged = m_https->text().toInt() != m_read.https;
    const bool moving = newHttp != oldHttp || httpsChanged;
    auto result = std::make_shared<ZVK_RESULT>(ZVK_ERR_GENERAL);
    SaveTo to = SaveTo::At({}).Focus().Result(result);
    if (!moving)
        to.Tip(m_tip);
    // The camera's answer moves its object whatever became of the page
    // meanwhile (the user may have left it, chosen another camera or closed
    // the tab): the follow-up holds no page.
    auto watch = std::make_shared<QPointer<cameramove::MoveWatch>>();
    if (newHttp != oldHttp) {
        FennickApp* app = &App();
        const QString mac = Mac();
        const int timeoutMs = m_moveTimeoutMs;
        to.After([app, mac, oldHttp, newHttp, timeoutMs, watch](ZVK_RESULT r) {
            // A refusal moves nothing. A camera that answered on its new
            // HTTP port, or went there before it could answer, is made
            // again there; one that never answered and does not log in
            // there is looked for at its old port again.
            if (r != ZVK_OK && !NoAnswer(r))
                return;
            *watch = cameramove::Follow(*app, mac, {QString(), newHttp}, r == ZVK_OK,
                                        {QString(), oldHttp}, timeoutMs);
        });
    }
    const auto save = Writes().Prepare(m_net, to);
    if (!save)
        return;
    m_portCheck
        .AddTo(Job(), !Camera().isNull(), m_tip, [this]() { return EditedPorts(); },
               [this]() { m_tip->Show(tr("Port in use!"), false); })
        .Then([this, save, result, oldHttp, newHttp, httpsChanged, watch]() {
            FormJob job = save.Send();
            if (job.IsEnded())
                return;
            if (newHttp != oldHttp || httpsChanged)
                m_tip->Show(tr("Server is restarting..."), true);
            SetButtons(false);
            job.Done([this, result, oldHttp, newHttp, httpsChanged, watch](Outcome outcome) {
                SetButtons(true);
                if (outcome == Outcome::Refused)
                    return;
                Saved(*result, oldHttp, newHttp, httpsChanged, *watch);
            });
        });
}

void FormParamPort::Saved(ZVK_RESULT result, int oldHttp, int newHttp, bool httpsChanged,
                          cameramove::MoveWatch* watch)
{
    const bool refused = result != ZVK_OK && !NoAnswer(result);
    if (newHttp != oldHttp && !refused && watch) {
        // The camera's object is made again for its new port (the save's
        // follow-up); the page reads again once it has logged in there.
        m_watch = watch;
        connect(watch, &cameramove::MoveWatch::Back, this, &FormParamPort::CameraBack);
        connect(watch, &cameramove::MoveWatch::Lost, this, &FormParamPort::CameraLost);
        m_tip->Show(tr("Server is restarting..."), true);
        SetButtons(false);
        return;
    }
    if (newHttp != oldHttp || httpsChanged) {
        // The HTTPS service restarts: no answer is no refusal.
        if (refused)
            m_tip->Failure();
        else
            m_tip->Success();
    }
    // A save the camera did not take keeps the user's edits for the next
    // one: the page reads again only after a write it took (or, on the
    // HTTPS port's restart, did not refuse).
    if (result == ZVK_OK || ((newHttp != oldHttp || httpsChanged) && !refused))
        ScheduleRead();
}

void FormParamPort::CameraBack()
{
    m_watch.clear();
    SetButtons(true);
    m_tip->Success();
    ScheduleRead();
}

void FormParamPort::CameraLost()
{
    m_watch.clear();
    SetButtons(true);
    // A camera that never answered the write most likely never took it: the
    // move's follow-up looks for it at its old port again.
    m_tip->Show(tr("The camera did not come back on its new port!"), false);
}

void FormParamPort::SetButtons(bool on)
{
    m_save->setEnabled(on);
    m_refresh->setEnabled(on);
}
