// The sound of a camera's stream reaches the output: the simulator's audio
// track (AAC-LC, 16 kHz mono, a quiet tone with a loud click every second)
// decoded into the recording sink that replaces the sound card for the
// whole test program.
#include "player_window.h"
#include "recording_sink.h"
#include "video_lab.h"

#include <memory>

using namespace videolab;

namespace {

class SinkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetAudioSinkFactory([] { return std::unique_ptr<AudioSink>(new RecordingSink); });
    }
    void TearDown() override { SetAudioSinkFactory(AudioSinkFactory()); }
};

const auto* const kSinkEnvironment = ::testing::AddGlobalTestEnvironment(new SinkEnvironment);

constexpr int kAudioCamera = 6;

}  // namespace

TEST_F(VideoLab, AudioOfTheStreamReachesTheSoundOutput)
{
    audio(kAudioCamera);
    SinkLog::instance().reset();
    PlayerWindow win(streamUrl(kAudioCamera, 2), 2);
    win->updatePlayerSettings([&](PlayerSettings& s) { s.playAudio = true; });
    win->open();
    ASSERT_TRUE(win.waitPictures(5, 20000)) << win.pictures << " pictures";
    // About 2 s of sound, whatever format the output was opened with.
    ASSERT_TRUE(WaitFor(
        [] {
            const SinkFigures f = SinkLog::instance().figures();
            return f.opens > 0 && f.bytes >= 2LL * f.sampleRate * f.channels * f.sampleBytes;
        },
        15000))
        << "sink opened " << SinkLog::instance().figures().opens << " times, "
        << SinkLog::instance().figures().bytes << " bytes";
    const SinkFigures playing = SinkLog::instance().figures();
    EXPECT_EQ(playing.opens, 1);
    EXPECT_EQ(playing.failedWrites, 0);
    EXPECT_GT(playing.sampleRate, 0);
    EXPECT_GE(playing.channels, 1);
    // The clicks are loud: not silence and not a quiet hum.
    if (playing.sampleBytes == 2)
        EXPECT_GT(playing.peak, 3000);
    win->close();
    EXPECT_EQ(SinkLog::instance().figures().closes, 1) << "the output stays open after close()";

    // Without sound wanted, nothing is opened.
    SinkLog::instance().reset();
    win->updatePlayerSettings([&](PlayerSettings& s) { s.playAudio = false; });
    win->open();
    ASSERT_TRUE(win.waitPictures(25, 20000));
    win->close();
    EXPECT_EQ(SinkLog::instance().figures().opens, 0);
    EXPECT_EQ(SinkLog::instance().figures().bytes, 0);
}
