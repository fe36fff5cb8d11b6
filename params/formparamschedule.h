// "Schedule Setup": the camera's eight named alarm schedules (configuration
// type 51, read and written as one block of eight). The list renames and
// switches them and saves names, switches and linked actions of all eight
// without any weekly time (the camera keeps the week of a schedule written
// without segments); "Edit" opens the schedule editor of one schedule, which
// edits its week and its linked actions and saves them itself. The list
// reads again when the editor closes, so a later save of the list sends what
// the editor stored; names and switches edited in the list and not yet saved
// stay as the user left them (and still count as edited).
#pragma once

#include "formparamweektime.h"
#include "paramform.h"

#include <QPointer>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TipLabel;

// The week and the linked alarm actions of one schedule, in the pop-up
// "Schedule Time". Its save writes all eight schedules as read, the chosen
// one with the days whose rows the user changed and the links (when one was
// changed), every other day as the camera holds it; the seven others go
// without their weeks (their segments switched off: the camera keeps the
// week of a schedule written without one).
class FormParamScheduleTime : public FormParamWeekTime
{
    Q_OBJECT
public:
    explicit FormParamScheduleTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamScheduleTime() override;

    // The schedule edited, 0 to 7 (others are taken as 0).
    void SetScheduleIndex(int index);
    int ScheduleIndex() const { return m_index; }

protected:
    void Load() override;
    void SaveWeek() override;

private:
    void UpdateActionList();

    int m_index = 0;
    ParamRecord<ZVK_CFG_SCHEME> m_schemes;
    ParamRecord<ZVK_CFG_ACTION> m_actions;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    // The link box of each listed action (null: the action is not defined).
    QCheckBox* m_links[ZVK_MAX_ACTION] = {};
};

class FormParamSchedule : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamSchedule(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSchedule() override;

    // The open schedule editor, or null.
    FormParamScheduleTime* Editor() const { return m_editor; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    // The user's unsaved edit of one row's name or switch.
    struct Kept
    {
        int row;
        bool name;        // the name edit, else the switch
        QString text;
        bool on;
    };

    void OpenEditor(int index);
    // The read after the editor closed: the list's unsaved edits survive it.
    void RereadKeepingEdits();

    ParamRecord<ZVK_CFG_SCHEME> m_schemes;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QLineEdit* m_names[ZVK_MAX_SCHEME] = {};
    QCheckBox* m_open[ZVK_MAX_SCHEME] = {};
    TipLabel* m_tip = nullptr;
    QPointer<FormParamScheduleTime> m_editor;
    // Edits to put back after the next good read.
    QVector<Kept> m_keep;
};
