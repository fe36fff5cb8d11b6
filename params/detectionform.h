// The frame every detection page shares (motion, alarm input and output,
// and the AI detections): the channel row, "Enable" with the "Schedule" and
// "Area" pop-ups, the linked-action table over the camera's alarm actions,
// and the row of "Save", "Refresh" and "Reset".
//
// The linked-action table lists the camera's defined alarm actions (type
// 50, read after the page's record) with a box each; the record's eight
// action ids hold i for a linked action i and -1 for an unlinked one. Only
// the listed actions' ids are written by a save; the others go back as read.
//
// "Schedule" opens the page's weekly time editor and "Area" its area editor
// (a pop-up the page makes) for the camera and channel shown; at most one of
// each is open, and the page reads again when one closes, so a later save
// carries what the pop-up stored. "Reset" restores the camera's defaults of
// the page's modules (command 702) on every checked camera and reads again.
#pragma once

#include "paramform.h"

#include "forms/keyselector.h"

#include <QPointer>

class CameraPopup;
class FormParamWeekTime;
class FormRows;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TipLabel;

class DetectionForm : public ParamForm
{
    Q_OBJECT
public:
    using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

    explicit DetectionForm(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~DetectionForm() override;

    // The open pop-ups (null when none).
    CameraPopup* TimePopup() const { return m_timePopup; }
    CameraPopup* AreaPopup() const { return m_areaPopup; }

protected:
    // ---- Building (in the page's constructor, top to bottom)
    // A channel row (hidden while the camera has one channel): its combo.
    QComboBox* AddChannelRow(FormRows& rows, const char* widgetName, const char* labelName,
                             const char* comboName, QWidget** row);
    // "Enable", "Schedule" and, when area, "Area".
    void AddSwitchRow(FormRows& rows, bool area);
    // "Duration:" in seconds, 3 to 600.
    QLineEdit* AddDurationRow(FormRows& rows);
    void AddActionTable(FormRows& rows);
    // "Save", "Refresh", "Reset" and the tip.
    void AddButtonRow(FormRows& rows);

    // Fills a channel selector with count channels (texts by format, "%1"
    // the number from 1); the row hides for one channel or none.
    static void SetChannels(KeySelector* selector, QWidget* row, int count,
                            const QString& format = QStringLiteral("%1"));

    // ---- The linked-action table
    // Rows for the defined actions (PTZ actions left out when !withPtz),
    // each box checked when the action's id is not -1.
    void ShowActions(const int32_t* ids, bool withPtz);
    // Writes the listed actions' ids: i when checked, -1 when not.
    void StoreActions(int32_t* ids) const;
    ParamRecord<ZVK_CFG_ACTION>& ActionsRecord() { return m_actions; }

    // ---- What the page gives the frame
    // The page's channel selectors again (the page shows, or Refresh).
    virtual void RebuildChannels() = 0;
    // The week editor of the page's detection, and its channel.
    virtual CameraPopup* MakeTimePopup() = 0;
    virtual int TimeChannel() const = 0;
    // The area editor (null: the page has none).
    virtual CameraPopup* MakeAreaPopup() { return nullptr; }
    virtual QSize AreaSize() const;
    // The modules "Reset" restores ("9", "52,59").
    virtual QByteArray ResetModules() const = 0;

    // "Reset": restores the page's modules on every checked camera and
    // reads again (the AI pages check the other detections first).
    virtual void ResetDefaults();

    QCheckBox* m_open = nullptr;
    QLineEdit* m_duration = nullptr;
    TipLabel* m_tip = nullptr;

private:
    void OpenTime();
    void OpenArea();

    ParamRecord<ZVK_CFG_ACTION> m_actions;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QCheckBox* m_links[ZVK_MAX_ACTION] = {};
    QPointer<CameraPopup> m_timePopup;
    QPointer<CameraPopup> m_areaPopup;
};

// Binds a duration kept in milliseconds and shown in seconds, 3 to 600.
template <class R, class Acc>
void BindDuration(RecordBinding<R>& b, QLineEdit* edit, Acc field)
{
    b.Field(
        edit,
        [edit, field](const R& r) {
            edit->setText(QString::number(fieldbinding::Ref(const_cast<R&>(r), field) / 1000u));
        },
        [edit, field](R& r) {
            fieldbinding::Ref(r, field) = uint32_t(edit->text().toUInt(nullptr, 10)) * 1000u;
        },
        [edit]() {
            bool ok = false;
            const int v = edit->text().toInt(&ok, 10);
            return ok && v >= 3 && v <= 600 ? QString() : fieldbinding::RangeText(3, 600);
        });
}
