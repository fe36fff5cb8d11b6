#include "formparamroi.h"

#include "ui/formrows.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

FormParamRoi::FormParamRoi(QWidget* parent, FennickApp* controller)
    : RectAreaForm(parent, controller, kAreas, MediaPreview::StreamRule::Choice)
{
    setObjectName(QStringLiteral("FormParamRoi"));
    Build();
    BindSwitch(Bind(m_roi), &R::on);
}

void FormParamRoi::AddLeadingRows(FormRows& rows)
{
    m_streamId = rows.Combo("label_stream", tr("Stream:"), "comboBox_streamId", 200);
    connect(m_streamId, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i < 0 || Watch().IsLoading() || !IsLoaded())
            return;
        ChooseStream(i);
    });
}

void FormParamRoi::Load()
{
    // A read shows the first stream; the read after a save the camera took
    // shows the stream saved.
    FillStreams(Jobs().LoadsAfterWrite() ? m_stream : 1);
    RectAreaForm::Load();
}

void FormParamRoi::FillStreams(int stream)
{
    const FillScope filling(this, {m_streamId});
    m_streamId->clear();
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        // streamnum comes from the camera: streams 1 to streamnum - 1, at
        // most the five the video record holds.
        const int last = std::min(int(camera->GetSysInfo().streamnum) - 1, kMaxStream);
        for (int k = 1; k <= last; ++k)
            m_streamId->addItem(QStringLiteral("Stream%1").arg(k), QString::number(k));
    }
    const int at = m_streamId->findData(QString::number(stream));
    if (m_streamId->count() > 0)
        m_streamId->setCurrentIndex(at >= 0 ? at : 0);
    m_stream = at >= 0 ? stream : 1;
}

void FormParamRoi::ChooseStream(int index)
{
    m_stream = std::clamp(m_streamId->itemData(index).toString().toInt(), 1, kMaxStream);
    m_preview->Close();
    OpenPreview();
    Read(m_roi, Key()).Then([this]() {
        {
            LoadingScope loading(this);
            m_enable->setChecked(m_roi->on != 0);
            m_areaId->setCurrentIndex(0);
        }
        PlaceArea(0);
    });
}

void FormParamRoi::ReadAreas(FormJob& job)
{
    job.Read(m_roi, Key());
}

FormJob FormParamRoi::SaveAreas(std::function<void()> fill)
{
    // What the user drew or switched goes into the record as an edit.
    // An area is the user's whole once drawn or cleared.
    using B = RecordBinding<R>;
    B::Ranges fields;
    for (const _ZVK_AREA_S& area : m_roi->area)
        fields.push_back(B::FieldOf(*m_roi, area));
    Bind(m_roi).Edit([fill](R&) { fill(); }, fields);
    return Save(m_roi, SaveTo::At(Key()).Tip(m_tip));
}
