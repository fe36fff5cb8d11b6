// FormParamRoi: the page "ROI" of "Media Setup": the master switch and
// regions of interest 1 to 8 of one stream of one video channel (record
// type 8, read and written at (channel, stream)). "Stream:" lists streams 1
// to streamnum - 1 (at most 5, the streams the camera's video record has);
// a choice plays that stream and reads its record. Every load returns to
// stream 1. An area choice shows the area whether or not a load completed.
// See RectAreaForm.
#pragma once

#include "formparamrectarea.h"

class FormParamRoi : public RectAreaForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_ROI>;
    static constexpr int kAreas = 8;
    static constexpr int kMaxStream = 5;

    explicit FormParamRoi(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    int Stream() const { return m_stream; }

protected:
    void AddLeadingRows(FormRows& rows) override;
    bool AreaChoiceNeedsLoad() const override { return false; }
    int PreviewStream() const override { return m_stream; }
    void ReadAreas(FormJob& job) override;
    bool AreasRead() const override { return m_roi.IsRead(); }
    _ZVK_AREA_S& AreaAt(int i) override { return m_roi->area[i]; }
    uint8_t& OnSwitch() override { return m_roi->on; }
    FormJob SaveAreas(std::function<void()> fill) override;
    void Load() override;

private:
    ParamKey Key() const { return ParamKey{(unsigned long)Channel(), (unsigned long)m_stream}; }
    // The stream list, on stream where it has it (else the first).
    void FillStreams(int stream);
    void ChooseStream(int index);

    ParamRecord<ZVK_CFG_ROI> m_roi;
    QComboBox* m_streamId = nullptr;
    int m_stream = 1;
};
