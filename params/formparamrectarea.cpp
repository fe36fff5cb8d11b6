#include "formparamrectarea.h"

#include "ui/tiplabel.h"
#include "ui/formrows.h"
#include "video/ffmpegwidget.h"
#include "video/recteditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

RectAreaForm::RectAreaForm(QWidget* parent, FennickApp* controller, int areas, MediaPreview::StreamRule rule)
    : ParamForm(parent, controller), m_areas(areas)
{
    MediaPreview::Style style;
    style.doubleClickFullWindow = false;
    style.screenRatio = true;
    style.minimumSize = QSize(600, 400);
    style.rule = rule;
    m_preview = new MediaPreview(this, style, &App());
    connect(this, &ParamForm::RequestParam, this, &RectAreaForm::OnRequestParam);
}

void RectAreaForm::Build()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_preview->Panel(), 1);
    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("widget_controls"));
    column->addWidget(controls);
    FormRows rows = FormRows::Plain(controls);
    FormRows chnRow = rows.Group("widget_chn", &m_chnRow);
    m_chn = chnRow.Combo("label_chn", tr("Channel:"), "comboBox_chn", 200);
    AddLeadingRows(rows);
    m_enable = rows.Check("label_enable", QString(), "checkBox_enable", tr("Enable"));
    m_areaId = rows.Combo("label_areaId", tr("Set area id:"), "comboBox_areaId", 200);
    for (int i = 0; i < m_areas; ++i)
        m_areaId->addItem(QString::number(i + 1), i);
    // "Refresh" requests the page again (back to the first channel).
    QPushButton* refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
    QPushButton* clear = rows.MakeButton("pushButton_clear", tr("Clear"));
    m_tip = AddSaveRow(rows, false, {refresh, clear}).tip;
    connect(refresh, &QPushButton::clicked, this, [this]() {
        OnRequestParam();
        ScheduleRead();
    });
    rows.Stretch();

    connect(m_areaId, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i < 0 || Watch().IsLoading())
            return;
        if (AreaChoiceNeedsLoad() && !m_loaded)
            return;
        PlaceArea(m_areaId->itemData(i).toInt());
    });
    FollowChannelChoice(m_preview, m_chn, m_channel);
    QMetaObject::connectSlotsByName(this);
}

void RectAreaForm::UpdateMac(const QString& mac)
{
    ParamForm::UpdateMac(mac);
    m_preview->UpdateMac(mac);
}

void RectAreaForm::OnRequestParam()
{
    RequestPreviewChannels(m_preview, m_chn, m_chnRow, m_channel, QStringLiteral("1"));
}

void RectAreaForm::Load()
{
    m_loaded = false;
    // A read shows the first area; the read after a save the camera took
    // shows the area saved.
    const int area = Jobs().LoadsAfterWrite() ? std::max(0, m_areaId->currentIndex()) : 0;
    // The video record gives the rotation and mirror codes; its failure is
    // told and the load goes on (the editor stays off). A camera that is
    // not there or not logged in ends the load without a word, as every
    // page's read does.
    FormJob job = ReadQuiet(m_video, ParamKey{(unsigned long)m_channel, 0});
    job.Check([this]() { return m_video.IsRead() || !Camera().isNull(); });
    job.Then([this]() {
        if (!m_video.IsRead()) {
            Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
            return;
        }
        OpenPreview();
    });
    ReadAreas(job);
    job.Then([this, area]() { ShowRead(area); });
}

void RectAreaForm::OpenPreview()
{
    if (!m_preview->Open(Mac(), m_channel, PreviewStream()))
        return;
    FFmpegWidget* w = m_preview->widget();
    if (!w)
        return;
    w->setDBClickFullWndFlag(false);
    w->rectEditor().setRotateAndMirror(m_video->rotate, m_video->mirror);
    w->rectEditor().setOn(true);
    if (AreasRead())
        PlaceArea(m_areaId->currentData().toInt());
}

void RectAreaForm::ShowRead(int area)
{
    {
        LoadingScope loading(this);
        m_enable->setChecked(OnSwitch() != 0);
        m_areaId->setCurrentIndex(area < m_areaId->count() ? area : 0);
    }
    PlaceArea(m_areaId->currentData().toInt());
    m_loaded = true;
}

void RectAreaForm::PlaceArea(int i)
{
    FFmpegWidget* w = m_preview->widget();
    if (!w || i < 0 || i >= m_areas)
        return;
    const _ZVK_AREA_S& a = AreaAt(i);
    w->rectEditor().setArea(a.x, a.y, a.width, a.height);
    m_placed = w->rectEditor().area();
    w->update();
}

void RectAreaForm::Store()
{
    FFmpegWidget* w = m_preview->widget();
    const int i = m_areaId->currentData().toInt();
    // The switch is a bound row of its own (BindSwitch).
    // The area shown as read goes back as read (sizes beyond 100 too): only
    // a rectangle the user drew or cleared is stored.
    if (!w || i < 0 || i >= m_areas || w->rectEditor().area() == m_placed)
        return;
    const QRect r = w->rectEditor().area();
    // The camera's percent: each value within 0..100.
    auto percent = [](int v) { return uint16_t(std::clamp(v, 0, 100)); };
    _ZVK_AREA_S& a = AreaAt(i);
    a.x = percent(r.left());
    a.y = percent(r.top());
    a.width = percent(r.right() - r.left());
    a.height = percent(r.bottom() - r.top());
}

void RectAreaForm::on_pushButton_save_clicked()
{
    // A click while a save runs waits for it (the picture may be away
    // then, while another channel is read).
    if (Writes().QueuedBehindWrite() || !m_preview->widget())
        return;
    SaveAreas([this]() { Store(); });
}

void RectAreaForm::on_pushButton_clear_clicked()
{
    FFmpegWidget* w = m_preview->widget();
    if (Writes().QueuedBehindWrite() || !w)
        return;
    w->rectEditor().clear();
    w->update();
    SaveAreas([this]() { Store(); });
}
