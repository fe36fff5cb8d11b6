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
//
// An area editor (AreaPopup) shows the channel's live picture (a
// MediaPreview) at the left and its controls in a box at the right; the
// picture opens with the editor's read and closes when the editor is hidden.
#pragma once

#include "paramform.h"

#include "forms/camerapopup.h"
#include "forms/keyselector.h"

#include <QPointer>

class FormRows;
class MediaPreview;
class QGroupBox;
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

    // The page's video channel row ("widget_chn", hidden until the camera
    // has more than one channel) with its selector m_channel; a change reads.
    void AddVideoChannelRow(FormRows& rows);

    // Fills a channel selector with count channels (texts by format, "%1"
    // the number from 1); the row hides for one channel or none.
    static void SetChannels(KeySelector* selector, QWidget* row, int count,
                            const QString& format = QStringLiteral("%1"));

    // The page's read: its record at the shown channel, then the actions,
    // whose table shows the record's links.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob ReadWithActions(ParamRecord<T>& record, bool withPtz)
    {
        return Read(record, m_channel->Key()).Read(ActionsRecord()).Then([this, &record, withPtz]() {
            ShowActions(record->action, withPtz);
        });
    }
    // The page's save at the shown channel, with the table's links as the
    // table shows them at the click (the same links set into each checked
    // camera's own record). The links are saved only from a good read of
    // this camera's actions: after a failed one the table may still show
    // another camera's or channel's. Prepared (the checks run now, every
    // one of them with checked: Now) and sent later, or saved at once.
    template <_ZVK_CONFIG_TYPE_E T>
    CameraFormWrite::PreparedSave PrepareWithActions(
        ParamRecord<T>& record,
        CameraFormWrite::CheckedCamera checked = CameraFormWrite::CheckedCamera::Now)
    {
        const SaveTo to = SaveTo::At(m_channel->Key()).Tip(m_tip);
        if (!ActionsReadOrSay())
            return {};
        return Writes().Prepare(
            record, [links = ActionLinks()](zvk::ConfigRecordT<T>& r) { links(r.action); }, to, checked);
    }
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob SaveWithActions(ParamRecord<T>& record)
    {
        return PrepareWithActions(record).Send();
    }

    // ---- The linked-action table
    // Rows for the defined actions (PTZ actions left out when !withPtz),
    // each box checked when the action's id is not -1.
    void ShowActions(const int32_t* ids, bool withPtz);
    // The links of the listed actions the user clicked, as the table shows
    // them now: applied to a record's ids (the camera in focus's, or another
    // checked camera's own, on its lane), i when checked, -1 when not; the
    // others keep the ids as that record holds them.
    std::function<void(int32_t*)> ActionLinks() const;
    ParamRecord<ZVK_CFG_ACTION>& ActionsRecord() { return m_actions; }
    // Whether the actions were read from this camera; when not (and no
    // read or write of the page runs, whose own refusal comes first), the
    // box "Failed to get parameters!" after the checked-camera check.
    bool ActionsReadOrSay();

    // ---- What the page gives the frame
    // The page's channel selectors again (the page shows, or Refresh); by
    // default the video channel row's, one item a channel of the camera.
    virtual void RebuildChannels();
    // The week editor of the page's detection, and its channel (by default
    // the video channel row's).
    virtual CameraPopup* MakeTimePopup() = 0;
    virtual int TimeChannel() const;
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
    // The video channel row (AddVideoChannelRow).
    KeySelector* m_channel = nullptr;
    QWidget* m_channelRow = nullptr;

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

// The area editor of a detection page: the channel's live picture at the
// left, the editor's box at the right, "Save" and "Clear" with the tip
// below them. Load() opens the picture and then LoadArea() reads; hiding
// the editor (not minimising it) closes the picture.
class AreaPopup : public CameraPopup
{
    Q_OBJECT
public:
    ~AreaPopup() override;

    MediaPreview* Preview() const { return m_preview; }

protected:
    // minimum: the picture's smallest size.
    AreaPopup(QWidget* parent, FennickApp* controller, QSize minimum);

    // The box at the right, titled title, at least minWidth wide (0: any);
    // picture and box share the width previewStretch : boxStretch.
    QGroupBox* AddBox(const QString& title, int minWidth, int previewStretch, int boxStretch);
    // "Save" and "Clear" (their texts) in a row and the tip below them, its
    // text wrapped when wrap. The buttons call SaveArea() and ClearArea().
    void AddSaveRow(FormRows& rows, const QString& save, const QString& clear, bool wrap);
    // The record's key: the editor's channel.
    ParamKey ChannelKey() const { return ParamKey{static_cast<unsigned long>(Channel()), 0}; }

    void Load() final;
    void hideEvent(QHideEvent* event) override;

    virtual void LoadArea() = 0;
    virtual void SaveArea() = 0;
    virtual void ClearArea() = 0;

    MediaPreview* m_preview = nullptr;
    TipLabel* m_tip = nullptr;
};

// A row of a number of seconds ("lineEdit_detectInterval", three digits at
// most, width wide) labelled label, with its range after it.
QLineEdit* AddIntervalRow(FormRows& rows, int width, const QString& label, const QString& range);

// A box shown checked for any value but 0; once the user clicked it a save
// writes 1 or 0, until then the value as read (2, 255).
template <class R, class Acc>
void BindFlag(RecordBinding<R>& b, QAbstractButton* box, Acc field)
{
    RecordBinding<R>* binding = &b;
    b.Field(
        box,
        [box, field](const R& r) { box->setChecked(fieldbinding::Ref(const_cast<R&>(r), field) != 0); },
        [binding, box, field](R& r) {
            if (binding->IsEdited(box))
                fieldbinding::Ref(r, field) = box->isChecked() ? 1 : 0;
        })
        .Writes(field);
}

// Binds a duration kept in milliseconds and shown in seconds, 3 to 600: a
// typed one is checked against the range; an untouched one goes back as
// read (also when it is outside the range or not whole seconds).
template <class R, class Acc>
void BindDuration(RecordBinding<R>& b, QLineEdit* edit, Acc field)
{
    RecordBinding<R>* binding = &b;
    b.Field(
        edit,
        [edit, field](const R& r) {
            edit->setText(QString::number(fieldbinding::Ref(const_cast<R&>(r), field) / 1000u));
        },
        [binding, edit, field](R& r) {
            if (binding->IsEdited(edit))
                fieldbinding::Ref(r, field) = uint32_t(edit->text().toUInt(nullptr, 10)) * 1000u;
        },
        [binding, edit]() {
            if (!binding->IsEdited(edit))
                return QString();
            bool ok = false;
            const int v = edit->text().toInt(&ok, 10);
            return ok && v >= 3 && v <= 600 ? QString() : fieldbinding::RangeText(3, 600);
        })
        .Writes(field);
}
