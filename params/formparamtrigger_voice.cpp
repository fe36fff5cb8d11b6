// "Trigger", its voice files: the list of the camera's voice files (type
// 171) that a Voice action picks from, the camera's test of one (played
// here too, fetched from the camera), an MP3 file's upload and a file's
// deletion on the checked cameras.
#include "formparamtrigger.h"

#include "paramformhelpers.h"

#include "fennick/appconfig.h"
#include "fennick/cameratext.h"
#include "fennick/httpget.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"
#include "video/audiodevice.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The voice file combo's items: the file's index as data, its name as read
// here (the item shows its neutral form).
constexpr int kFileNameRole = Qt::UserRole + 1;

}  // namespace

void FormParamTrigger::UpdateVoiceList()
{
    if (!m_voice.IsRead()) {
        // A read the camera failed leaves files of no good read: they act
        // no more. A read not made (the camera in focus is logged out)
        // leaves the list of the camera's last good read, which the checked
        // cameras that are logged in still act on.
        if (Camera())
            m_voiceFrom.clear();
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // A refill is no edit: the file shown is the user's pick while it is
    // still listed (and an edit while it differs from what the editor showed
    // for the action), else the file of the action open in the editor.
    const bool picked = IsChanged(m_voiceFile);
    const int pick = CurrentValue(m_voiceFile);
    bool kept = false;
    {
        LoadingScope loading(this);
        m_voiceFile->clear();
        m_voiceFrom = m_voice.Tag().mac;
        for (int i = 0; i < ZVK_MAX_VOICE_FILE; ++i) {
            const _ZVK_VOICEFILE_S& f = m_voice->file[i];
            const int length = int(strnlen(f.name, sizeof f.name));
            if (f.used != 1 || length == 0)
                continue;
            // Shown in its neutral form; the requests name the file as read.
            const QString name = QString::fromUtf8(f.name, length);
            m_voiceFile->addItem(fennick::ShownCameraText(name), i);
            m_voiceFile->setItemData(m_voiceFile->count() - 1, name, kFileNameRole);
        }
        m_voiceFile->setCurrentIndex(m_voiceFile->count() > 0 ? 0 : -1);
        kept = picked && SelectValue(m_voiceFile, pick);
        if (!kept && !m_area->isHidden() && m_actions.IsRead() && EditedType() == kVoice)
            SelectValue(m_voiceFile, (*m_actions)[std::size_t(m_slot)].param.voice.fileid);
    }
    // A pick the list no longer has is no edit: the list shows the
    // action's file as read.
    if (!kept)
        Watch().EndMarks({m_voiceFile});
}

// ---------------------------------------------------------------------------
// The test, the upload and the deletion

QUrl FormParamTrigger::VoiceFileUrl(const QString& host, int port, const QString& folder,
                                    const QString& name)
{
    static const QRegularExpression dotted(QStringLiteral(
        "^(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)(\\.(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)){3}$"));
    if (!dotted.match(host).hasMatch() || port < 1 || port > 65535)
        return QUrl();
    if (name.isEmpty() || name.toUtf8().size() > 63 || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return QUrl();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QUrl();
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    const QString path = QStringLiteral("/%1/%2.mp3").arg(folder, name);
    url.setPath(path, QUrl::DecodedMode);
    // The name stays one segment of the camera's own address.
    if (!url.isValid() || url.host() != host || url.path(QUrl::FullyDecoded) != path
        || url.hasQuery() || url.hasFragment())
        return QUrl();
    return url;
}

void FormParamTrigger::on_pushButton_voiceFileTest_clicked()
{
    // The sound is fetched from the camera in focus: it must be logged in.
    if (m_voiceFile->currentIndex() < 0 || !Jobs().RowFromShownCameraOrSay(m_voiceFrom)
        || !Writes().FocusOpenOrSay())
        return;
    const QSharedPointer<DeviceObject> camera = Camera();
    // The camera's own address and web port, as the camera object knows it.
    _ZVK_EVENT_DEVICE_INFO_EX info{};
    camera->GetSearchInfo(&info);
    const QString host = QString::fromLatin1(
        info.DeviceIp, int(strnlen(reinterpret_cast<const char*>(info.DeviceIp), sizeof info.DeviceIp)));
    const int port = camera->LoginPortOverride() != 0 ? int(camera->LoginPortOverride())
                                                      : int(info.HttpPort);
    const QString name = m_voiceFile->currentData(kFileNameRole).toString();
    const QUrl first = VoiceFileUrl(host, port, QStringLiteral("audio"), name);
    const QUrl fallback = VoiceFileUrl(host, port, QStringLiteral("customer_audio"), name);
    // The camera plays the file itself; then the page plays it here.
    const qint32 index = qint32(CurrentValue(m_voiceFile));
    QByteArray input(reinterpret_cast<const char*>(&index), int(sizeof index));
    input.append('\0');
    Writes().Command(ZVK_CMD_VOICE_FILE_TEST, input).Done([this, first, fallback](Outcome o) {
        if (o != Outcome::Written || first.isEmpty())
            return;
        StopVoice();
        // Without the sound module the page cannot play the file: it says
        // so instead of fetching it (the camera plays it all the same).
        if (!LoadAudioBackend()) {
            ShowNoSoundModule();
            return;
        }
        FetchVoice(first, fallback);
    });
}

void FormParamTrigger::FetchVoice(const QUrl& first, const QUrl& fallback)
{
    // A voice file is small (an upload is below 20 KB); more is not played.
    constexpr int kMaxSound = 1 << 20;
    constexpr int kFetchMs = 5000;
    m_voiceRequest = first;
    const quint64 fetch = ++m_voiceFetch;
    auto reply = std::make_shared<fennick::HttpGetReply>();
    // Both requests run on the camera's lane; the second only when the
    // first brought no file (it may be among the customer's own).
    Job()
        .Work<fennick::HttpGetReply>([first] { return fennick::HttpGet(first, kMaxSound, kFetchMs); },
                                     [this, fetch, reply, fallback](const fennick::HttpGetReply& r) {
                                         *reply = r;
                                         if (fetch != m_voiceFetch)
                                             return false;   // stopped meanwhile
                                         if (!r.Ok() && !fallback.isEmpty())
                                             m_voiceRequest = fallback;
                                         return r.Ok() || !fallback.isEmpty();
                                     })
        .Work<fennick::HttpGetReply>(
            [reply, fallback] {
                return reply->Ok() ? *reply : fennick::HttpGet(fallback, kMaxSound, kFetchMs);
            },
            [this, fetch](const fennick::HttpGetReply& r) {
                if (fetch == m_voiceFetch && r.Ok())
                    PlayVoice(r.body);
                return true;
            });
}

void FormParamTrigger::PlayVoice(const QByteArray& sound)
{
    if (!m_player) {
        AudioBackend* backend = LoadAudioBackend();   // null: no sound (logged)
        if (!backend) {
            ShowNoSoundModule();
            return;
        }
        m_player = backend->createFilePlayer();
    }
    m_player->stop();
    m_player->play(sound);
}

void FormParamTrigger::ShowNoSoundModule()
{
    m_tip->Show(tr("The sound module could not be loaded: the voice file is not played."), false);
}

void FormParamTrigger::Leave()
{
    ParamForm::Leave();
    StopVoice();
}

void FormParamTrigger::StopVoice()
{
    m_voiceRequest = QUrl();
    ++m_voiceFetch;   // a fetch on its way plays nothing
    if (m_player)
        m_player->stop();
}

void FormParamTrigger::on_pushButton_upload_clicked()
{
    const QString path = m_chooseFile ? m_chooseFile(AppConfig::UploadMp3Path) : QString();
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) {
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("Selected file is not a xxx.mp3 file!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("File opening failed!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    if (file.size() >= kVoiceFileLimit) {
        m_tip->Show(tr("The file is too large!"), false);
        return;
    }
    const QByteArray hex = file.readAll().toHex();
    const QString name = QFileInfo(path).fileName();
    file.close();
    if (!Writes().CheckedOrSay())
        return;
    AppConfig::UploadMp3Path = path;
    AppConfig::writeConfig();
    // Every checked and logged-in camera, on the port it logged in on,
    // whether or not the camera in focus is logged in.
    Writes().CheckedCommand(ZVK_CMD_VOICE_FILE_ADD, hex, name.toUtf8(), 0, std::size_t(hex.size()), nullptr)
        .Done([this](Outcome o) {
            if (o == Outcome::Written) {
                m_tip->Show(tr("Add success!"), true);
                RereadVoiceList();
            }
        });
}

void FormParamTrigger::on_pushButton_delete_clicked()
{
    if (!Writes().CheckedOrSay() || m_voiceFile->currentIndex() < 0
        || !Jobs().RowFromShownCameraOrSay(m_voiceFrom))
        return;
    const QString name = m_voiceFile->currentData(kFileNameRole).toString();
    // The camera's file name as plain text, never markup, and in its neutral
    // form: the question shows exactly which file goes.
    if (!Ask(tr("Delete"), fennick::PlainTextMessage(
                               tr("Delete the voice file %1 on the checked cameras?")
                                   .arg(fennick::ShownCameraText(name)))))
        return;
    Writes().CheckedCommand(ZVK_CMD_VOICE_FILE_DEL, name.toUtf8(), QByteArray(),
                   static_cast<unsigned long>(CurrentValue(m_voiceFile)), 0, m_tip)
        .Done([this](Outcome o) {
            if (o == Outcome::Written)
                RereadVoiceList();
        });
}

void FormParamTrigger::RereadVoiceList()
{
    ReadQuiet(m_voice).Then([this]() { UpdateVoiceList(); });
}

