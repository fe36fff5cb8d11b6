#include "formparamvideo.h"

#include "paramformhelpers.h"

#include "fennick/abilityanswer.h"
#include "fennick/hcommon.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

using R = FormParamVideo::R;

constexpr int kH264 = 1;
constexpr int kMjpeg = 2;
constexpr int kH265 = 6;
constexpr int kCbr = 1;
constexpr unsigned kAnswerSize = 2048;
constexpr int kCropMax = 256;
// The document head of the ability queries: the XML declaration, a line
// feed, "<root>" and a line feed (46 characters).
const char kDocumentHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
// Firmware after this one answers the recommended bit rate.
const char kRecommendGate[] = "V1.0.3.22-build:20250308101721";

// A size as one item value: the height in the high 16 bits, the width in
// the low ones (a camera's sizes are 16-bit; computed unsigned, so a height
// of 32768 and more does not overflow).
int SizeValue(int width, int height)
{
    return int((uint32_t(height & 0xFFFF) << 16) | uint32_t(width & 0xFFFF));
}

QString SizeText(int width, int height) { return QStringLiteral("%1 x %2").arg(width).arg(height); }

}  // namespace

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
// Building

FormParamVideo::FormParamVideo(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamVideo"));
    resize(1152, 782);
    BuildWidgets();
    BindFields();
    connect(this, &ParamForm::RequestParam, this, &FormParamVideo::OnRequestParam);
    QMetaObject::connectSlotsByName(this);
}

FormParamVideo::~FormParamVideo() = default;

void FormParamVideo::BuildWidgets()
{
    FormRows rows = FormRows::Scrolling(this, 180);

    m_chnGroup = new QGroupBox(rows.parent());
    m_chnGroup->setObjectName(QStringLiteral("groupBox_chn"));
    auto* chnColumn = new QVBoxLayout(m_chnGroup);
    FormRows chnRows(m_chnGroup, chnColumn, 180);
    m_chn = chnRows.Combo("label", tr("Channel:"), "comboBox_chn", 200);
    rows.column()->addWidget(m_chnGroup);

    m_viGroup = new QGroupBox(tr("Rotation and Mirror"), rows.parent());
    m_viGroup->setObjectName(QStringLiteral("groupBox_vi"));
    auto* viColumn = new QVBoxLayout(m_viGroup);
    FormRows vi(m_viGroup, viColumn, 180);
    FormRows srcRow = vi.Group("widget_src_reso", &m_srcResoRow);
    m_srcReso = srcRow.Combo("label_viResolution", tr("Source Resolution:"), "comboBox_src_reso", 200);
    FormRows systemRow = vi.Group("widget_system", &m_systemRow);
    m_system = systemRow.Combo("label_system", tr("Video System:"), "comboBox_system", 200);
    FormRows rotateRow = vi.Group("widget_rotate", &m_rotateRow);
    m_rotate = rotateRow.Combo("label_rotate", tr("Rotation:"), "comboBox_rotate", 200);
    FormRows mirrorRow = vi.Group("widget_mirror", &m_mirrorRow);
    m_mirror = mirrorRow.Combo("label_mirror", tr("Mirror:"), "comboBox_mirror", 200);
    FormRows cropRows = vi.Group("widget_cropImage", &m_cropRow);
    m_cropX = new QSlider(Qt::Horizontal, m_cropRow);
    m_cropX->setObjectName(QStringLiteral("horizontalSlider_cropX"));
    m_cropY = new QSlider(Qt::Horizontal, m_cropRow);
    m_cropY->setObjectName(QStringLiteral("horizontalSlider_cropY"));
    for (QSlider* s : {m_cropX, m_cropY}) {
        s->setRange(0, kCropMax);
        s->setMinimumWidth(200);
        s->setTracking(true);
        s->installEventFilter(this);
    }
    m_cropXTip = cropRows.MakeLabel("label_cropXTip", QStringLiteral("0"));
    m_cropYTip = cropRows.MakeLabel("label_cropYTip", QStringLiteral("0"));
    cropRows.Row("label_cropX", tr("Crop X Pixels:"), {m_cropX, m_cropXTip});
    cropRows.Row("label_cropY", tr("Crop Y Pixels:"), {m_cropY, m_cropYTip});
    connect(m_cropX, &QSlider::valueChanged, this, &FormParamVideo::SetCropX);
    connect(m_cropY, &QSlider::valueChanged, this, &FormParamVideo::SetCropY);
    auto* refreshVi = vi.MakeButton("pushButton_refresh_vi", tr("Refresh"));
    SaveRow viSave = AddSaveRow(vi, false, {refreshVi});
    viSave.save->setObjectName(QStringLiteral("pushButton_save_vi"));
    viSave.label->setObjectName(QStringLiteral("label_tipMessageVi"));
    m_tipVi = viSave.tip;
    rows.column()->addWidget(m_viGroup);

    auto* encodeGroup = new QGroupBox(tr("Video Encording"), rows.parent());
    encodeGroup->setObjectName(QStringLiteral("groupBox_encode"));
    auto* encColumn = new QVBoxLayout(encodeGroup);
    FormRows enc(encodeGroup, encColumn, 180);
    m_streamId = enc.Combo("label_mainStream", tr("Stream ID:"), "comboBox_streamId", 200);
    m_encodeType = enc.Combo("label_encodeType", tr("Encode Type:"), "comboBox_encodeType", 200);
    FormRows profileRow = enc.Group("widget_profile", &m_profileRow);
    m_profile = profileRow.Combo("label_profile", tr("Profile:"), "comboBox_profile", 200);
    m_resolution = enc.Combo("label_resolution", tr("Resolution:"), "comboBox_resolution", 200);
    FormRows gopRow = enc.Group("widget_gop", &m_gopRow);
    m_gop = gopRow.MakeEdit("lineEdit_gop", 200);
    m_gop->setMaxLength(3);
    m_gopTip = gopRow.MakeLabel("label_gopTip", tr("(1-128)frame"));
    m_gopTip->setWordWrap(true);
    m_gopTip->setTextFormat(Qt::PlainText);
    gopRow.Row("label_gop", tr("GOP Length:"), {m_gop, m_gopTip});
    m_frameRate = enc.Combo("label_frameRate", tr("Frame Rate:"), "comboBox_frameRate", 200);
    m_bitrateType = enc.Combo("label_bitrateType", tr("Bitrate Type:"), "comboBox_bitrateType", 200);
    FormRows bitrateRow = enc.Group("widget_bitrate", &m_bitrateRow);
    m_bitrate = bitrateRow.MakeEdit("lineEdit_bitrate", 200);
    m_bitrate->setMaxLength(5);
    m_bitrateTip = bitrateRow.MakeLabel("label_bitrateTip", QStringLiteral("(64-8192)kbps"));
    m_bitrateTip->setTextFormat(Qt::PlainText);
    bitrateRow.Row("label_bitrate", tr("Bitrate:"), {m_bitrate, m_bitrateTip});
    m_quality = new QComboBox(encodeGroup);
    m_quality->setObjectName(QStringLiteral("comboBox_quality"));
    m_quality->setMinimumWidth(200);
    enc.Row("label_quality", tr("Quality:"),
            {m_quality, enc.MakeLabel("label_qualityTip", tr("(1-9)Higher is Better"))});
    for (QComboBox* c : {m_frameRate, m_quality}) {
        c->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
        c->setMaxVisibleItems(12);
    }
    auto* refreshEnc = enc.MakeButton("pushButton_refresh_encode", tr("Refresh"));
    auto* reset = enc.MakeButton("pushButton_reset", tr("Reset"));
    SaveRow encSave = AddSaveRow(enc, false, {refreshEnc, reset}, "label_3");
    encSave.save->setObjectName(QStringLiteral("pushButton_save_encode"));
    m_tip = encSave.tip;
    m_tip->AlsoClear(m_tipVi);
    m_tipVi->AlsoClear(m_tip);
    rows.column()->addWidget(encodeGroup);
    rows.Stretch();

    FillChoices(m_system, {{tr("PAL"), 1}, {tr("NTSC"), 2}});
    FillChoices(m_rotate, {{QString::fromUtf8("0°"), 0}, {QString::fromUtf8("90°"), 1}, {QString::fromUtf8("180°"), 2}, {QString::fromUtf8("270°"), 3}});
    FillChoices(m_mirror, {{tr("Close"), 0},
                           {tr("Horizontal"), 1},
                           {tr("Vertical"), 2},
                           {tr("Horizontal & Vertical"), 3}});
    m_chn->addItem(QStringLiteral("1"), 0);
}

void FormParamVideo::BindFields()
{
    // The video input: the input size the camera lists, system, rotation,
    // mirror and the crop in pixels.
    // Each group's fields are bound apart (not through Bind, which a save
    // of the record would store whole): a save stores its own group only.
    m_inputFields = std::make_unique<RecordBinding<R>>(&Watch(), &*m_video);
    m_encodeFields = std::make_unique<RecordBinding<R>>(&Watch(), &*m_video);
    auto& vi = *m_inputFields;
    vi.Field(
        m_srcReso, [this](const R& r) { SelectValue(m_srcReso, SizeValue(r.vi_width, r.vi_height)); },
        [this](R& r) {
            // No input size listed, or none picked: the camera's stays (a
            // size its list lacks goes back as read).
            if (m_srcReso->count() == 0 || !Picked({m_srcReso}))
                return;
            const int v = CurrentValue(m_srcReso);
            r.vi_width = uint16_t(v & 0xFFFF);
            r.vi_height = uint16_t((v >> 16) & 0xFFFF);
        })
        .Writes(&R::vi_width, &R::vi_height);
    vi.Choice(m_system, &R::system);
    vi.Choice(m_rotate, &R::rotate);
    vi.Choice(m_mirror, &R::mirror);
    vi.Field(
        m_cropX, [this](const R& r) { SetCropX(std::min<int>(r.crop_width, kCropMax)); },
        [this](R& r) {
            // A crop beyond what the slider shows goes back as read until
            // the user moves it.
            if (Picked({m_cropX}))
                r.crop_width = uint16_t(m_cropXTip->text().toUInt());
        })
        .Writes(&R::crop_width);
    vi.Field(
        m_cropY, [this](const R& r) { SetCropY(std::min<int>(r.crop_height, kCropMax)); },
        [this](R& r) {
            if (Picked({m_cropY}))
                r.crop_height = uint16_t(m_cropYTip->text().toUInt());
        })
        .Writes(&R::crop_height);

    // The encoder of the chosen stream (its block of the record). The lists
    // are the camera's: a read fills them once the abilities are in (Load).
    auto& e = *m_encodeFields;
    e.Field(
        m_encodeType, [this](const R&) { if (m_haveAbilities) ShowEncoderType(); },
        [this](R& r) {
            if (m_encodeType->count() > 0 && Picked({m_encodeType}))
                Block(r).enc_type = uint16_t(CurrentValue(m_encodeType));
        })
        // Another encoder refills the lists that depend on it: what they
        // show then goes with it (their own rows write it).
        .Writes([this](R& r) -> auto& { return Block(r).enc_type; },
                [this](R& r) -> auto& { return Block(r).profiles; },
                [this](R& r) -> auto& { return Block(r).width; },
                [this](R& r) -> auto& { return Block(r).height; },
                [this](R& r) -> auto& { return Block(r).fr_numerator; },
                [this](R& r) -> auto& { return Block(r).br_type; },
                [this](R& r) -> auto& { return Block(r).bitrate; });
    e.Field(
        m_profile, [](const R&) {},
        [this](R& r) {
            if (m_profile->count() > 0 && Picked({m_profile, m_encodeType}))
                Block(r).profiles = uint8_t(CurrentValue(m_profile));
        })
        .Writes([this](R& r) -> auto& { return Block(r).profiles; });
    e.Field(
        m_resolution, [](const R&) {},
        [this](R& r) {
            if (m_resolution->count() == 0 || !Picked({m_resolution, m_encodeType}))
                return;
            const int v = CurrentValue(m_resolution);
            Block(r).width = uint16_t(v & 0xFFFF);
            Block(r).height = uint16_t((v >> 16) & 0xFFFF);
        })
        // Another size refills the frame rates and the recommended bit
        // rate: they go with it.
        .Writes([this](R& r) -> auto& { return Block(r).width; },
                [this](R& r) -> auto& { return Block(r).height; },
                [this](R& r) -> auto& { return Block(r).fr_numerator; },
                [this](R& r) -> auto& { return Block(r).bitrate; });
    fieldbinding::InstallNumberValidator(m_gop, 0, 999);
    e.Field(
        m_gop, [this](const R& r) { m_gop->setText(QString::number(Block(r).keyinterval)); },
        [this](R& r) {
            // An interval the camera keeps outside the range goes back as
            // read until the user types one.
            if (IsChanged(m_gop))
                Block(r).keyinterval = uint16_t(m_gop->text().toUInt());
        },
        [this]() {
            if (!IsChanged(m_gop))
                return QString();
            bool ok = false;
            const uint v = m_gop->text().toUInt(&ok);
            return ok && v >= 1 && v <= 128 ? QString() : fieldbinding::RangeText(1, 128);
        })
        .Writes([this](R& r) -> auto& { return Block(r).keyinterval; });
    // A list that cannot show the camera's value shows another one; that
    // one goes back only when the user picked it (or a size or encoder that
    // changed the list).
    e.Field(
        m_frameRate, [](const R&) {},
        [this](R& r) {
            if (m_frameRate->count() > 0 && Picked({m_frameRate, m_resolution, m_encodeType}))
                Block(r).fr_numerator = uint16_t(CurrentValue(m_frameRate));
        })
        .Writes([this](R& r) -> auto& { return Block(r).fr_numerator; });
    e.Field(
        m_bitrateType, [](const R&) {},
        [this](R& r) {
            if (m_bitrateType->count() > 0 && Picked({m_bitrateType, m_encodeType}))
                Block(r).br_type = uint8_t(CurrentValue(m_bitrateType));
        })
        .Writes([this](R& r) -> auto& { return Block(r).br_type; });
    // The bit rate is a 32-bit field: the whole number typed goes in.
    fieldbinding::InstallNumberValidator(m_bitrate, 0, 99999);
    e.Field(
        m_bitrate, [](const R&) {},
        [this](R& r) {
            if (Picked({m_bitrate, m_resolution, m_encodeType}))
                Block(r).bitrate = m_bitrate->text().toUInt();
        },
        [this]() {
            if (!m_haveAbilities)
                return tr("Failed to get parameters!");
            // The camera's own rate goes back as read, whatever its range.
            if (!Picked({m_bitrate, m_resolution, m_encodeType}))
                return QString();
            const qint64 lo = int32_t(m_abilities.bitrate.min);
            const qint64 hi = int32_t(m_abilities.bitrate.max);
            bool ok = false;
            const qint64 v = m_bitrate->text().toLongLong(&ok);
            return ok && v >= lo && v <= hi ? QString() : fieldbinding::RangeText(lo, hi);
        })
        .Writes([this](R& r) -> auto& { return Block(r).bitrate; })
        .JudgedAlways();
    e.Field(
        m_quality, [](const R&) {},
        [this](R& r) {
            // No quality list (the camera's maximum is below 20): the
            // camera's value stays.
            if (m_quality->count() > 0 && Picked({m_quality}))
                Block(r).qulity = uint8_t(CurrentValue(m_quality));
        })
        .Writes([this](R& r) -> auto& { return Block(r).qulity; });
}

// ---------------------------------------------------------------------------
// Page request and load

void FormParamVideo::OnRequestParam()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    // Login-time data of the camera object (no exchange).
    const _ZVK_SYS_INFO_S info = camera->GetSysInfo();
    const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
    m_systemRow->setVisible(caps.sys_cap_video_pal_ntsc != 0);
    m_channel = 0;
    {
        // The lists are built from this camera's abilities when they come:
        // another camera's never stay on show (nor go into a save).
        const FillScope filling(this, {m_encodeType, m_resolution, m_frameRate, m_bitrateType,
                                       m_profile, m_quality});
        for (QComboBox* list : {m_encodeType, m_resolution, m_frameRate, m_bitrateType, m_profile, m_quality})
            list->clear();
    }
    {
        const FillScope filling(this, {m_chn});
        m_chn->clear();
        const int channels = info.channelnum;
        if (channels > 1) {
            for (int i = 0; i < channels; ++i)
                m_chn->addItem(QString::number(i + 1), i);
            m_chnGroup->show();
        } else {
            m_chn->addItem(QStringLiteral("1"), 0);
            m_chnGroup->hide();
        }
        m_chn->setCurrentIndex(0);
    }
    {
        const FillScope filling(this, {m_streamId});
        m_streamId->clear();
        // The record holds stream ids 0 to 5: streams past 5 are not offered.
        const int streams = std::min<int>(info.streamnum, kMaxStream + 1);
        static const char* const kNames[] = {QT_TR_NOOP("Main Stream"), QT_TR_NOOP("Sub Stream"),
                                             QT_TR_NOOP("Third Stream")};
        for (int i = 0; i + 1 < streams; ++i) {
            const QString text = i < 3 ? tr(kNames[i])
                                       : QStringLiteral("Stream%1").arg(i + 1);
            m_streamId->addItem(text, i + 1);
        }
    }
}

void FormParamVideo::Load()
{
    m_haveAbilities = false;
    m_haveRate = false;
    m_abilities = Abilities();
    const int channel = m_channel;
    // A read shows the main stream; the read after a save the camera took
    // shows the stream the user saved, and the edits kept in the blocks of
    // the other streams shown before stay theirs. The stream shown keeps
    // its edits across that read as another stream does: its lists are
    // filled from the block read with the edited fields in it (a list that
    // depends on an edited one shows the entries of the user's choice), and
    // the edits are the user's again once the lists are in (ResumeStream).
    const bool again = Jobs().LoadsAfterWrite() && m_video.IsRead();
    if (again)
        KeepShownStream();
    std::map<int, KeptBlock> kept;
    for (auto it = m_streamEdits.begin(); it != m_streamEdits.end();) {
        const int s = it->first;
        if (again && s >= 0 && s <= kMaxStream && !it->second.editing.marked.empty()) {
            kept[s] = KeptBlock{m_video->venc[s], it->second.fields};
            ++it;
        } else {
            it = m_streamEdits.erase(it);
        }
    }
    const int stream = again ? m_stream : 1;
    const ParamKey key{unsigned(channel), 0};
    FormJob job = Read(m_video, key);
    job.Then([this, stream, kept]() {
        m_stream = stream;
        LoadingScope loading(this);
        {
            const FillScope filling(this, {m_streamId});
            const int at = m_streamId->findData(stream);
            if (m_streamId->count() > 0)
                m_streamId->setCurrentIndex(at >= 0 ? at : 0);
            m_stream = m_streamId->count() > 0 ? CurrentValue(m_streamId) : 1;
        }
        m_inputFields->Load(&*m_video);
        m_encodeFields->Load(&*m_video);
        for (const auto& [s, block] : kept) {
            const std::size_t from = BlockOffset(s);
            block.Into(m_video->venc[s], from);
            m_encodeFields->Rebase(*m_video, from, from + sizeof(_ZVK_VIDEO_ENC_S));
        }
    });
    job.Call<Abilities>([channel, stream](DeviceObject& o) { return FetchAbilities(o, channel, stream); },
                        [this](const Abilities& a) {
                            if (!a.ok)
                                return false;
                            m_abilities = a;
                            m_haveAbilities = true;
                            LoadingScope loading(this);
                            InitVideoCtrl();
                            // The input group shows the record again on the
                            // lists just built.
                            SelectValue(m_srcReso, SizeValue(m_video->vi_width, m_video->vi_height));
                            ShowEncoderType();
                            ApplyGates();
                            return true;
                        });
    AppendEncoderSteps(job, true);
    job.Then([this, stream]() { ResumeStream(stream); });
}

void FormParamVideo::KeepShownStream()
{
    StreamEdits& shown = m_streamEdits[m_stream];
    shown.shown = Watch().ShownStates({m_encodeFields.get()});
    shown.editing = Watch().EndEditing(*m_encodeFields);
    // Its fields the edits write go over the block read; the rest is the
    // camera's as read again (a value it kept otherwise than written).
    shown.fields.clear();
    for (const QWidget* control : shown.editing.marked)
        for (const auto& field : m_encodeFields->Declared(control))
            shown.fields.push_back(field);
    // What the controls the user did not change show comes from the read.
    auto& filled = shown.editing.filled;
    const auto& marked = shown.editing.marked;
    filled.erase(std::remove_if(filled.begin(), filled.end(),
                                [&marked](const auto& f) {
                                    return std::find(marked.begin(), marked.end(), f.first) == marked.end();
                                }),
                 filled.end());
}

void FormParamVideo::KeptBlock::Into(_ZVK_VIDEO_ENC_S& read, std::size_t from) const
{
    if (fields.empty()) {
        read = block;
        return;
    }
    auto* to = reinterpret_cast<unsigned char*>(&read);
    const auto* kept = reinterpret_cast<const unsigned char*>(&block);
    for (const auto& [at, size] : fields) {
        if (at < from || at + size > from + sizeof(_ZVK_VIDEO_ENC_S))
            continue;
        std::memcpy(to + (at - from), kept + (at - from), size);
    }
}

void FormParamVideo::ApplyGates()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const _ZVK_SYS_INFO_S info = camera->GetSysInfo();
    const _ZVK_SYSMODULE_INFO_S module = camera->GetSysModuleInfo();
    const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
    const QString model = fieldtext::Get(module.machine_type);
    const bool noRotate = model.contains(QLatin1String("KXM")) ||
                          model.contains(QLatin1String("KXR")) ||
                          model.contains(QLatin1String("KXT")) || info.hwplatform == 29 ||
                          info.hwplatform == 25 || info.hwplatform == 26;
    if (noRotate) {
        m_rotateRow->hide();
    } else {
        m_rotateRow->show();
        m_viGroup->show();
    }
    if (caps.valid) {
        m_rotateRow->setVisible(caps.sys_cap_rotate != 0);
        m_mirrorRow->setVisible(caps.sys_cap_mirror != 0);
        m_viGroup->setVisible(caps.sys_cap_rotate != 0 || caps.sys_cap_mirror != 0);
        m_cropRow->setVisible(caps.sys_cap_sensorcrop != 0);
    }
}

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

std::size_t FormParamVideo::BlockOffset(int stream)
{
    return offsetof(R, venc) + std::size_t(stream) * sizeof(_ZVK_VIDEO_ENC_S);
}

_ZVK_VIDEO_ENC_S& FormParamVideo::Block(R& r) const { return r.venc[StreamIndex()]; }
const _ZVK_VIDEO_ENC_S& FormParamVideo::Block(const R& r) const { return r.venc[StreamIndex()]; }

bool FormParamVideo::Picked(std::initializer_list<const QWidget*> controls) const
{
    for (const QWidget* c : controls)
        if (IsChanged(c))
            return true;
    return false;
}

int FormParamVideo::StreamIndex() const
{
    // T: the stream list's value (0 when the list is empty), within the
    // record's blocks.
    const int t = m_streamId->count() > 0 ? CurrentValue(m_streamId) : 0;
    return std::clamp(t, 0, int(kMaxStream));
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
// Controls

void FormParamVideo::on_comboBox_chn_currentIndexChanged(int index)
{
    if (index < 0 || Watch().IsLoading())
        return;
    m_channel = m_chn->itemData(index).toInt();
    {
        const FillScope filling(this, {m_streamId});
        if (m_streamId->count() > 0)
            m_streamId->setCurrentIndex(0);
    }
    ScheduleRead();
}

void FormParamVideo::on_comboBox_streamId_currentIndexChanged(int index)
{
    if (index < 0 || Watch().IsLoading() || !m_video.IsRead() || !m_haveAbilities)
        return;
    // The edits made on the stream shown so far stay in its block; what the
    // lists show for the next stream is not the user's.
    StreamEdits& left = m_streamEdits[m_stream];
    left = StreamEdits();
    left.shown = Watch().ShownStates({m_encodeFields.get()});
    left.editing = Watch().EndEditing(*m_encodeFields);
    m_stream = m_streamId->itemData(index).toInt();
    const int channel = m_channel;
    const int stream = m_stream;
    FormJob job = Job();
    job.Call<Abilities>([channel, stream](DeviceObject& o) { return FetchAbilities(o, channel, stream); },
                        [this](const Abilities& a) {
                            if (!a.ok)
                                return false;
                            m_abilities = a;
                            LoadingScope loading(this);
                            InitVideoCtrl();
                            SelectValue(m_srcReso, SizeValue(m_video->vi_width, m_video->vi_height));
                            ShowEncoderType();
                            return true;
                        });
    AppendEncoderSteps(job, true);
    job.Then([this, stream]() { ResumeStream(stream); });
}

void FormParamVideo::ResumeStream(int stream)
{
    const auto it = m_streamEdits.find(stream);
    if (it == m_streamEdits.end() || stream != m_stream || !m_video.IsRead())
        return;
    const CameraFormWatch::Editing editing = std::move(it->second.editing);
    m_streamEdits.erase(it);
    // The lists show the block with the edits kept in it; compared with
    // what they showed as read, those are the user's edits again: the block
    // is the camera's again and the controls make the edits anew, so that a
    // control put back sends the camera's value.
    const std::size_t from = BlockOffset(StreamIndex());
    Block(*m_video) = Block(m_video.AsRead());
    m_encodeFields->Rebase(m_video.AsRead(), from, from + sizeof(_ZVK_VIDEO_ENC_S));
    Watch().ResumeEditing(editing);
}

void FormParamVideo::SettleSavedStream(int stream, const CameraFormWatch::ControlStates& atClick)
{
    // Shown at the write's end, the stream's controls were settled by the
    // form base; kept for a later showing, its edits are settled here as
    // they would have been.
    const auto it = m_streamEdits.find(stream);
    if (it == m_streamEdits.end())
        return;
    CameraFormWatch::Editing& editing = it->second.editing;
    auto stateIn = [](const CameraFormWatch::ControlStates& states, const QWidget* control) {
        const auto at = std::find_if(states.begin(), states.end(),
                                     [control](const auto& s) { return s.first == control; });
        return at == states.end() ? QVariant() : at->second;
    };
    for (auto& [control, filled] : editing.filled) {
        const QVariant sent = stateIn(atClick, control);
        if (!sent.isValid())
            continue;
        filled = sent;
        // Left showing what was sent: no edit any more.
        if (stateIn(it->second.shown, control) == sent)
            editing.marked.erase(std::remove(editing.marked.begin(), editing.marked.end(), control),
                                 editing.marked.end());
    }
}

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

void FormParamVideo::SetCropX(int nValue)
{
    // Called by the slider's own change too: set only when it differs.
    if (m_cropX->value() != nValue)
        m_cropX->setValue(nValue);
    m_cropXTip->setText(QString::number(m_cropX->value()));
}

void FormParamVideo::SetCropY(int nValue)
{
    if (m_cropY->value() != nValue)
        m_cropY->setValue(nValue);
    m_cropYTip->setText(QString::number(m_cropY->value()));
}

bool FormParamVideo::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_cropX || watched == m_cropY) && event->type() == QEvent::MouseButtonPress) {
        auto* slider = static_cast<QSlider*>(watched);
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            const int value = QStyle::sliderValueFromPosition(
                slider->minimum(), slider->maximum(), qRound(press->localPos().x()),
                slider->width(), false);
            slider->setValue(value);
        }
    }
    return ParamForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Saves

void FormParamVideo::on_pushButton_save_encode_clicked()
{
    // The group's own checks first (a read under way is the save's to say).
    const QString why = Jobs().IsReadPending() ? QString() : m_encodeFields->Refusal();
    if (!why.isEmpty()) {
        m_tip->Show(why, false);
        return;
    }
    if (!Writes().CheckedOrSay())
        return;
    if (!Camera()) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    const unsigned long channel = unsigned(m_channel);
    const unsigned long stream = unsigned(StreamIndex());
    // The camera in focus alone, at the stream's own key, the encoding
    // fields' edits alone (the video input as the camera has it). The write
    // the camera took is the record's last read from then on, and the read
    // after it keeps the video-input edits not saved yet (a crop moved).
    const int saved = m_stream;
    const CameraFormWatch::ControlStates atClick = Watch().ShownStates({m_encodeFields.get()});
    const ReadTag tag = m_video.Tag();
    Save(m_video,
         SaveTo::At({channel, 0})
             .Writing({channel, stream})
             .Focus()
             .Tip(m_tip)
             .Carrying({m_encodeFields.get()}))
        .Done([this, saved, atClick, tag](Outcome o) {
            if (o == Outcome::Written && m_video.IsRead() && m_video.Tag() == tag)
                SettleSavedStream(saved, atClick);
        });
}

void FormParamVideo::on_pushButton_refresh_encode_clicked()
{
    OnRequestParam();
    ScheduleRead();
}

void FormParamVideo::on_pushButton_reset_clicked()
{
    if (!Camera() || !Writes().CheckedOrSay())
        return;
    Writes().Command(ZVK_CMD_RESET, QByteArrayLiteral("3"), QByteArray(), 0, m_tip).Done([this](Outcome) {
        OnRequestParam();
        ScheduleRead();
    });
}

void FormParamVideo::on_pushButton_save_vi_clicked()
{
    if (Writes().QueuedBehindWrite() || !Writes().CheckedOrSay())
        return;
    const unsigned long channel = unsigned(m_channel);
    const unsigned long stream = unsigned(StreamIndex());
    // The video-input fields alone copied in; the stream's block goes out as
    // the record holds it (as read, or as read again after an encoding save).
    // The read after a write the camera took shows the channel and stream
    // saved (or those the user chose meanwhile), never the first channel: a
    // Save clicked meanwhile goes where it was clicked.
    Save(m_video, SaveTo::At({channel, 0}).Writing({channel, stream}).Tip(m_tipVi).Carrying({m_inputFields.get()}));
}

void FormParamVideo::on_pushButton_refresh_vi_clicked()
{
    OnRequestParam();
    ScheduleRead();
}
