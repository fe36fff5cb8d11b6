#include "formparamrtmp.h"

#include "paramformhelpers.h"
#include "rtmpaddress.h"
#include "serviceforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_RTMP>;

// The typing limits of the parts.
constexpr int kServerChars = 32;
constexpr int kAppChars = 32;
constexpr int kStreamChars = 64;

// The sample stream key of the help text.
const char* const kSampleKey = "samplid-5678.7wwq-3p85-6tn2-wxyz";

// A part of an address as the camera takes it apart again: printable ASCII
// (the document is declared GBK, so nothing else survives the trip), no "/"
// (it separates the parts) and, in the server, no ":" (it separates the
// port).
bool GoodPart(const QString& text, bool server)
{
    if (serviceforms::HasCjk(text))
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || u == '/' || (server && u == ':'))
            return false;
    }
    return true;
}

// Shows a part of a stored address without cutting it (the camera's may be
// longer than what typing allows), in its neutral form; the part as read
// stays on the edit for the save.
void ShowPart(QLineEdit* edit, const std::string& text, int limit)
{
    const QString read = QString::fromStdString(text);
    fieldtext::ShowInEdit(edit, read);
    edit->setMaxLength(std::max(limit, edit->text().size()));
    edit->setCursorPosition(0);
}

// A part as a save writes it: the part as read while the edit still shows
// it, else what the edit holds.
std::string PartOf(const QLineEdit* edit)
{
    return fieldtext::FromEdit(edit).toStdString();
}

}  // namespace

FormParamRtmp::FormParamRtmp(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamRtmp"));
    FormRows rows = FormRows::Scrolling(this);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    m_streamType = rows.Combo("label_streamType", tr("Stream Type:"), "comboBox_streamType", 200);
    m_server = rows.Edit("label_server", tr("Server:"), "lineEdit_server", 200);
    m_port = rows.MakeEdit("lineEdit_port", 200);
    rows.Row("label_port", tr("Port:"), {m_port, rows.MakeLabel("label_portTip", QStringLiteral("(1-65535)"))});
    m_app = rows.Edit("label_appName", tr("App Name:"), "lineEdit_appName", 200);
    m_streamId = rows.Edit("label_streamID", tr("Stream ID:"), "lineEdit_streamID", 200);
    m_tip = AddSaveRow(rows).tip;

    auto* help = new QWidget(rows.parent());
    help->setObjectName(QStringLiteral("widget_inputTip"));
    auto* helpRow = new QHBoxLayout(help);
    helpRow->setContentsMargins(0, 0, 0, 0);
    const char* names[3] = {"label_inputTips", "label_inputTips2", "label_inputTips3"};
    for (int i = 0; i < 3; ++i) {
        m_inputTips[i] = new QLabel(help);
        m_inputTips[i]->setObjectName(QLatin1String(names[i]));
        helpRow->addWidget(m_inputTips[i]);
    }
    helpRow->addStretch();
    rows.column()->addWidget(help);
    rows.Stretch();

    // InitInputRange.
    serviceforms::InstallPortValidator(m_port);
    m_server->setMaxLength(kServerChars);
    m_app->setMaxLength(kAppChars);
    m_streamId->setMaxLength(kStreamChars);
    InitInputTips();

    auto& b = Bind(m_rtmp);
    b.Check(m_enable, &R::on);
    // The parts and the stream type are one field: the address of channel
    // 0 at the chosen stream type. The other addresses go back as read.
    b.Field(
        m_streamType, [this](const R& r) { ShowAddress(r); },
        [this](R& r) {
            // Parts the user did not touch leave the address as the camera
            // sent it (the defaults shown for a missing part are not sent).
            if (!IsChanged(m_server) && !IsChanged(m_port) && !IsChanged(m_app) &&
                !IsChanged(m_streamId) && !IsChanged(m_streamType))
                return;
            // Without a stream type there is no address a save would send.
            if (StreamType() < 1)
                return;
            const std::string address = rtmpaddress::BuildRtmpUrl(
                PartOf(m_server), m_port->text().toUShort(nullptr, 10), PartOf(m_app),
                PartOf(m_streamId));
            fieldtext::Put(r.url[0][StreamType()].url, QString::fromStdString(address));
        },
        [this]() { return AddressRefusal(); })
        .Writes([this](R& r) -> auto& { return r.url[0][std::max(StreamType(), 0)].url; })
        .Judges({m_server, m_port, m_app, m_streamId});
    // The parts are one field, the address (DECISIONS 18): each declares it.
    for (QWidget* part : std::initializer_list<QWidget*>{m_server, m_port, m_app, m_streamId})
        b.Field(part, {}, {}).Writes([this](R& r) -> auto& { return r.url[0][std::max(StreamType(), 0)].url; });
    QMetaObject::connectSlotsByName(this);
}

FormParamRtmp::~FormParamRtmp() = default;

void FormParamRtmp::InitInputTips()
{
    const QString link = QStringLiteral("<a style='color:#46A9FF;' href='%1'>%2</a>");
    const QString helpUrl = QStringLiteral("https://help.example.com/live-streaming");
    const QString dashboardUrl = QStringLiteral("https://studio.example.com/live");
    const QString ingest = QStringLiteral("rtmp://%1/%2/").arg(QLatin1String(kDefaultServer),
                                                              QLatin1String(kDefaultApp));
    // The worked example is in English only.
    QString text = QStringLiteral("<br><br><br>");
    text += QStringLiteral(
        "There is an example to forward your video stream to YouTube-Live, do the following "
        "steps:<br>");
    text += QStringLiteral("1. The premise is that you registered at YouTube to use the live service.<br>");
    text += QStringLiteral("2. Live streaming has to be activated in your YouTube account ") +
            link.arg(helpUrl, QStringLiteral("(Help)")) + QStringLiteral(".<br>");
    text += QStringLiteral("3. The URL to your live dashboard on YouTube is: ") +
            link.arg(dashboardUrl, dashboardUrl) + QStringLiteral("<br>");
    text += QStringLiteral("4. Find out your RTMP-URL and the unique streaming ID.<br>");
    text += ingest + QStringLiteral("[your_channel/ID] e.g. ") + ingest +
            QLatin1String(kSampleKey) + QStringLiteral("<br>");
    text += QStringLiteral("5. Enable and save<br>");
    text += QStringLiteral("Note: Please try to use H264/AAC encoding.<br>");

    const QString names = QStringLiteral("<br><br><br>") + QStringLiteral("1)") + tr("Server:") +
                          QStringLiteral("<br>2)") + tr("Port:") + QStringLiteral("<br>3)") +
                          tr("App Name:") + QStringLiteral("<br>4)") + tr("Stream ID:");
    const QString values = QStringLiteral("<br><br><br>") + QLatin1String(kDefaultServer) +
                           QStringLiteral("<br>The default is 1935<br>") +
                           QLatin1String(kDefaultApp) + QStringLiteral("<br>") +
                           QLatin1String(kSampleKey);
    const QString texts[3] = {text, names, values};
    for (int i = 0; i < 3; ++i) {
        QLabel* l = m_inputTips[i];
        l->setTextFormat(Qt::RichText);
        l->setText(texts[i]);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    }
    m_inputTips[0]->setOpenExternalLinks(true);
}

int FormParamRtmp::StreamType() const
{
    return CurrentValue(m_streamType);
}

void FormParamRtmp::ShowAddress(const R& r)
{
    // Stream types 1 to n - 1 of the camera's n streams, at most the
    // record's.
    const QSharedPointer<DeviceObject> camera = Camera();
    const int n = camera ? camera->GetSysInfo().streamnum : 0;
    const int last = std::min(n - 1, kMaxStreamType);
    QVector<Choice> types;
    for (int t = 1; t <= last; ++t)
        types.push_back({tr("Stream%1").arg(t), t});
    FillChoices(m_streamType, types);
    // A camera without a stream the request carries: the parts show its
    // address of stream type 0, which no save sends, and cannot be edited.
    for (QLineEdit* part : {m_server, m_port, m_app, m_streamId})
        part->setEnabled(last >= 1);
    // The first stream type that has a server is shown.
    for (int t = 1; t <= last; ++t) {
        std::string server, app, stream;
        int port = 0;
        rtmpaddress::ParseRtmpUrl(fieldtext::Get(r.url[0][t].url).toStdString(), server, port,
                                  app, stream);
        if (!server.empty()) {
            SelectValue(m_streamType, t);
            break;
        }
    }
    std::string server, app, stream;
    int port = 0;
    rtmpaddress::ParseRtmpUrl(fieldtext::Get(r.url[0][StreamType()].url).toStdString(), server,
                              port, app, stream);
    if (port == 0)
        port = kDefaultPort;
    if (server.empty())
        server = kDefaultServer;
    if (app.empty())
        app = kDefaultApp;
    ShowPart(m_server, server, kServerChars);
    m_port->setText(QString::number(port));
    ShowPart(m_app, app, kAppChars);
    ShowPart(m_streamId, stream, kStreamChars);
}

void FormParamRtmp::Load()
{
    Read(m_rtmp);
}

QString FormParamRtmp::AddressRefusal() const
{
    // The camera's own address goes back as read whatever it holds (a blank
    // in its stream id): only an address the user edited is checked.
    if (!IsChanged(m_server) && !IsChanged(m_port) && !IsChanged(m_app) &&
        !IsChanged(m_streamId) && !IsChanged(m_streamType))
        return QString();
    if (!GoodPart(m_server->text(), true))
        return tr("Server special characters exist!");
    if (!GoodPart(m_app->text(), false))
        return tr("The app name special characters exist!");
    if (!GoodPart(m_streamId->text(), false))
        return tr("The stream ID special characters exist!");
    if (m_port->text().isEmpty())
        return tr("Port in error!");
    const std::string address = rtmpaddress::BuildRtmpUrl(
        m_server->text().toStdString(), m_port->text().toUShort(nullptr, 10),
        m_app->text().toStdString(), m_streamId->text().toStdString());
    // An address that fills its whole field is one the camera's was cut
    // into on reading, which a save does not send: a typed one stays shorter.
    if (!fieldtext::Fits(QString::fromStdString(address), sizeof(m_rtmp->url[0][0].url) - 1))
        return tr("The push address is too long!");
    return QString();
}

void FormParamRtmp::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite() || !Writes().FieldsOrSay(m_rtmp, m_tip))
        return;
    if (!Camera()) {
        m_tip->Failure();
        return;
    }
    Save(m_rtmp, SaveTo::At({}).Tip(m_tip));
}
