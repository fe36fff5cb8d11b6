// FormParamMask: the page "Privacy Mask" of "Media Setup": the master switch
// and privacy-mask areas 1 to 4 of one video channel (record type 7, read
// at (channel, 0)); areas 5 to 8 and the areas' PTZ positions and flags go
// back as read. The preview plays stream 1 on a camera with fewer than
// three streams, else stream 2. See RectAreaForm.
#pragma once

#include "formparamrectarea.h"

class FormParamMask : public RectAreaForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_MASK>;
    static constexpr int kAreas = 4;

    explicit FormParamMask(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void ReadAreas(FormJob& job) override;
    bool AreasRead() const override { return m_mask.IsRead(); }
    _ZVK_AREA_S& AreaAt(int i) override { return m_mask->area[i]; }
    uint8_t& OnSwitch() override { return m_mask->on; }
    FormJob SaveAreas(std::function<void()> fill) override;

private:
    ParamKey Key() const { return ParamKey{(unsigned long)Channel(), 0}; }

    ParamRecord<ZVK_CFG_MASK> m_mask;
};
