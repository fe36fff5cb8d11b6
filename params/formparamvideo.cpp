// "Video Setup": the page, its bindings, its read and its saves. The
// camera's abilities and the lists built from them are in
// formparamvideo_lists.cpp; the channel and stream shown, and the edits
// kept for each stream, in formparamvideo_streams.cpp.
#include "formparamvideo.h"

#include "paramformhelpers.h"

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

namespace {

constexpr int kCropMax = 256;

}  // namespace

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

    BuildInputGroup(rows);
    BuildEncodeGroup(rows);
    m_tip->AlsoClear(m_tipVi);
    m_tipVi->AlsoClear(m_tip);
    rows.Stretch();

    FillChoices(m_system, {{tr("PAL"), 1}, {tr("NTSC"), 2}});
    FillChoices(m_rotate, {{QString::fromUtf8("0°"), 0}, {QString::fromUtf8("90°"), 1}, {QString::fromUtf8("180°"), 2}, {QString::fromUtf8("270°"), 3}});
    FillChoices(m_mirror, {{tr("Close"), 0},
                           {tr("Horizontal"), 1},
                           {tr("Vertical"), 2},
                           {tr("Horizontal & Vertical"), 3}});
    m_chn->addItem(QStringLiteral("1"), 0);
}

void FormParamVideo::BuildInputGroup(FormRows& rows)
{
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
}

void FormParamVideo::BuildEncodeGroup(FormRows& rows)
{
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
    rows.column()->addWidget(encodeGroup);
}

void FormParamVideo::BindFields()
{
    // Each group's fields are bound apart (not through Bind, which a save
    // of the record would store whole): a save stores its own group only.
    m_inputFields = std::make_unique<RecordBinding<R>>(&Watch(), &*m_video);
    m_encodeFields = std::make_unique<RecordBinding<R>>(&Watch(), &*m_video);
    BindInput(*m_inputFields);
    BindEncoder(*m_encodeFields);
    BindRates(*m_encodeFields);
}

void FormParamVideo::BindInput(RecordBinding<R>& vi)
{
    // The video input: the input size the camera lists, system, rotation,
    // mirror and the crop in pixels.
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
}

void FormParamVideo::BindEncoder(RecordBinding<R>& e)
{
    // The encoder of the chosen stream (its block of the record). The lists
    // are the camera's: a read fills them once the abilities are in (Load).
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
}

void FormParamVideo::BindRates(RecordBinding<R>& e)
{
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

bool FormParamVideo::Picked(std::initializer_list<const QWidget*> controls) const
{
    for (const QWidget* c : controls)
        if (IsChanged(c))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The crop sliders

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
