/*
 * Runs a page's live camera picture: it builds the preview area, chooses stream and decoder, and
 * creates and deletes the video widget. Open does the main work, from registry lookup through
 * stream address to a started widget. Both check boxes reach it through Reopen, after first
 * storing their choice in m_stream or m_hardware. Open reuses a widget that exists, while Close
 * deletes it, so the next Open goes through Prepare to make a new one. m_mac and m_channel outlive
 * a Close.
 */
#include "mediapreview.h"

#include "paramform.h"

#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "ui/quihelper.h"
#include "video/ffmpegwidget.h"
#include "video/rtspurlconfig.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace {

// One starter serves every preview. As a function-local static it is built on first use, so it
// needs no initialisation order between source files.
MediaPreview::Starter& StarterSlot()
{
    static MediaPreview::Starter starter;
    return starter;
}

// The discovery record's address: the text up to its first zero byte,
// within its 16 bytes.
QString CameraHost(const _ZVK_EVENT_DEVICE_INFO_EX& record)
{
    const char* text = reinterpret_cast<const char*>(record.DeviceIp);
    const std::size_t room = sizeof record.DeviceIp;
    const void* end = std::memchr(text, 0, room);
    const int length = end ? int(static_cast<const char*>(end) - text) : int(room);
    return QString::fromLatin1(text, length);
}

}  // namespace

// Setting an empty function brings back the default, because Open tests the slot before calling
// it.
void MediaPreview::SetStarter(Starter starter) { StarterSlot() = std::move(starter); }

MediaPreview::MediaPreview(CameraForm* form, const Style& style, FennickApp* controller)
    : QObject(form), m_form(form), m_app(controller ? controller : &theApp), m_style(style),
      m_stream(style.stream)
{
    m_panel = new QWidget(form);
    m_panel->setObjectName(QStringLiteral("widget_preview"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_area = new QWidget(m_panel);
    m_area->setObjectName(QStringLiteral("widget_video"));
    m_area->setMinimumSize(style.minimumSize);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new QGridLayout(m_area);
    m_layout->setObjectName(QStringLiteral("gridLayout_video"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_area, 1);
    // The cast gives null for a form that is no ParamForm; then nothing is connected here and the
    // owner has to call Close itself.
    if (auto* page = qobject_cast<ParamForm*>(form))
        connect(page, &ParamForm::CloseVideo, this, &MediaPreview::Close);
}

MediaPreview::~MediaPreview()
{
    // Going with its page: the page is being destroyed, so nothing of it
    // hears the close (its slots would run on a half-destroyed object).
    blockSignals(true);   // not a form's control: the preview itself
    Close();
}

void MediaPreview::AddChoiceBoxes()
{
    // A second call must not add another row or connect the boxes twice.
    if (m_mainStream)
        return;
    auto* row = new QHBoxLayout();
    m_mainStream = new QCheckBox(tr("MainStream"), m_panel);
    m_mainStream->setObjectName(QStringLiteral("checkBox_mainStream"));
    m_hwDecode = new QCheckBox(tr("HW Decode"), m_panel);
    m_hwDecode->setObjectName(QStringLiteral("checkBox_hwDecode"));
    row->addWidget(m_mainStream);
    row->addWidget(m_hwDecode);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(m_panel->layout())->addLayout(row);
    connect(m_mainStream, &QCheckBox::stateChanged, this, &MediaPreview::OnMainStream);
    connect(m_hwDecode, &QCheckBox::stateChanged, this, &MediaPreview::OnHwDecode);
}

// Each box that was checked triggers its own reopening. With both checked, the first opens stream
// 2 still with the hardware choice, and the second opens it again in software.
void MediaPreview::ResetChoices()
{
    if (m_mainStream)
        m_mainStream->setChecked(false);
    if (m_hwDecode)
        m_hwDecode->setChecked(false);
}

void MediaPreview::OnMainStream(int state)
{
    m_stream = state == Qt::Unchecked ? 2 : 1;
    Reopen();
}

void MediaPreview::OnHwDecode(int state)
{
    m_hardware = state != Qt::Unchecked;
    Reopen();
}

FFmpegWidget* MediaPreview::widget() const { return static_cast<FFmpegWidget*>(m_widget.data()); }

FFmpegWidget* MediaPreview::Prepare()
{
    if (m_widget)
        return widget();
    auto* widget = new FFmpegWidget(m_area);
    widget->setObjectName(QStringLiteral("ffmpegWidget_preview"));
    widget->setDBClickFullWndFlag(m_style.doubleClickFullWindow);
    if (m_style.screenRatio)
        widget->setScreenRatio(QUIHelper::getScreenRatio(true));
    m_layout->addWidget(widget, 0, 0);
    m_widget = widget;
    return widget;
}

bool MediaPreview::Open(const QString& mac, int channel, int stream)
{
    // Login-time data of the camera object: no exchange with the camera.
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(mac);
    // Returns before any state has changed, so a preview that is already open stays as it was.
    if (!camera || !camera->IsDeviceOpen())
        return false;
    // Only a change of camera deletes the widget here; opening the same camera again keeps it, and
    // Closing is not emitted.
    if (m_open && mac != m_mac)
        Close();
    _ZVK_EVENT_DEVICE_INFO_EX record;
    // Zeroed first, so that a record left unfilled gives an empty host instead of stray bytes.
    std::memset(&record, 0, sizeof record);
    camera->GetSearchInfo(&record);
    const int streams = int(camera->GetSysInfo().streamnum);
    const int port = int(camera->GetRtspPort());

    int play = stream;
    if (play <= 0) {
        switch (m_style.rule) {
        case StreamRule::ChoiceOrMain:
            // This overwrites the stored choice, not just this opening's stream: after a
            // two-stream camera, a four-stream one also plays stream 1 until the box changes.
            if (streams <= 2)
                m_stream = 1;
            play = m_stream;
            break;
        case StreamRule::SubFromThree:
            play = streams < 3 ? 1 : 2;
            break;
        case StreamRule::Choice:
            play = m_stream;
            break;
        }
    }
    if (channel < 0)
        channel = 0;
    // Channels count from 0 here and from 1 in the address, so index 2 becomes 3. With
    // firstChannelOnly the address says 1, while m_channel still keeps the requested index.
    const int addressChannel = m_style.firstChannelOnly ? 1 : channel + 1;
    const QString url = BuildStreamUrl(m_app->GetUser(), m_app->GetPsw(), CameraHost(record), port,
                                       addressChannel, play);
    m_mac = mac;
    m_channel = channel;
    FFmpegWidget* widget = Prepare();
    // The old stream stops before the settings change. With m_open cleared as well, the return on
    // an empty address leaves an idle widget and IsOpen false.
    widget->close();
    m_open = false;
    if (url.isEmpty())
        return false;
    const QString decoder = (m_hardware && !m_style.softwareOnly) ? QStringLiteral("videotoolbox")
                                                                  : QStringLiteral("none");
    widget->updatePlayerSettings([&url, &decoder](PlayerSettings& s) {
        s.url = url;
        s.hardware = decoder;
    });
    if (m_style.returnStream)
        widget->setLastStreamId(play);
    widget->setFillImage(true);
    if (StarterSlot())
        StarterSlot()(*widget);
    else
        widget->open();
    // Means that a start was requested, not that pictures arrive. The fields are set before Opened
    // is emitted, so its slots read the new values.
    m_open = true;
    m_openedStream = play;
    m_openedDecoder = decoder;
    ++m_openings;
    emit Opened();
    return true;
}

// Takes the camera from the form's current key, not from m_mac, but the channel from the last
// opening. Passing no stream lets the style's rule decide again.
bool MediaPreview::Reopen()
{
    const QString mac = m_form->Mac();
    if (mac.isEmpty())
        return false;
    return Open(mac, m_channel);
}

void MediaPreview::Close()
{
    m_open = false;
    if (!m_widget)
        return;
    // Emitted while widget() still returns the widget, so listeners can detach from it. The
    // pointer is cleared next, so a nested Close finds nothing left to delete.
    emit Closing();
    FFmpegWidget* widget = this->widget();
    m_widget = nullptr;
    widget->close();
    m_layout->removeWidget(widget);
    delete widget;
}

void MediaPreview::UpdateMac(const QString& mac)
{
    // The same key leaves a running preview alone.
    if (mac != m_mac) {
        Close();
        m_mac = mac;
    }
}
