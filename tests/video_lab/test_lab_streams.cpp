// The simulator's streams as a reference tool sees them: when these fail,
// the lab (its RTSP service, its media) is at fault, not the player.
#include "video_lab.h"

using namespace videolab;

TEST_F(VideoLab, ReferenceToolSeesTheMainAndSubStreams)
{
    struct Case
    {
        int stream;
        int width;
        int height;
    };
    for (const Case& c : {Case{1, 1920, 1080}, Case{2, 640, 360}}) {
        const Probe p = probe(streamUrl(0, c.stream));
        ASSERT_TRUE(p.ok) << "stream " << c.stream << ": " << p.error.toStdString();
        const ProbeStream* video = p.first("video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codec, QStringLiteral("h264"));
        EXPECT_EQ(video->width, c.width) << "stream " << c.stream;
        EXPECT_EQ(video->height, c.height) << "stream " << c.stream;
    }
}
