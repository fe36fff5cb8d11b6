#include "formparamrtsp.h"

#include "paramformhelpers.h"
#include "serviceforms.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegExpValidator>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_RTSP>;

// A decimal 16-bit number, 0 when the text is none.
uint16_t Port16(const QString& text)
{
    return text.toUShort(nullptr, 10);
}

}  // namespace

FormParamRtsp::FormParamRtsp(QWidget* parent, FennickApp* controller)
    : StreamServiceForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamRtsp"));
    FormRows rows = FormRows::Scrolling(this, 200);
    m_authorized =
        rows.Check("label", QString(), "checkBox_authorized", tr("Identity Authentication"));
    m_port = rows.MakeEdit("lineEdit_port", 200);
    rows.Row("label_port", tr("RTSP Port:"), {m_port, rows.MakeLabel("label_portTip", QStringLiteral("(1-65535)"))});
    m_rtspsPort = rows.MakeEdit("lineEdit_rtsps_port", 200);
    rows.Row("label_rtsps_port", tr("RTSPS Port:"),
             {m_rtspsPort, rows.MakeLabel("label_rtspsPortTip", QStringLiteral("(1-65535)"))});
    const char* flagNames[3] = {"lineEdit_videoFlag", "lineEdit_audioFlag", "lineEdit_audioBackFlag"};
    const char* flagLabels[3] = {"label_videoFlag", "label_audioFlag", "label_audioBackFlag"};
    const char* flagTips[3] = {"label_videoFlagTip", "label_audioFlagTip", "label_audioBackFlagTip"};
    const QString flagTexts[3] = {tr("Video Control Identifier:"), tr("Audio Control Identifier:"),
                                  tr("Talkback Control indentifier:")};
    for (int i = 0; i < 3; ++i) {
        m_flags[i] = rows.MakeEdit(flagNames[i], 200);
        rows.Row(flagLabels[i], flagTexts[i],
                 {m_flags[i], rows.MakeLabel(flagTips[i], tr("(Empty string represents default value)"))});
    }
    m_mtu = rows.MakeEdit("lineEdit_mtu", 200);
    rows.Row("label_mtu", tr("MTU:"), {m_mtu});
    SaveRow save = AddSaveRow(rows);
    m_tip = save.tip;
    save.label->setWordWrap(true);

    // The addresses: the numbered names on the left, the addresses on the
    // right, both plain text that the mouse can select and copy.
    auto* pathTips = new QWidget(rows.parent());
    pathTips->setObjectName(QStringLiteral("widget_pathTips"));
    auto* tipRow = new QHBoxLayout(pathTips);
    tipRow->setContentsMargins(0, 0, 0, 0);
    m_tipsLeft = new QLabel(pathTips);
    m_tipsLeft->setObjectName(QStringLiteral("label_left_pathTips"));
    m_tipsRight = new QLabel(pathTips);
    m_tipsRight->setObjectName(QStringLiteral("label_right_pathTips"));
    for (QLabel* l : {m_tipsLeft, m_tipsRight}) {
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        tipRow->addWidget(l);
    }
    tipRow->addStretch();
    rows.column()->addWidget(pathTips);
    rows.Stretch();

    // InitInputRange: ports and the MTU 1 to 65535 as typed; the RTSPS port
    // takes anything of 5 characters (what does not convert is saved as 0);
    // the identifiers letters and digits (a save refuses one longer than
    // its field's 31 bytes; a camera's longer text is shown whole).
    serviceforms::InstallPortValidator(m_port);
    serviceforms::InstallPortValidator(m_mtu);
    m_rtspsPort->setMaxLength(5);
    auto* identifier = new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9]+$")), this);
    for (QLineEdit* e : m_flags)
        e->setValidator(identifier);
    InitPathTips(QLatin1String(kDefaultAddress), kDefaultRtsp, kDefaultRtsps, kDefaultHttp);

    auto& b = Bind(m_rtsp);
    b.Check(m_authorized, &R::authorized);
    b.Port(m_port, &R::port, tr("The port in error!"));
    b.Field(
        m_rtspsPort, [this](const R& r) { m_rtspsPort->setText(QString::number(r.rtspsport)); },
        [this](R& r) { r.rtspsport = Port16(m_rtspsPort->text()); })
        .Writes(&R::rtspsport);
    const QString tooLong = tr("The control identifier is too long!");
    b.Text(m_flags[0], &R::videoflag, tooLong);
    b.Text(m_flags[1], &R::audioflag, tooLong);
    b.Text(m_flags[2], &R::audiobackflag, tooLong);
    // Typed like a port: 1 to 65535, an emptied field gets the camera's
    // value back (the last read or save).
    b.Port(m_mtu, &R::mtu, tr("The mtu in error!"));
    QMetaObject::connectSlotsByName(this);
}

FormParamRtsp::~FormParamRtsp() = default;

void FormParamRtsp::Load()
{
    Read(m_rtsp).Read(m_net).Then([this]() { RefreshTips(); });
}

QString FormParamRtsp::CameraAddress() const
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return QString();
    _ZVK_EVENT_DEVICE_INFO_EX info;
    std::memset(&info, 0, sizeof info);
    camera->GetSearchInfo(&info);
    return QString::fromLatin1(info.DeviceIp, int(strnlen(info.DeviceIp, sizeof info.DeviceIp)));
}

void FormParamRtsp::RefreshTips()
{
    InitPathTips(CameraAddress(), m_rtsp->port, m_rtsp->rtspsport ? m_rtsp->rtspsport : kDefaultRtsps,
                 m_net->http);
}

void FormParamRtsp::InitPathTips(const QString& address, int rtsp, int rtsps, int http)
{
    // The address comes from the camera's discovery reply: only a checked
    // dotted IPv4 address goes into the text.
    const bool good = serviceforms::IsDottedIPv4(address);
    const QString names[6] = {tr("RTSP main stream path:"),         tr("RTSP sub stream path:"),
                              tr("RTSPS main stream path:"),        tr("RTSPS sub stream path:"),
                              tr("CGI main stream snapshot path:"), tr("CGI sub stream snapshot path:")};
    const char* paths[6] = {"rtsp://%1:%2/media/live/1/1",
                            "rtsp://%1:%2/media/live/1/2",
                            "rtsps://%1:%2/media/live/1/1",
                            "rtsps://%1:%2/media/live/1/2",
                            "http://%1:%2/cgi/special.cgi?act=snapshot&stream=0",
                            "http://%1:%2/cgi/special.cgi?act=snapshot&stream=1"};
    const int ports[6] = {rtsp, rtsp, rtsps, rtsps, http, http};
    QStringList left;
    QStringList right;
    for (int i = 0; i < 6; ++i) {
        left << QStringLiteral("%1.").arg(i + 1) + names[i];
        right << (good ? QString::fromLatin1(paths[i]).arg(address).arg(ports[i]) : QString());
    }
    const QString head = QStringLiteral("\n\n\n");
    m_tipsLeft->setText(head + left.join(QLatin1Char('\n')));
    m_tipsRight->setText(head + right.join(QLatin1Char('\n')));
}

void FormParamRtsp::on_pushButton_save_clicked()
{
    // The write goes to the camera in focus alone; the check-box count
    // only gates it.
    SaveAfterPortCheck(
        m_rtsp, m_portCheck, m_port, SaveTo::At({}).Focus().Tip(m_tip),
        [this]() { return Writes().CheckedOrSay(); },
        [this](FormJob job) {
            job.Done([this](Outcome outcome) {
                if (outcome == Outcome::Written)
                    RefreshTips();
            });
        });
}
