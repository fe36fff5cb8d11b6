// A form over a per-stream record, for tests: the video record (type 3)
// with a stream selector (main, sub, third) and one field, the selected
// stream's bitrate. It proves that the selector reads and saves the chosen
// stream's record and nothing else. The bitrate is bound through a field
// function that names the selected stream.
#pragma once

#include "params/paramform.h"
#include "params/paramformhelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class StreamForm : public ParamForm
{
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_VIDEO>;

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
        Bind(m_video).UInt(
            m_bitrate, [this](R& r) -> auto& { return r.venc[m_stream->Key().index].bitrate; }, 0,
            0xFFFFFFFFu);
    }
    void Load() override { Read(m_video, m_stream->Key()); }
    // Saves and waits for the outcome (the test's own wait).
    Outcome SaveNow()
    {
        auto outcome = std::make_shared<Outcome>(Outcome::Refused);
        auto done = std::make_shared<bool>(false);
        Save(m_video, SaveTo::At(m_stream->Key())).Done([outcome, done](Outcome o) {
            *outcome = o;
            *done = true;
        });
        QTest::qWaitFor([&] { return *done || !IsBusy(); }, 20000);
        return *outcome;
    }
    QComboBox* m_combo;
    QLineEdit* m_bitrate;
    KeySelector* m_stream;
    ParamRecord<ZVK_CFG_VIDEO> m_video;
};
