// The live preview of the media pages: which address, stream and decoder
// it opens, and when it goes. Nothing is played: the starter records.
#include "forms_support.h"

#include "params/mediapreview.h"
#include "video/ffmpegwidget.h"
#include "video/rtspurlconfig.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

// Camera 1: two streams; camera 2: three streams, RTSP port 8554; camera 3:
// RTSP port 0 (no valid address).
void Script(FormsSdk& sdk)
{
    const int streams[] = {2, 3, 3};
    const uint16_t ports[] = {554, 8554, 0};
    for (int n = 1; n <= 3; ++n) {
        _ZVK_SYS_INFO_S info{};
        info.streamnum = uint8_t(streams[n - 1]);
        info.channelnum = 4;
        sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
        _ZVK_RTSP_CFG_S rtsp{};
        rtsp.port = ports[n - 1];
        sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
    }
}

class PreviewForm : public ParamForm
{
public:
    PreviewForm(FennickApp* app, const MediaPreview::Style& style) : ParamForm(nullptr, app)
    {
        preview = new MediaPreview(this, style, app);
        preview->AddChoiceBoxes();
    }
    void UpdateMac(const QString& mac) override
    {
        ParamForm::UpdateMac(mac);
        preview->UpdateMac(mac);
    }
    MediaPreview* preview;
};

// Records each start instead of playing.
struct Starts
{
    struct Start
    {
        QString url, decoder;
    };
    Starts()
    {
        MediaPreview::SetStarter([this](FFmpegWidget& w) {
            list.push_back(Start{w.getUrl(), w.getHardware()});
        });
    }
    ~Starts() { MediaPreview::SetStarter({}); }
    std::vector<Start> list;
};

QString Url(int camera, int port, int channel, int stream)
{
    return BuildStreamUrl("admin", "secret", QString::fromStdString(IpOf(camera)), port, channel,
                          stream);
}

MediaPreview::Style StyleOf(MediaPreview::StreamRule rule)
{
    MediaPreview::Style s;
    s.rule = rule;
    return s;
}

}  // namespace

// Stream by the page's rule and the camera's stream count; channel in the
// address counted from 1.
TEST(MediaPreview, StreamAndAddressTable)
{
    using Rule = MediaPreview::StreamRule;
    struct Case
    {
        const char* what;
        Rule rule;
        bool firstChannelOnly;
        int camera, channel, choice, asked;
        QString url;
        int choiceAfter;
    };
    const Case cases[] = {
        {"two streams: main, choice becomes 1", Rule::ChoiceOrMain, false, 1, 0, 2, 0, Url(1, 554, 1, 1), 1},
        {"three streams: the choice", Rule::ChoiceOrMain, false, 2, 0, 2, 0, Url(2, 8554, 1, 2), 2},
        {"three streams: main chosen", Rule::ChoiceOrMain, false, 2, 1, 1, 0, Url(2, 8554, 2, 1), 1},
        {"mask rule below three streams", Rule::SubFromThree, false, 1, 0, 2, 0, Url(1, 554, 1, 1), 2},
        {"mask rule from three streams", Rule::SubFromThree, false, 2, 0, 1, 0, Url(2, 8554, 1, 2), 1},
        {"choice as it is", Rule::Choice, false, 1, 2, 2, 0, Url(1, 554, 3, 2), 2},
        {"stream given", Rule::Choice, false, 2, 0, 2, 1, Url(2, 8554, 1, 1), 2},
        {"stitching: channel 1 always", Rule::ChoiceOrMain, true, 2, 3, 2, 0, Url(2, 8554, 1, 2), 2},
    };
    FormsFixture f(3, Script);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Starts starts;
        MediaPreview::Style style = StyleOf(c.rule);
        style.firstChannelOnly = c.firstChannelOnly;
        PreviewForm form(&f.app, style);
        form.UpdateMac(MacOf(c.camera));
        form.preview->SetStreamChoice(c.choice);
        EXPECT_TRUE(form.preview->Open(MacOf(c.camera), c.channel, c.asked));
        ASSERT_EQ(starts.list.size(), 1u);
        EXPECT_EQ(starts.list[0].url, c.url);
        EXPECT_EQ(starts.list[0].decoder, "none");
        EXPECT_EQ(form.preview->StreamChoice(), c.choiceAfter);
        ASSERT_NE(form.preview->widget(), nullptr);
        EXPECT_EQ(form.preview->widget()->parentWidget(), form.preview->Area());
        EXPECT_TRUE(form.preview->widget()->getFillImage());
    }
}

// User name and password go into the address percent-encoded.
TEST(MediaPreview, LoginIsPercentEncoded)
{
    FormsFixture f(3, Script);
    f.app.SetAuth("ad:m@n", "p@ss/w:rd#%");
    Starts starts;
    PreviewForm form(&f.app, StyleOf(MediaPreview::StreamRule::Choice));
    form.UpdateMac(MacOf(2));
    ASSERT_TRUE(form.preview->Open(MacOf(2)));
    ASSERT_EQ(starts.list.size(), 1u);
    EXPECT_EQ(starts.list[0].url,
              "rtsp://ad%3Am%40n:p%40ss%2Fw%3Ard%23%25@10.0.0.2:8554/media/live/1/2");
}

// The boxes: each change reopens; loading with both checked unchecks them
// and ends on the sub stream in software.
TEST(MediaPreview, ChoiceBoxes)
{
    FormsFixture f(3, Script);
    Starts starts;
    PreviewForm form(&f.app, StyleOf(MediaPreview::StreamRule::ChoiceOrMain));
    form.UpdateMac(MacOf(2));
    ASSERT_TRUE(form.preview->Open(MacOf(2)));
    form.preview->MainStreamBox()->setChecked(true);
    form.preview->HwDecodeBox()->setChecked(true);
    form.preview->ResetChoices();
    ASSERT_EQ(starts.list.size(), 5u);
    const std::pair<int, const char*> expected[] = {
        {2, "none"}, {1, "none"}, {1, "videotoolbox"}, {2, "videotoolbox"}, {2, "none"}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(starts.list[i].url, Url(2, 8554, 1, expected[i].first)) << i;
        EXPECT_EQ(starts.list[i].decoder, expected[i].second) << i;
    }
    // A page that decodes in software only never hands the hardware name.
    MediaPreview::Style soft = StyleOf(MediaPreview::StreamRule::Choice);
    soft.softwareOnly = true;
    PreviewForm mask(&f.app, soft);
    mask.UpdateMac(MacOf(2));
    mask.preview->HwDecodeBox()->setChecked(true);
    EXPECT_EQ(starts.list.back().decoder, "none");
}

// What takes the widget away, and what opens nothing.
TEST(MediaPreview, ClosesAndRefusals)
{
    FormsFixture f(3, Script);
    Starts starts;
    PreviewForm form(&f.app, StyleOf(MediaPreview::StreamRule::Choice));
    form.UpdateMac(MacOf(1));

    // The page's CloseVideo.
    ASSERT_TRUE(form.preview->Open(MacOf(1)));
    QPointer<FFmpegWidget> first = form.preview->widget();
    emit form.CloseVideo();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(form.preview->widget(), nullptr);
    EXPECT_EQ(form.preview->AreaLayout()->count(), 0);
    emit form.CloseVideo();   // nothing to close

    // Another camera.
    ASSERT_TRUE(form.preview->Open(MacOf(1)));
    QPointer<FFmpegWidget> second = form.preview->widget();
    form.UpdateMac(MacOf(2));
    EXPECT_TRUE(second.isNull());
    // The same camera again keeps it.
    ASSERT_TRUE(form.preview->Open(MacOf(2)));
    QPointer<FFmpegWidget> third = form.preview->widget();
    form.UpdateMac(MacOf(2));
    EXPECT_FALSE(third.isNull());

    // No valid address (port 0), an unknown camera, a camera logged out.
    const std::size_t before = starts.list.size();
    form.UpdateMac(MacOf(3));
    EXPECT_FALSE(form.preview->Open(MacOf(3)));
    EXPECT_FALSE(form.preview->Open(MacOf(9)));
    f.app.QueryObject(MacOf(1))->Logout();
    EXPECT_FALSE(form.preview->Open(MacOf(1)));
    EXPECT_EQ(starts.list.size(), before);
    EXPECT_FALSE(form.preview->IsOpen());

    // The form's end takes the widget with it.
    ASSERT_TRUE(form.preview->Open(MacOf(2)));
    QPointer<FFmpegWidget> last = form.preview->widget();
    {
        PreviewForm* gone = new PreviewForm(&f.app, StyleOf(MediaPreview::StreamRule::Choice));
        gone->UpdateMac(MacOf(2));
        ASSERT_TRUE(gone->preview->Open(MacOf(2)));
        QPointer<FFmpegWidget> w = gone->preview->widget();
        delete gone;
        EXPECT_TRUE(w.isNull());
    }
    EXPECT_FALSE(last.isNull());
}
