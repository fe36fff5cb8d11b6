// RectAreaForm: what the privacy mask page and the region-of-interest page
// share. A master switch and a few rectangles in percent of the camera's
// picture, edited one at a time on the channel's live picture: the chosen
// area's rectangle is drawn there and the user draws a new one with the
// mouse (the video widget's rectangle editor, which keeps it in the
// camera's own coordinates whatever the window's size, under the camera's
// rotation and mirror codes).
//
// Load: the channel's video record (for the rotation and mirror; a failed
// read says so and the load goes on with the editor off), the preview, then
// the page's own record; the switch and area 1 are shown. "Save" stores the
// drawn rectangle into the chosen area (each value kept to 0..100) and
// writes the record to every checked camera, the other areas as read;
// "Clear" empties the chosen area and saves. A save needs a good read of
// the page's record first (the form base refuses otherwise), so fields the
// form did not read are never written over. "Refresh" requests the page
// again (back to channel 1). Double clicks never switch the preview to full
// window.
#pragma once

#include "paramform.h"

#include "params/mediapreview.h"
#include "sdk/zvkconfig.hpp"

#include <QCheckBox>
#include <QRect>

class QCheckBox;
class QComboBox;
class QWidget;
class TipLabel;

class RectAreaForm : public ParamForm
{
    Q_OBJECT
public:
    using Video = zvk::ConfigRecordT<ZVK_CFG_VIDEO>;

    MediaPreview* Preview() const { return m_preview; }
    int Channel() const { return m_channel; }
    bool IsLoaded() const { return m_loaded; }
    void UpdateMac(const QString& mac) override;

protected:
    // areas: entries of "Set area id:" ("1".."n", values 0..n-1).
    RectAreaForm(QWidget* parent, FennickApp* controller, int areas, MediaPreview::StreamRule rule);

    // Rows above "Enable" (the region-of-interest page's stream row).
    virtual void AddLeadingRows(class FormRows& rows) { Q_UNUSED(rows) }
    // Whether an area choice before a load completed shows the area.
    virtual bool AreaChoiceNeedsLoad() const { return true; }
    // The stream the preview plays (0: the preview's rule).
    virtual int PreviewStream() const { return 0; }
    // Appends the read of the page's record at its key to job.
    virtual void ReadAreas(FormJob& job) = 0;
    // The page's record was read from this camera.
    virtual bool AreasRead() const = 0;
    // The area i of the page's record (i within the list).
    virtual _ZVK_AREA_S& AreaAt(int i) = 0;
    virtual uint8_t& OnSwitch() = 0;
    // Saves the page's record; fill, run first, stores the user's edits.
    virtual FormJob SaveAreas(std::function<void()> fill) = 0;

    void Build();
    // Binds "Enable" to the record's master switch (field): any value but 0
    // shows checked; 1 or 0 is written only once the user clicked it, so a
    // switch the camera keeps at another value (97) goes back as read, also
    // after a save the camera refused and the box put back. Called by the
    // page's constructor after Build().
    template <class R>
    void BindSwitch(RecordBinding<R>& b, uint8_t R::*field)
    {
        QCheckBox* box = m_enable;
        RecordBinding<R>* binding = &b;
        b.Field(
             box, [box, field](const R& r) { box->setChecked(r.*field != 0); },
             [box, binding, field](R& r) {
                 if (binding->IsEdited(box))
                     r.*field = box->isChecked() ? 1 : 0;
             })
            .Writes(field);
    }
    // After the page's record was read: the switch, area (an index of the
    // area list; the first where the list lacks it), loaded.
    void ShowRead(int area);
    // Opens the preview with the editor on and the video record's codes.
    void OpenPreview();
    // Shows area i of the record on the preview.
    void PlaceArea(int i);
    void OnRequestParam();

    void Load() override;

    TipLabel* m_tip = nullptr;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_areaId = nullptr;
    QComboBox* m_chn = nullptr;
    QWidget* m_chnRow = nullptr;
    MediaPreview* m_preview = nullptr;
    ParamRecord<ZVK_CFG_VIDEO> m_video;
    int m_channel = 0;
    bool m_loaded = false;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_clear_clicked();

private:
    void Store();

    int m_areas;
    // The area as PlaceArea put it on the picture.
    QRect m_placed;
};
