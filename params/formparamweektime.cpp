#include "formparamweektime.h"

#include "ui/formrows.h"
#include "ui/framelesswindow.h"
#include "ui/quihelper.h"
#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

FormParamWeekTime::FormParamWeekTime(QWidget* parent, FennickApp* controller,
                                     const QString& groupTitle)
    : CameraPopup(parent, controller)
{
    FormRows rows = FormRows::Plain(this);
    m_grid = new WeekGrid(groupTitle.isEmpty() ? tr("Alarm Time") : groupTitle, this);
    rows.column()->addWidget(m_grid);
    m_middle = new QVBoxLayout();
    m_middle->setContentsMargins(0, 0, 0, 0);
    rows.column()->addLayout(m_middle);
    m_fullTime = rows.Check("label_fullTime", QString(), "checkBox_fullTime", tr("Full-time"));
    const SaveRow save = AddSaveRow(rows);
    m_tip = save.tip;
    // The rows are the user's edits from their change until a read fills
    // them again or a write the camera took carried them: a row changed
    // while a save runs stays the user's over the read after it, and goes
    // with the next Save.
    for (int row = 0; row < week::kRows; ++row)
        Watch().WatchChanges({m_grid->StartEdit(row), m_grid->EndEdit(row)});
    // "Refresh" empties the rows before its read (a fill: no edit of the
    // user's): what shows is the camera's.
    connect(save.refresh, &QPushButton::clicked, this, [this]() {
        LoadingScope emptied(this);
        m_grid->ForgetCameraWeek();
        m_grid->SetTimes(week::Empty());
        m_fullTime->setChecked(false);
    });
    QMetaObject::connectSlotsByName(this);
}

FormParamWeekTime::~FormParamWeekTime() = default;

namespace {

// The points of the detection records that the camera may leave unset: a
// rule's points the reply does not carry stay unset (-1, -1), never the
// corner (0, 0), so the week's save sends them back as the camera has them.
void Unset(_ZVK_AI_POINT_S& p)
{
    p.x = -1;
    p.y = -1;
}
void UnsetPoints(_ZVK_AI_PERIMETER_S& r)
{
    for (_ZVK_AI_POLYGON_S& polygon : r.polygon)
        for (_ZVK_AI_POINT_S& p : polygon.point)
            Unset(p);
}
void UnsetPoints(_ZVK_AI_PERIMETER_INTRUSION_S& r)
{
    for (auto& area : r.polygon)
        for (_ZVK_AI_POINT_S& p : area.point)
            Unset(p);
}
void UnsetPoints(_ZVK_AI_LINE_CROSSING_S& r)
{
    for (_ZVK_CROSSING_LINE_S& line : r.line) {
        Unset(line.start_point);
        Unset(line.end_point);
    }
}
void UnsetPoints(_ZVK_AI_FACE_S& r)
{
    for (_ZVK_AI_FACE_RULE_S& rule : r.polygon)
        for (_ZVK_AI_POINT_S& p : rule.point)
            Unset(p);
}

}  // namespace

void FormParamWeekTime::on_pushButton_save_clicked()
{
    const QString why = m_grid->Refusal();
    if (!why.isEmpty()) {
        m_tip->Show(why, false);
        return;
    }
    // A changed row replaces what the camera holds on its day: where the row
    // could not show all of it (two ranges, seconds), the user says so first.
    const QStringList lost = m_grid->Overwritten();
    if (!lost.isEmpty()
        && !Ask(tr("Save"), tr("The rows cannot show all that the camera holds on these days:\n%1\n"
                               "Saving writes the rows' times instead. Save?")
                                .arg(lost.join(QLatin1Char('\n')))))
        return;
    SaveWeek();
}

void FormParamWeekTime::on_checkBox_fullTime_clicked(bool checked)
{
    m_grid->SetTimes(checked ? week::FullTime() : week::Empty());
}

FormParamMotionTime::FormParamMotionTime(QWidget* parent, FennickApp* controller)
    : DetectionWeekTime(parent, controller)
{
    setObjectName(QStringLiteral("FormParamMotionTime"));
}

FormParamIOTime::FormParamIOTime(QWidget* parent, FennickApp* controller)
    : DetectionWeekTime(parent, controller)
{
    setObjectName(QStringLiteral("FormParamIOTime"));
}

FormParamSmartTime::FormParamSmartTime(QWidget* parent, FennickApp* controller)
    : DetectionWeekTime(parent, controller)
{
    setObjectName(QStringLiteral("FormParamSmartTime"));
    Record().SetPreset([](_ZVK_AI_PERIMETER_S& r) { UnsetPoints(r); });
}

FormParamLcdTime::FormParamLcdTime(QWidget* parent, FennickApp* controller)
    : DetectionWeekTime(parent, controller)
{
    setObjectName(QStringLiteral("FormParamLcdTime"));
    Record().SetPreset([](_ZVK_AI_LINE_CROSSING_S& r) { UnsetPoints(r); });
}

FormParamPidTime::FormParamPidTime(QWidget* parent, FennickApp* controller)
    : DetectionWeekTime(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPidTime"));
    Record().SetPreset([](_ZVK_AI_PERIMETER_INTRUSION_S& r) { UnsetPoints(r); });
}

FormParamFaceTime::FormParamFaceTime(QWidget* parent, FennickApp* controller)
    : FormParamWeekTime(parent, controller)
{
    setObjectName(QStringLiteral("FormParamFaceTime"));
    m_face.SetPreset([](_ZVK_AI_FACE_S& r) { UnsetPoints(r); });
    m_faceEx.SetPreset([](_ZVK_AI_FACE_S& r) { UnsetPoints(r); });
}

void FormParamFaceTime::Load()
{
    // The camera object learnt at login which face settings it has.
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    m_newFace = camera->IsNewFaceCfg();
    if (m_newFace)
        Read(m_faceEx, Key()).Then([this]() { Grid()->ShowCameraWeek(m_faceEx->segment); });
    else
        Read(m_face, Key()).Then([this]() { Grid()->ShowCameraWeek(m_face->segment); });
}

void FormParamFaceTime::SaveWeek()
{
    auto fill = [merge = Grid()->Merger()](auto& r) { return merge(r.segment); };
    if (m_newFace)
        Save(m_faceEx, fill, SaveTo::At(Key()).Tip(Tip()));
    else
        Save(m_face, fill, SaveTo::At(Key()).Tip(Tip()));
}

FramelessWindow* OpenCameraPopup(CameraForm* opener, CameraPopup* popup, const QString& title,
                                 const QSize& size, const QString& mac, int channel)
{
    popup->SetOpener(opener);
    popup->UpdateInfo(mac, channel);
    auto* host = new FramelessWindow(opener);
    host->showModal(popup, title, size);
    return host;
}

QSize ScreenShare(double width, double height)
{
    const QRect area = QUIHelper::getScreenRect(true);
    return QSize(int(area.width() * width), int(std::lround(area.height() * height)));
}
