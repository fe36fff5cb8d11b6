// A form over a per-stream record, for tests: the video record (type 3)
// with a stream selector (main, sub, third) and one field, the selected
// stream's bitrate. It proves that the selector reads and saves the chosen
// stream's record and nothing else.
#pragma once

#include "params/paramform.h"
#include "params/paramformhelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

class StreamForm : public ParamForm
{
public:
    explicit StreamForm(FennickApp* app = nullptr) : ParamForm(nullptr, app)
    {
        auto* column = new QVBoxLayout(this);
        m_combo = new QComboBox(this);
        m_bitrate = new QLineEdit(this);
        column->addWidget(m_combo);
        column->addWidget(m_bitrate);
        m_stream = new KeySelector(m_combo, this, [this]() { ScheduleRead(); });
        // The record holds each stream at its stream id (1 main, 2 sub, 3 third),
        // and a write names the stream by that id.
        m_stream->SetItems({{"Main", {0, 1}}, {"Sub", {0, 2}}, {"Third", {0, 3}}});
        WatchChanges({m_bitrate});
    }
    void Load() override
    {
        if (!Read(m_video, m_stream->Key()))
            return;
        const LoadingScope filling(this);
        m_bitrate->setText(QString::number(m_video->venc[m_stream->Key().index].bitrate));
    }
    Outcome SaveNow()
    {
        const ParamKey key = m_stream->Key();
        return Save(m_video, [&](auto& r) { r.venc[key.index].bitrate = m_bitrate->text().toUInt(); },
                    key);
    }
    QComboBox* m_combo;
    QLineEdit* m_bitrate;
    KeySelector* m_stream;
    ParamRecord<ZVK_CFG_VIDEO> m_video;
};
