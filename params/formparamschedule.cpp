#include "formparamschedule.h"

#include "alarmnames.h"
#include "paramformhelpers.h"

#include "fennick/cameratext.h"

#include "ui/iconhelper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Schemes = zvk::ConfigRecordT<ZVK_CFG_SCHEME>;

QStandardItem* CentredItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}

// The edit button of a row: the FontAwesome pen (U+F044) at 14 pixels.
QPushButton* EditButton(QWidget* parent, int id)
{
    auto* button = new QPushButton(parent);
    IconHelper::setIconFontIndex(1);
    IconHelper::setIcon(button, 0xF044, 14);
    button->setProperty("id", id);
    button->setObjectName(QStringLiteral("pushButton_edit%1").arg(id));
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// The schedule editor

FormParamScheduleTime::FormParamScheduleTime(QWidget* parent, FennickApp* controller)
    : FormParamWeekTime(parent, controller, tr("Schedule Time"))
{
    setObjectName(QStringLiteral("FormParamScheduleTime"));
    m_table = formlayout::Table(this, {{tr("Action Name"), tr("Status")}}, &m_model);
    Middle()->addWidget(m_table);
}

FormParamScheduleTime::~FormParamScheduleTime() = default;

void FormParamScheduleTime::SetScheduleIndex(int index)
{
    m_index = index >= 0 && index < ZVK_MAX_SCHEME ? index : 0;
}

void FormParamScheduleTime::Load()
{
    Read(m_schemes).Read(m_actions).Then([this]() {
        Grid()->ShowCameraWeek((*m_schemes)[std::size_t(m_index)].segment);
        UpdateActionList();
    });
}

void FormParamScheduleTime::UpdateActionList()
{
    m_model->removeRows(0, m_model->rowCount());
    const _ZVK_SCHEME_CFG_S& scheme = (*m_schemes)[std::size_t(m_index)];
    for (int n = 0; n < ZVK_MAX_ACTION; ++n) {
        m_links[n] = nullptr;
        const _ZVK_ACTION_S& action = (*m_actions)[std::size_t(n)];
        if (action.valid != 1)
            continue;
        const int row = m_model->rowCount();
        m_model->appendRow({CentredItem(fennick::ShownCameraText(alarmname::Get(action.action_name))),
                            CentredItem(QString())});
        QCheckBox* box = formlayout::CheckCell(m_table, m_model->index(row, 1),
                                               QStringLiteral("checkBox_link%1").arg(n), n);
        bool linked = false;
        for (int32_t entry : scheme.action)
            linked = linked || entry == n;
        box->setChecked(linked);
        Watch().WatchChange(box);
        m_links[n] = box;
    }
}

void FormParamScheduleTime::SaveWeek()
{
    // The week shows the schedules and the table the actions of one read:
    // without the actions nothing is saved.
    if (m_schemes.IsRead() && !m_actions.IsRead()) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // What the editor shows at the click, for any camera's schedules (the
    // camera in focus's as read, another checked camera's own): the rows
    // the user changed, and the links when one was clicked.
    const int index = m_index;
    const std::function<bool(week::Segments&)> merge = Grid()->Merger();
    bool linksEdited = false;
    for (int n = 0; n < ZVK_MAX_ACTION; ++n)
        linksEdited = linksEdited || (m_links[n] && IsChanged(m_links[n]));
    std::vector<std::pair<int, int32_t>> links;
    for (int n = 0; n < ZVK_MAX_ACTION && linksEdited; ++n) {
        if (m_links[n])
            links.emplace_back(n, m_links[n]->isChecked() ? n : -1);
    }
    Save(m_schemes,
         [index, merge, links](Schemes& r) {
             _ZVK_SCHEME_CFG_S& scheme = r[std::size_t(index)];
             // The days the user did not change stay as the camera holds
             // them (a second range, seconds, a day switched off).
             if (!merge(scheme.segment))
                 return false;
             // A listed action is linked (entry n holds n) or not (-1); the
             // entries of actions not listed go back as read.
             // Untouched, the links go back as read, in the camera's own
             // order.
             for (const auto& [n, id] : links)
                 scheme.action[n] = id;
             // The other schedules go without their weeks, which the camera
             // keeps.
             for (int i = 0; i < ZVK_MAX_SCHEME; ++i) {
                 if (i == index)
                     continue;
                 for (_ZVK_SEGMENT_S& s : r[std::size_t(i)].segment)
                     s.on = 0;
             }
             return true;
         },
         SaveTo::At({}).Tip(Tip()));
}

// ---------------------------------------------------------------------------
// The schedule list

FormParamSchedule::FormParamSchedule(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamSchedule"));
    FormRows rows = FormRows::Plain(this);
    m_table = rows.Table({{tr("Schedule Name"), tr("ID"), tr("Edit"), tr("Open")}}, &m_model);
    m_tip = AddSaveRow(rows).tip;

    auto& b = Bind(m_schemes);
    for (int n = 0; n < ZVK_MAX_SCHEME; ++n) {
        m_model->appendRow({CentredItem(QString()), CentredItem(QString::number(n)),
                            CentredItem(QString()), CentredItem(QString())});
        auto* name = new QLineEdit(m_table);
        name->setObjectName(QStringLiteral("lineEdit_name%1").arg(n));
        name->setProperty("id", n);
        name->setAlignment(Qt::AlignCenter);
        name->setMaxLength(alarmname::kBytes);
        auto* edit = EditButton(m_table, n);
        m_table->setIndexWidget(m_model->index(n, 0), name);
        m_table->setIndexWidget(m_model->index(n, 2), edit);
        QCheckBox* open = formlayout::CheckCell(m_table, m_model->index(n, 3),
                                                QStringLiteral("checkBox_open%1").arg(n), n);
        m_names[n] = name;
        m_open[n] = open;
        connect(edit, &QPushButton::clicked, this, [this, n]() { OpenEditor(n); });

        const std::size_t i = std::size_t(n);
        // The name shows its neutral form; an untouched name goes back as
        // read.
        b.Field(
            name,
            [name, i](const Schemes& r) { fieldtext::ShowInEdit(name, alarmname::Get(r[i].name)); },
            [this, name, i](Schemes& r) {
                if (IsChanged(name))
                    alarmname::Put(r[i].name, fieldtext::FromEdit(name));
            },
            [this, name]() {
                return !IsChanged(name) || alarmname::Fits(fieldtext::FromEdit(name))
                           ? QString()
                           : tr("Schedule name is too long!");
            })
            .Writes([i](Schemes& r) -> auto& { return r[i].name; });
        b.Check(open, [i](Schemes& r) -> auto& { return r[i].on; });
    }
    QMetaObject::connectSlotsByName(this);
}

// An open editor's window is a child of the list and goes with it; its end
// reads nothing then.
FormParamSchedule::~FormParamSchedule()
{
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
}

void FormParamSchedule::Load()
{
    QVector<Kept> keep;
    keep.swap(m_keep);
    Read(m_schemes).Then([this, keep]() {
        // Outside the loading flag: the controls count as edited again.
        for (const Kept& k : keep) {
            if (k.name) {
                m_names[k.row]->setText(k.text);
                Watch().MarkChanged(m_names[k.row]);
            } else {
                m_open[k.row]->setChecked(k.on);
                Watch().MarkChanged(m_open[k.row]);
            }
        }
    });
}

void FormParamSchedule::RereadKeepingEdits()
{
    m_keep.clear();
    for (int n = 0; n < ZVK_MAX_SCHEME; ++n) {
        if (IsChanged(m_names[n]))
            m_keep.append(Kept{n, true, m_names[n]->text(), false});
        if (IsChanged(m_open[n]))
            m_keep.append(Kept{n, false, QString(), m_open[n]->isChecked()});
    }
    ScheduleRead();
}

void FormParamSchedule::on_pushButton_save_clicked()
{
    // Names, switches and linked actions of all eight; no weekly time.
    Save(m_schemes,
         [](Schemes& r) {
             for (_ZVK_SCHEME_CFG_S& s : r)
                 std::memset(static_cast<void*>(s.segment), 0, sizeof s.segment);
         },
         SaveTo::At({}).Tip(m_tip));
}

void FormParamSchedule::OpenEditor(int index)
{
    if (m_editor || Mac().isEmpty())
        return;
    auto* editor = new FormParamScheduleTime(nullptr, &App());
    m_editor = editor;
    editor->SetScheduleIndex(index);
    OpenCameraPopup(this, editor, tr("Schedule Time"), ScreenShare(0.5, 0.75), Mac());
    // The list reads again itself when the editor closes, keeping what the
    // user typed in it meanwhile.
    editor->SetOpener(nullptr);
    connect(editor, &CameraPopup::Closed, this, [this]() { RereadKeepingEdits(); });
}
