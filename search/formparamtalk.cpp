#include "formparamtalk.h"

#include "fennick/cameralanes.h"
#include "video/audiocapture.h"
#include "video/audiodevice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char* const FormParamTalk::kLane = "talk";

// What the capture thread and the lane's jobs share: the controller and the
// count of blocks waiting on the lane. Never the pop-up itself.
struct FormParamTalk::Link
{
    FennickApp* app = nullptr;
    std::atomic<int> pending{0};
    std::atomic<int> dropped{0};
};

FormParamTalk::FormParamTalk(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller), m_link(std::make_shared<Link>())
{
    m_link->app = &App();
    resize(400, 300);
    setObjectName(QStringLiteral("FormParamTalk"));

    auto* column = new QVBoxLayout(this);
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_open = new QPushButton(tr("OpenTalk"), this);
    m_open->setObjectName(QStringLiteral("pushButton_openTalk"));
    m_close = new QPushButton(tr("CloseTalk"), this);
    m_close->setObjectName(QStringLiteral("pushButton_closeTalk"));
    m_close->setEnabled(false);
    row->addWidget(m_open);
    row->addWidget(m_close);
    row->addStretch();
    column->addLayout(row);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("label_talkState"));
    m_state->setTextFormat(Qt::PlainText);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    column->addWidget(m_state);
    column->addStretch();

    m_capture = new AudioCapture(this);
    connect(m_capture, &AudioCapture::captureEnded, this, &FormParamTalk::captureEnded, Qt::QueuedConnection);
    connect(m_open, &QPushButton::clicked, this, &FormParamTalk::on_pushButton_openTalk_clicked);
    connect(m_close, &QPushButton::clicked, this, &FormParamTalk::on_pushButton_closeTalk_clicked);
}

FormParamTalk::~FormParamTalk()
{
    // Ends talk-back as "CloseTalk" does. The capture's close is bounded: a
    // capture thread that overruns it is cut off from the pop-up and ends
    // on its own (AudioCapture).
    if (m_talking)
        on_pushButton_closeTalk_clicked();
    m_capture->close();
}

int FormParamTalk::DroppedBlocks() const
{
    return m_link->dropped.load();
}

int FormParamTalk::OnCaptureAudioDataCallback(const char* data, unsigned int length, void* user)
{
    auto* form = static_cast<FormParamTalk*>(user);
    if (!form || !data || length == 0)
        return 0;
    // Only the link is read here: it is set at construction and outlives
    // the capture thread.
    const std::shared_ptr<Link> link = form->m_link;
    if (link->pending.load() >= kMaxPendingBlocks) {
        link->dropped.fetch_add(1);
        return 0;
    }
    link->pending.fetch_add(1);
    const QByteArray block(data, int(length));
    fennick::PostCall(QString::fromLatin1(kLane), [link, block]() {
        link->app->SendDataTalk(block.constData(), unsigned(block.size()));
        link->pending.fetch_sub(1);
    });
    return 0;
}

void FormParamTalk::on_pushButton_openTalk_clicked()
{
    if (m_talking)
        return;
    m_state->clear();
    if (!m_capture->isOpen()) {
        m_capture->setCaptureAudioDataCB(&FormParamTalk::OnCaptureAudioDataCallback, this);
        // The channels open all the same: the cameras are told to listen,
        // and the pop-up says why they hear nothing.
        if (!m_capture->open())
            showNoSound();
    }
    const std::shared_ptr<Link> link = m_link;
    fennick::PostCall(QString::fromLatin1(kLane), [link]() { link->app->OpenTalk(); });
    m_talking = true;
    m_open->setEnabled(false);
    m_close->setEnabled(true);
}

void FormParamTalk::on_pushButton_closeTalk_clicked()
{
    // The capture first: no block is posted after the close.
    m_capture->close();
    if (m_talking) {
        const std::shared_ptr<Link> link = m_link;
        fennick::PostCall(QString::fromLatin1(kLane), [link]() { link->app->CloseTalk(); });
    }
    m_talking = false;
    m_open->setEnabled(true);
    m_close->setEnabled(false);
}

void FormParamTalk::captureEnded()
{
    const QString why = m_capture->lastError();
    if (!why.isEmpty() && m_talking)
        showNoSound();
}

void FormParamTalk::showNoSound()
{
    if (AudioBackendFailed())
        m_state->setText(tr("The sound module could not be loaded: the cameras receive no sound."));
    else
        m_state->setText(tr("No usable microphone: the cameras receive no sound."));
}
