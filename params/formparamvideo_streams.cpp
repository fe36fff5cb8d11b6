// "Video Setup": the channel and stream the encoding controls show (the
// stream's block of the record), and the edits kept for each stream while
// another is shown: shown again (or read again after a save), they are the
// user's edits again against what the controls showed for the camera's
// values.
#include "formparamvideo.h"

#include "paramformhelpers.h"

#include <QComboBox>

#include <algorithm>
#include <cstring>

std::size_t FormParamVideo::BlockOffset(int stream)
{
    return offsetof(R, venc) + std::size_t(stream) * sizeof(_ZVK_VIDEO_ENC_S);
}

_ZVK_VIDEO_ENC_S& FormParamVideo::Block(R& r) const { return r.venc[StreamIndex()]; }
const _ZVK_VIDEO_ENC_S& FormParamVideo::Block(const R& r) const { return r.venc[StreamIndex()]; }

int FormParamVideo::StreamIndex() const
{
    // T: the stream list's value (0 when the list is empty), within the
    // record's blocks.
    const int t = m_streamId->count() > 0 ? CurrentValue(m_streamId) : 0;
    return std::clamp(t, 0, int(kMaxStream));
}

void FormParamVideo::on_comboBox_chn_currentIndexChanged(int index)
{
    if (index < 0 || Watch().IsLoading())
        return;
    m_channel = m_chn->itemData(index).toInt();
    {
        const FillScope filling(this, {m_streamId});
        if (m_streamId->count() > 0)
            m_streamId->setCurrentIndex(0);
    }
    ScheduleRead();
}

void FormParamVideo::on_comboBox_streamId_currentIndexChanged(int index)
{
    if (index < 0 || Watch().IsLoading() || !m_video.IsRead() || !m_haveAbilities)
        return;
    // The edits made on the stream shown so far stay in its block; what the
    // lists show for the next stream is not the user's.
    StreamEdits& left = m_streamEdits[m_stream];
    left = StreamEdits();
    left.shown = Watch().ShownStates({m_encodeFields.get()});
    left.editing = Watch().EndEditing(*m_encodeFields);
    m_stream = m_streamId->itemData(index).toInt();
    const int channel = m_channel;
    const int stream = m_stream;
    FormJob job = Job();
    job.Call<Abilities>([channel, stream](DeviceObject& o) { return FetchAbilities(o, channel, stream); },
                        [this](const Abilities& a) {
                            if (!a.ok)
                                return false;
                            m_abilities = a;
                            LoadingScope loading(this);
                            InitVideoCtrl();
                            SelectValue(m_srcReso, SizeValue(m_video->vi_width, m_video->vi_height));
                            ShowEncoderType();
                            return true;
                        });
    AppendEncoderSteps(job, true);
    job.Then([this, stream]() { ResumeStream(stream); });
}

void FormParamVideo::ResumeStream(int stream)
{
    const auto it = m_streamEdits.find(stream);
    if (it == m_streamEdits.end() || stream != m_stream || !m_video.IsRead())
        return;
    const CameraFormWatch::Editing editing = std::move(it->second.editing);
    m_streamEdits.erase(it);
    // The lists show the block with the edits kept in it; compared with
    // what they showed as read, those are the user's edits again: the block
    // is the camera's again and the controls make the edits anew, so that a
    // control put back sends the camera's value.
    const std::size_t from = BlockOffset(StreamIndex());
    Block(*m_video) = Block(m_video.AsRead());
    m_encodeFields->Rebase(m_video.AsRead(), from, from + sizeof(_ZVK_VIDEO_ENC_S));
    Watch().ResumeEditing(editing);
}

void FormParamVideo::SettleSavedStream(int stream, const CameraFormWatch::ControlStates& atClick)
{
    // Shown at the write's end, the stream's controls were settled by the
    // form base; kept for a later showing, its edits are settled here as
    // they would have been.
    const auto it = m_streamEdits.find(stream);
    if (it == m_streamEdits.end())
        return;
    CameraFormWatch::Editing& editing = it->second.editing;
    auto stateIn = [](const CameraFormWatch::ControlStates& states, const QWidget* control) {
        const auto at = std::find_if(states.begin(), states.end(),
                                     [control](const auto& s) { return s.first == control; });
        return at == states.end() ? QVariant() : at->second;
    };
    for (auto& [control, filled] : editing.filled) {
        const QVariant sent = stateIn(atClick, control);
        if (!sent.isValid())
            continue;
        filled = sent;
        // Left showing what was sent: no edit any more.
        if (stateIn(it->second.shown, control) == sent)
            editing.marked.erase(std::remove(editing.marked.begin(), editing.marked.end(), control),
                                 editing.marked.end());
    }
}

void FormParamVideo::KeepShownStream()
{
    StreamEdits& shown = m_streamEdits[m_stream];
    shown.shown = Watch().ShownStates({m_encodeFields.get()});
    shown.editing = Watch().EndEditing(*m_encodeFields);
    // Its fields the edits write go over the block read; the rest is the
    // camera's as read again (a value it kept otherwise than written).
    shown.fields.clear();
    for (const QWidget* control : shown.editing.marked)
        for (const auto& field : m_encodeFields->Declared(control))
            shown.fields.push_back(field);
    // What the controls the user did not change show comes from the read.
    auto& filled = shown.editing.filled;
    const auto& marked = shown.editing.marked;
    filled.erase(std::remove_if(filled.begin(), filled.end(),
                                [&marked](const auto& f) {
                                    return std::find(marked.begin(), marked.end(), f.first) == marked.end();
                                }),
                 filled.end());
}

void FormParamVideo::KeptBlock::Into(_ZVK_VIDEO_ENC_S& read, std::size_t from) const
{
    if (fields.empty()) {
        read = block;
        return;
    }
    auto* to = reinterpret_cast<unsigned char*>(&read);
    const auto* kept = reinterpret_cast<const unsigned char*>(&block);
    for (const auto& [at, size] : fields) {
        if (at < from || at + size > from + sizeof(_ZVK_VIDEO_ENC_S))
            continue;
        std::memcpy(to + (at - from), kept + (at - from), size);
    }
}
