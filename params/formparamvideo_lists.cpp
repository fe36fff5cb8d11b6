// "Video Setup": the camera's video abilities (read at every load, and the
// two queries with a request document) and the lists built from them: the
// encoders, profiles, sizes, frame rates, bit-rate types and qualities, each
// refilled when the choice it depends on changes, on the stream's value or
// the user's pick.
#include "formparamvideo.h"

#include "paramformhelpers.h"

#include "fennick/abilityanswer.h"
#include "fennick/hcommon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kH264 = 1;
constexpr int kMjpeg = 2;
constexpr int kH265 = 6;
constexpr int kCbr = 1;
constexpr unsigned kAnswerSize = 2048;
// The document head of the ability queries: the XML declaration, a line
// feed, "<root>" and a line feed (46 characters).
const char kDocumentHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
// Firmware after this one answers the recommended bit rate.
const char kRecommendGate[] = "V1.0.3.22-build:20250308101721";

QString SizeText(int width, int height) { return QStringLiteral("%1 x %2").arg(width).arg(height); }

}  // namespace

int FormParamVideo::SizeValue(int width, int height)
{
    return int((uint32_t(height & 0xFFFF) << 16) | uint32_t(width & 0xFFFF));
}

// ---------------------------------------------------------------------------
// The camera's side

FormParamVideo::Abilities FormParamVideo::FetchAbilities(DeviceObject& camera, int channel,
                                                         int stream)
{
    Abilities a;
    if (!camera.IsDeviceOpen())
        return a;
    a.ok = true;
    camera.UpdateVideoAbility(channel);
    // The cache hands out at most 10 encoders and 20 resolutions; the
    // buffers have the form's room.
    camera.GetAbilityEx(ZVK_CAP_VI, 0, channel, stream, &a.vi, nullptr);
    _ZVK_VENC_ABILITY_S venc[kListRoom] = {};
    int count = 0;
    camera.GetAbilityEx(ZVK_CAP_VENC, 0, channel, stream, venc, &count);
    a.venc.assign(venc, venc + std::clamp(count, 0, int(kListRoom)));
    _ZVK_RES_ABILITY_S res[kListRoom] = {};
    count = 0;
    camera.GetAbilityEx(ZVK_CAP_RES, 0, channel, stream, res, &count);
    a.res.assign(res, res + std::clamp(count, 0, int(kListRoom)));
    camera.GetAbilityEx(ZVK_CAP_VBITRATE, 0, channel, stream, &a.bitrate, nullptr);
    camera.GetAbilityEx(ZVK_CAP_GOV, 0, channel, stream, &a.gov, nullptr);
    camera.GetAbilityEx(ZVK_CAP_QUALITY, 0, channel, stream, &a.quality, nullptr);
    return a;
}

QByteArray FormParamVideo::EncTypeDocument(int encType)
{
    return QByteArray(kDocumentHead) + "<venc enc_type='" + QByteArray::number(encType) + "'>" +
           "</venc>" + "</root>";
}

QByteArray FormParamVideo::SizeDocument(int width, int height)
{
    return QByteArray(kDocumentHead) + "<venc width='" + QByteArray::number(width) +
           "' height='" + QByteArray::number(height) + "'>" + "</venc>" + "</root>";
}

FormParamVideo::ResAnswer FormParamVideo::QueryResolutions(DeviceObject& camera, int channel,
                                                           int stream, int encType)
{
    ResAnswer answer;
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    head.type[0] = ZVK_CAP_RES;
    head.channel = uint8_t(channel);
    head.stream = uint8_t(stream);
    std::vector<char> buffer(kAnswerSize, 0);
    QByteArray document = EncTypeDocument(encType);
    answer.result = camera.GetAbility(&head, buffer.data(), kAnswerSize, document.data());
    if (answer.result == ZVK_OK) {
        fennick::AbilityAnswer read(buffer.data(), buffer.size());
        read.Next(answer.res, kListRoom);
    }
    return answer;
}

FormParamVideo::RateAnswer FormParamVideo::QueryRates(DeviceObject& camera, int channel,
                                                      int stream, int width, int height,
                                                      bool recommend)
{
    RateAnswer answer;
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    head.type[0] = ZVK_CAP_FRAMERATE;
    if (recommend)
        head.type[1] = ZVK_CAP_RECOMMEND_VBITRATE;
    head.channel = uint8_t(channel);
    head.stream = uint8_t(stream);
    std::vector<char> buffer(kAnswerSize, 0);
    QByteArray document = SizeDocument(width, height);
    answer.result = camera.GetAbility(&head, buffer.data(), kAnswerSize, document.data());
    if (answer.result != ZVK_OK)
        return answer;
    fennick::AbilityAnswer read(buffer.data(), buffer.size());
    std::vector<_ZVK_RANGE_S> ranges;
    // Exactly one frame-rate range, or nothing to go on.
    if (!read.Next(ranges, 1) || read.LastCount() != 1 || ranges.size() != 1)
        return answer;
    answer.frameRate = true;
    answer.rate = ranges.front();
    if (recommend && read.Next(ranges, 1) && read.LastCount() == 1 && ranges.size() == 1 &&
        int32_t(ranges.front().max) > 0) {
        answer.recommended = true;
        answer.recommendedRate = ranges.front().max;
    }
    return answer;
}

int FormParamVideo::BitrateForSize(int width, int height)
{
    const qint64 pixels = qint64(width) * height;
    if (pixels > 6291456)
        return 6000;
    if (pixels > 3584000)
        return 5000;
    if (pixels > 2073600)
        return 4000;
    if (pixels > 921600)
        return 3000;
    if (pixels > 405504)
        return 1000;
    return 500;
}

bool FormParamVideo::IsSupportRecommandRate(const QString& softwareVersion)
{
    return HCommon::isVersionNewer(softwareVersion, QString::fromLatin1(kRecommendGate));
}

// ---------------------------------------------------------------------------
// The lists

void FormParamVideo::InitVideoCtrl()
{
    const Abilities& a = m_abilities;
    m_srcReso->clear();
    m_srcReso->addItem(SizeText(a.vi.width, a.vi.height), SizeValue(a.vi.width, a.vi.height));
    m_srcResoRow->hide();

    m_encodeType->clear();
    m_bitrateType->clear();
    m_profile->clear();
    {
        const FillScope filling(this, {m_encodeType});
        for (const _ZVK_VENC_ABILITY_S& v : a.venc) {
            if (v.encodetype == kH264)
                m_encodeType->addItem(QStringLiteral("H.264"), kH264);
            else if (v.encodetype == kMjpeg)
                m_encodeType->addItem(tr("MJPEG"), kMjpeg);
            else if (v.encodetype == kH265)
                m_encodeType->addItem(QStringLiteral("H.265"), kH265);
        }
    }
    FillResolutions(a.res);

    m_bitrateTip->setText(QStringLiteral("(%1-%2)kbps")
                              .arg(int32_t(a.bitrate.min))
                              .arg(int32_t(a.bitrate.max)));
    m_gopTip->setText(tr("(%1-%2)frame (The length of GOV determines the number of images(I-VOPs, "
                         "P-VOPs) in the GOV structure, it affects the fluency of video decoding)")
                          .arg(int32_t(a.gov.min))
                          .arg(int32_t(a.gov.max)));

    m_quality->clear();
    // Quality in steps of 10, the top at most 100 whatever the camera says.
    const int top = std::min<int>(int32_t(a.quality.max), 100);
    if (top >= 20) {
        const int n = top / 10 - 1;
        for (int i = 1; i <= n; ++i)
            m_quality->addItem(QString::number(i), 10 * i);
    }
}

void FormParamVideo::FillResolutions(const std::vector<_ZVK_RES_ABILITY_S>& res)
{
    const FillScope filling(this, {m_resolution});
    m_resolution->clear();
    for (const _ZVK_RES_ABILITY_S& r : res)
        m_resolution->addItem(SizeText(r.width, r.height), SizeValue(r.width, r.height));
}

void FormParamVideo::ShowEncoderType()
{
    const _ZVK_VIDEO_ENC_S& b = Block(*m_video);
    {
        const FillScope filling(this, {m_encodeType});
        SelectValue(m_encodeType, b.enc_type);
    }
    ApplyEncoderType();
    m_gop->setText(QString::number(b.keyinterval));
}

void FormParamVideo::ApplyEncoderType()
{
    const int index = m_encodeType->currentIndex();
    if (index < 0)
        return;
    const int type = CurrentValue(m_encodeType);
    if (type == 0)
        return;
    const _ZVK_VIDEO_ENC_S& b = Block(*m_video);
    // Whether the user picked from the lists before they are built again.
    const bool typePicked = IsChanged(m_bitrateType);
    const bool profilePicked = IsChanged(m_profile);
    for (const _ZVK_VENC_ABILITY_S& v : m_abilities.venc) {
        if (v.encodetype != type)
            continue;
        {
            const FillScope filling(this, {m_bitrateType});
            m_bitrateType->clear();
            for (uint8_t t : v.bitratetype) {
                if (t == 1)
                    m_bitrateType->addItem(tr("CBR"), 1);
                else if (t == 2)
                    m_bitrateType->addItem(tr("VBR"), 2);
            }
            // The stored type when the list has it, for every encoder: a
            // choice the user did not make goes back as read.
            ShowOnRefill(m_bitrateType, typePicked, b.br_type, [](const _ZVK_VIDEO_ENC_S& s) { return s.br_type; });
        }
        m_quality->setEnabled(m_bitrateType->count() == 0 || CurrentValue(m_bitrateType) != kCbr);
        // The profiles of H.264 and H.265; MJPEG has none, and its hidden
        // list holds no other encoder's.
        const FillScope filling(this, {m_profile});
        m_profile->clear();
        if (type == kH264 || type == kH265) {
            for (uint8_t p : v.profile) {
                if (p == 1)
                    m_profile->addItem(tr("Baseline"), 1);
                else if (p == 2)
                    m_profile->addItem(tr("Main"), 2);
                else if (p == 3)
                    m_profile->addItem(tr("High"), 3);
            }
            ShowOnRefill(m_profile, profilePicked, b.profiles, [](const _ZVK_VIDEO_ENC_S& s) { return s.profiles; });
        }
    }
    const bool mjpeg = type == kMjpeg;
    m_profileRow->setVisible(!mjpeg);
    m_gopRow->setVisible(!mjpeg);
    m_bitrateRow->setVisible(!mjpeg);
}

void FormParamVideo::AppendEncoderSteps(FormJob& job, bool showStored)
{
    auto query = std::make_shared<std::pair<int, int>>(0, 0);   // channel/stream, encoder type
    auto encType = std::make_shared<int>(0);
    job.Check([this, query, encType]() {
        *query = {m_channel, m_stream};
        *encType = m_encodeType->currentIndex() >= 0 ? CurrentValue(m_encodeType) : 0;
        return true;
    });
    job.Call<ResAnswer>(
        [query, encType](DeviceObject& o) {
            if (*encType == 0)
                return ResAnswer{ZVK_OK, {}};
            return QueryResolutions(o, query->first, query->second, *encType);
        },
        [this, encType](const ResAnswer& a) {
            if (*encType == 0)
                return true;
            if (a.result != ZVK_OK) {
                Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
                return false;
            }
            // One fill from the list's clearing to its pick: the user's
            // pick of before is an edit through it.
            const bool picked = IsChanged(m_resolution);
            const FillScope filling(this, {m_resolution});
            m_abilities.res = a.res;
            FillResolutions(a.res);
            const _ZVK_VIDEO_ENC_S& b = Block(*m_video);
            ShowOnRefill(m_resolution, picked, SizeValue(b.width, b.height),
                         [](const _ZVK_VIDEO_ENC_S& s) { return SizeValue(s.width, s.height); });
            return true;
        });
    AppendRateSteps(job, showStored);
}

void FormParamVideo::AppendRateSteps(FormJob& job, bool showStored)
{
    struct Ask
    {
        int channel = 0, stream = 0, width = 0, height = 0;
        bool recommend = false, any = false;
    };
    auto ask = std::make_shared<Ask>();
    job.Check([this, ask]() {
        ask->channel = m_channel;
        ask->stream = m_stream;
        ask->any = m_resolution->currentIndex() >= 0;
        const int v = CurrentValue(m_resolution);
        ask->width = v & 0xFFFF;
        ask->height = (v >> 16) & 0xFFFF;
        ask->recommend = false;
        if (const QSharedPointer<DeviceObject> camera = Camera()) {
            _ZVK_EVENT_DEVICE_INFO_EX record;
            std::memset(&record, 0, sizeof record);
            camera->GetSearchInfo(&record);
            ask->recommend = IsSupportRecommandRate(fieldtext::Get(record.SoftwareVer));
        }
        return true;
    });
    job.Call<RateAnswer>(
        [ask](DeviceObject& o) {
            if (!ask->any)
                return RateAnswer{ZVK_OK};
            return QueryRates(o, ask->channel, ask->stream, ask->width, ask->height,
                              ask->recommend);
        },
        [this, ask, showStored](const RateAnswer& a) {
            // Whether the field shows a number the user typed before this
            // refill.
            const bool typed = IsChanged(m_bitrate);
            if (!ask->any) {
                if (showStored)
                    ShowStoredRateAndQuality(typed);
                return true;
            }
            if (a.result != ZVK_OK) {
                Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
                return false;
            }
            LoadingScope loading(this);
            if (a.frameRate) {
                m_rate = a.rate;
                m_haveRate = true;
                const bool picked = IsChanged(m_frameRate);
                const int mine = Block(*m_video).fr_numerator;
                m_frameRate->clear();
                // At most 1 to 240 frames a second, whatever the camera says.
                const int lo = std::max<int>(int32_t(a.rate.min), 1);
                const int hi = std::min<int>(int32_t(a.rate.max), kMaxFrameRate);
                for (int f = lo; f <= hi; ++f)
                    m_frameRate->addItem(QString::number(f), f);
                // The camera's rate (the last entry for one the list
                // lacks); the user's own pick is compared with that.
                ShowRefilled(m_frameRate, picked, mine, [](const _ZVK_VIDEO_ENC_S& s) { return s.fr_numerator; },
                             [this](qint64 rate) {
                                 const int at = IndexOfValue(m_frameRate, int(rate));
                                 m_frameRate->setCurrentIndex(at >= 0 ? at : m_frameRate->count() - 1);
                             });
                m_bitrate->setText(QString::number(a.recommended ? int(a.recommendedRate)
                                                                 : BitrateForSize(ask->width, ask->height)));
            }
            // The size and encoder as the record holds them (read, or put
            // back): the record's rate shows again, not a recommendation.
            if (showStored || !Picked({m_resolution, m_encodeType}))
                ShowStoredRateAndQuality(typed);
            return true;
        });
}

void FormParamVideo::ShowStoredRateAndQuality(bool typed)
{
    // The user's own number stays (a recommendation shown meanwhile
    // replaced it on screen, not in the record).
    ShowRefilled(m_bitrate, typed, Block(*m_video).bitrate, [](const _ZVK_VIDEO_ENC_S& s) { return s.bitrate; },
                 [this](qint64 rate) { m_bitrate->setText(QString::number(rate)); });
    SelectQuality(ShownBlock(m_quality).qulity);
}

const _ZVK_VIDEO_ENC_S& FormParamVideo::ShownBlock(const QWidget* control) const
{
    // A refill shows the user's own value of control, else what the stream
    // held when it was shown (as read, with the edits kept from an earlier
    // showing): what the record took from a list the user's size or encoder
    // refilled is no pick of the user's once those are put back, and what
    // the control shows is what goes out for it.
    return IsChanged(control) ? Block(*m_video) : Block(m_encodeFields->Base());
}

void FormParamVideo::ShowRefilled(QWidget* control, bool picked, qint64 mine, const BlockValue& value,
                                  const std::function<void(qint64)>& show)
{
    if (!picked) {
        show(value(Block(m_encodeFields->Base())));
        return;
    }
    // What it shows for the stream's own value (as the camera holds it:
    // the last read, or the write it took) is its filled value; the user's
    // pick is shown over it, an edit against that. (The base may hold a
    // value the user changed while a write was on its way.)
    show(value(Block(m_video.AsRead())));
    Watch().Refilled(control);
    show(mine);
}

void FormParamVideo::ShowOnRefill(QComboBox* list, bool picked, qint64 mine, const BlockValue& value)
{
    ShowRefilled(list, picked, mine, value, [list](qint64 v) { SelectValue(list, int(v)); });
}

void FormParamVideo::SelectQuality(int quality)
{
    const int n = m_quality->count();
    for (int i = 0; i < n; ++i) {
        const int v = m_quality->itemData(i).toInt();
        if (v == quality || (i == n - 1 && v <= quality)) {
            m_quality->setCurrentIndex(i);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// The choices the lists depend on

void FormParamVideo::on_comboBox_encodeType_currentIndexChanged(int index)
{
    if (index < 0 || Watch().IsLoading() || !m_video.IsRead() || !m_haveAbilities)
        return;
    if (CurrentValue(m_encodeType) == 0)
        return;
    {
        LoadingScope loading(this);
        ApplyEncoderType();
    }
    FormJob job = Job();
    AppendEncoderSteps(job, false);
}

void FormParamVideo::on_comboBox_bitrateType_currentIndexChanged(int index)
{
    if (!m_video.IsRead())
        return;
    m_quality->setEnabled(index < 0 || m_bitrateType->itemData(index).toInt() != kCbr);
}

void FormParamVideo::on_comboBox_resolution_currentIndexChanged(int index)
{
    if (index < 0 || Watch().IsLoading() || !m_haveAbilities)
        return;
    FormJob job = Job();
    AppendRateSteps(job, false);
}
