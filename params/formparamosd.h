// FormParamOsd: the page "OSD" of "Media Setup": the on-screen display of
// one video channel (record type 5, read and written at (channel, 0)): the
// date, title, two user texts and the alarm text, each with its switch,
// colour and position in percent (Row is y, Col is x), the date format, the
// 12/24-hour system and the font size. The live picture beside it shows a
// box for each area that is on; dragging a box saves its new place.
//
// Saves: "Save"; a click on an on switch and a change of the font size save
// at once; a drag saves the dragged positions. Every save writes the whole
// record to every checked camera, the fields the page has no control for
// as read, and needs a good read of this camera first (the form base
// refuses otherwise). Row and Col take 0 to 100 ("Please enter a number from
// 0 to 100!"); texts fit their 64-byte fields (63 bytes and the end mark).
// A user area whose type is not text (a picture) keeps its type, colour
// and content as read; only its switch and place are edited. After a save
// the preview's boxes follow the saved switches and places.
#pragma once

#include "paramform.h"

#include "params/mediapreview.h"
#include "sdk/zvkconfig.hpp"

#include <QMap>

class FormRows;
class LockerButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTextEdit;
class TipLabel;

class FormParamOsd : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_OSD>;

    explicit FormParamOsd(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamOsd() override;

    void UpdateMac(const QString& mac) override;
    MediaPreview* Preview() const { return m_preview; }
    int Channel() const { return m_channel; }
    bool IsPreviewOpen() const { return m_previewOpen; }
    // The widget's boxes after a drag (a QVector<OsdItem>*): their places go
    // into the record and the Row and Col fields, then the page saves.
    void UpdateOsdPosition(void* items);

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    // The places of the boxes on the picture, as fields of the record.
    RecordBinding<R>::Ranges PlaceFields() const;
    struct Section
    {
        QWidget* body = nullptr;
        LockerButton* header = nullptr;
    };

    void Build();
    void BindFields();
    void OnRequestParam();
    void OpenPreview();
    void Saved();
    void FillColours(bool automatic);
    void ShowCustom(int id);
    void CloseSections();
    void OnHeader(LockerButton* header);
    _ZVK_OSD_AREA_S& Custom(R& r, int id) const { return id == 2 ? r.custom2 : r.custom1; }
    char (&CustomText(R& r, int id) const)[ZVK_OSD_TEXT_LEN] { return id == 2 ? r.custom2_text : r.custom1_text; }
    ParamKey Key() const { return ParamKey{(unsigned long)m_channel, 0}; }
    FormRows AddSection(FormRows& rows, class QBoxLayout* column, QWidget* parent, int number,
                        const char* headerName, const QString& title, const char* bodyName);

    ParamRecord<ZVK_CFG_OSD> m_osd;
    MediaPreview* m_preview = nullptr;
    TipLabel* m_tip = nullptr;
    QComboBox* m_chn = nullptr;
    QWidget* m_chnRow = nullptr;
    QComboBox* m_font = nullptr;
    QCheckBox* m_titleOn = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_titleRow = nullptr;
    QLineEdit* m_titleCol = nullptr;
    QComboBox* m_titleColor = nullptr;
    QCheckBox* m_timeOn = nullptr;
    QLineEdit* m_timeRow = nullptr;
    QLineEdit* m_timeCol = nullptr;
    QComboBox* m_timeColor = nullptr;
    QComboBox* m_timeFormat = nullptr;
    QComboBox* m_hourFormat = nullptr;
    QComboBox* m_customId = nullptr;
    QComboBox* m_customType = nullptr;
    QCheckBox* m_customOn = nullptr;
    QLineEdit* m_customRow = nullptr;
    QLineEdit* m_customCol = nullptr;
    QWidget* m_customText = nullptr;
    QComboBox* m_customColor = nullptr;
    QTextEdit* m_content = nullptr;
    // What m_content was given by the last read (the shown form of the
    // area's text): while it still shows that, the text goes back as read.
    QString m_contentShown;
    QCheckBox* m_alarmOn = nullptr;
    QLineEdit* m_alarmRow = nullptr;
    QLineEdit* m_alarmCol = nullptr;
    QComboBox* m_alarmColor = nullptr;
    QMap<int, Section> m_sections;
    int m_channel = 0;
    int m_customShown = 1;   // the user area the custom controls show
    bool m_customColorMatched = false;
    bool m_previewOpen = false;
};

// The preview's callback: (event, QVector<OsdItem>* items, FormParamOsd*).
int DrawEvent(int event, void* items, void* user);
