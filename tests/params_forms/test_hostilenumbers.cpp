// Numbers from a camera far outside what a page shows: the page bounds them
// before any arithmetic (the sanitized build of this suite stops on signed
// overflow or an out-of-range float conversion).
#include "forms_support.h"

#include "params/aisliders.h"
#include "params/formparamvideo.h"

#include <cmath>
#include <limits>

TEST(HostileNumbers, ThresholdsBeyondWhatAnIntHoldsAreBounded)
{
    struct Case
    {
        float score;
        int shown;
    };
    const Case cases[] = {
        {53.0f, 53},
        {52.99999f, 53},   // a float just short of the whole number it stands for
        {0.0f, 0},
        {1e30f, 1000000000},
        {-1e30f, -1000000000},
        {std::numeric_limits<float>::infinity(), 1000000000},
        {-std::numeric_limits<float>::infinity(), -1000000000},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownThreshold(c.score), c.shown) << c.score;
}

// Sizes use all 16 bits of their fields: a height of 32768 and more fills
// the page without overflow, and nothing is written by the read.
TEST(HostileNumbers, VideoSizesOfSixteenBitsFillThePage)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        _ZVK_VIDEO_CFG_S r{};
        r.vi_width = 65535;
        r.vi_height = 65535;
        for (auto& b : r.venc) {
            b.width = 40000;
            b.height = 32768;
            b.enc_type = 1;
        }
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), r);
    });
    FormParamVideo form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_TRUE(WaitIdle(form));
    EXPECT_TRUE(f.sdk.writes().empty());
}
