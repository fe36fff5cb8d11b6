// The stream-service and platform-access pages: ONVIF, RTSP, RTP, RTMP,
// mobile view, HIK and MEARI. What a read shows, what a save sends (the
// edited fields, the rest as read) and each refusal with its text.
#include "forms_support.h"

#include "forms/camerapoller.h"
#include "params/formparammobileview.h"
#include "params/formparamonvif.h"
#include "params/formparamplatform.h"
#include "params/formparamrtmp.h"
#include "params/formparamrtp.h"
#include "params/formparamrtsp.h"
#include "params/rtmpaddress.h"
#include "params/serviceforms.h"
#include "params/serviceports.h"
#include "sdk/params/params_network.h"
#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

template <_ZVK_CONFIG_TYPE_E T>
zvk::ConfigRecordT<T> Zero()
{
    zvk::ConfigRecordT<T> r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

// The camera's other service ports, as the port checks read them.
void PutServicePorts(FormsSdk& sdk, const std::string& ip)
{
    auto net = Zero<ZVK_CFG_NET>();
    net.http = 80;
    net.https = 443;
    net.listen = 60000;
    net.update = 60010;
    sdk.Put<ZVK_CFG_NET>(ip, net);
    auto rtsp = Zero<ZVK_CFG_RTSP>();
    rtsp.port = 554;
    rtsp.rtspsport = 322;
    rtsp.mtu = 1400;
    std::strcpy(rtsp.videoflag, "video0");
    sdk.Put<ZVK_CFG_RTSP>(ip, rtsp);
    auto hik = Zero<ZVK_CFG_HIK>();
    hik.on = 1;
    hik.authorized = 1;
    hik.port = 8000;
    hik.dataport = 8001;
    sdk.Put<ZVK_CFG_HIK>(ip, hik);
    auto meari = Zero<ZVK_CFG_MEARI>();
    meari.port = 8100;
    sdk.Put<ZVK_CFG_MEARI>(ip, meari);
}

// Types each text into its line edit and saves. Where refusal is given,
// nothing was sent and the tip shows it. True when the save was to go
// through: the caller checks what it sent.
bool SaveTyped(FormsFixture& f, QWidget& form,
               std::initializer_list<std::pair<const char*, QString>> edits, const char* refusal)
{
    f.sdk.clearLog();
    for (const auto& e : edits)
        Find<QLineEdit>(form, e.first)->setText(e.second);
    Click(form, "pushButton_save");
    if (!refusal)
        return true;
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(TipText(form), refusal);
    return false;
}

// A port typed into edit and saved: whether a write went out, else the tip.
struct PortCase
{
    const char* port;
    const char* refusal;   // null: saved
};

}  // namespace

// ---------------------------------------------------------------------------
// ONVIF

TEST(OnvifForm, ReadShowsTheSwitchesAndSaveKeepsTheHiddenFields)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_ONVIF>();
        r.on = 1;
        r.enabletalk = 1;
        r.synctime = 0;
        r.syncparam = 1;
        r.enablemeta = 1;
        r.authorized = 2;   // not 1: unchecked
        r.compatiblemode = 1;
        std::strcpy(r.companyname, "Vantrel");
        std::strcpy(r.hostname, "door-7");
        std::strcpy(r.location, "gate");
        r.wlanip = 0xC0A80105;
        sdk.Put<ZVK_CFG_ONVIF>(IpOf(1), r);
        // The other camera holds its own names and switches.
        auto other = Zero<ZVK_CFG_ONVIF>();
        other.on = 1;
        other.authorized = 1;
        std::strcpy(other.companyname, "Other");
        std::strcpy(other.hostname, "yard-2");
        std::strcpy(other.location, "yard");
        other.wlanip = 0xC0A80106;
        sdk.Put<ZVK_CFG_ONVIF>(IpOf(2), other);
    });
    FormParamOnvif form(nullptr, &f.app);
    f.show(form, 1);
    struct Box
    {
        const char* name;
        bool checked;
    };
    const Box shown[] = {{"checkBox_enable", true},      {"checkBox_syncTime", false},
                         {"checkBox_syncParam", true},   {"checkBox_authorized", false},
                         {"checkBox_compatibleMode", true}};
    for (const Box& b : shown)
        EXPECT_EQ(Find<QCheckBox>(form, b.name)->isChecked(), b.checked) << b.name;
    // The identity was read after the service record.
    const auto reads = f.sdk.reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].type, ZVK_CFG_ONVIF);
    EXPECT_EQ(reads[1].type, ZVK_CFG_ONVIFEX);

    // Both checked cameras receive the two switches the user changed; every
    // other field, shown or hidden, stays each camera's own (the other
    // camera's own record is read just before its write).
    f.app.SetCheckedFlagAll(true);
    Find<QCheckBox>(form, "checkBox_syncTime")->setChecked(true);
    Find<QCheckBox>(form, "checkBox_enable")->setChecked(false);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    const auto sent = Sent<ZVK_CFG_ONVIF>(f.sdk);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent) {
        const auto& r = s.second;
        SCOPED_TRACE(s.first);
        EXPECT_EQ(r.on, 0);
        EXPECT_EQ(r.synctime, 1);
        if (s.first == IpOf(1)) {
            EXPECT_EQ(r.syncparam, 1);
            EXPECT_EQ(r.authorized, 2);   // untouched: as read
            EXPECT_EQ(r.compatiblemode, 1);
            EXPECT_EQ(r.enabletalk, 1);
            EXPECT_EQ(r.enablemeta, 1);
            EXPECT_STREQ(r.companyname, "Vantrel");
            EXPECT_STREQ(r.hostname, "door-7");
            EXPECT_STREQ(r.location, "gate");
            EXPECT_EQ(r.wlanip, 0xC0A80105u);
        } else {
            EXPECT_EQ(r.syncparam, 0);
            EXPECT_EQ(r.authorized, 1);
            EXPECT_EQ(r.compatiblemode, 0);
            EXPECT_EQ(r.enabletalk, 0);
            EXPECT_EQ(r.enablemeta, 0);
            EXPECT_STREQ(r.companyname, "Other");
            EXPECT_STREQ(r.hostname, "yard-2");
            EXPECT_STREQ(r.location, "yard");
            EXPECT_EQ(r.wlanip, 0xC0A80106u);
        }
    }
    // The other camera's record was read on its lane just before its write.
    const auto before = f.sdk.reads();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front().ip, IpOf(2));
    EXPECT_EQ(before.front().type, ZVK_CFG_ONVIF);
    EXPECT_EQ(TipText(form), "Configuration success!");
    // The result stays 4 seconds on this page.
    const auto tips = form.findChildren<TipLabel*>();
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0]->ShowMs(), FormParamOnvif::kTipMs);
    EXPECT_EQ(FormParamOnvif::kTipMs, 4000);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

TEST(OnvifForm, MissingIdentityStillFillsAndAFailedReadRefusesTheSave)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_ONVIF>();
        r.on = 1;
        std::strcpy(r.companyname, "Kept");
        sdk.Put<ZVK_CFG_ONVIF>(IpOf(1), r);
        sdk.FailRead(IpOf(1), ZVK_CFG_ONVIFEX, 0x81F05);
    });
    FormParamOnvif form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
    EXPECT_EQ(f.boxes.joined(), "Get Parameters / Failed to get parameters!");
    // The service record was read: a save goes out.
    Click(form, "pushButton_save");
    ASSERT_EQ(Sent<ZVK_CFG_ONVIF>(f.sdk).size(), 1u);
    EXPECT_STREQ(Sent<ZVK_CFG_ONVIF>(f.sdk)[0].second.companyname, "Kept");

    // A failed service read: no save of zeros over the names.
    f.sdk.clearLog();
    f.boxes.boxes.clear();
    f.sdk.FailRead(IpOf(1), ZVK_CFG_ONVIF, 0x81F04);
    f.show(form, 1);
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!",
                                            "Setup Parameters/Failed to get parameters!"}));
}

// ---------------------------------------------------------------------------
// RTSP

TEST(RtspForm, TipsBeforeAndAfterTheRead)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        PutServicePorts(sdk, IpOf(1));
        auto rtsp = Zero<ZVK_CFG_RTSP>();
        rtsp.port = 8554;
        rtsp.rtspsport = 0;   // shown as 0, addressed as 322
        rtsp.mtu = 1200;
        rtsp.authorized = 1;
        std::strcpy(rtsp.audioflag, "track2");
        sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
        auto net = sdk.Get<ZVK_CFG_NET>(IpOf(1));
        net.http = 8080;
        sdk.Put<ZVK_CFG_NET>(IpOf(1), net);
    });
    FormParamRtsp form(nullptr, &f.app);
    auto* left = Find<QLabel>(form, "label_left_pathTips");
    auto* right = Find<QLabel>(form, "label_right_pathTips");
    EXPECT_EQ(left->textFormat(), Qt::PlainText);
    EXPECT_EQ(right->textFormat(), Qt::PlainText);
    EXPECT_EQ(left->text(), "\n\n\n1.RTSP main stream path:\n2.RTSP sub stream path:\n"
                            "3.RTSPS main stream path:\n4.RTSPS sub stream path:\n"
                            "5.CGI main stream snapshot path:\n6.CGI sub stream snapshot path:");
    EXPECT_EQ(right->text(), "\n\n\nrtsp://192.168.0.103:554/media/live/1/1\n"
                             "rtsp://192.168.0.103:554/media/live/1/2\n"
                             "rtsps://192.168.0.103:322/media/live/1/1\n"
                             "rtsps://192.168.0.103:322/media/live/1/2\n"
                             "http://192.168.0.103:80/cgi/special.cgi?act=snapshot&stream=0\n"
                             "http://192.168.0.103:80/cgi/special.cgi?act=snapshot&stream=1");
    f.show(form, 1);
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_authorized")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_port")->text(), "8554");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_rtsps_port")->text(), "0");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_mtu")->text(), "1200");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_audioFlag")->text(), "track2");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_videoFlag")->text(), "");
    EXPECT_EQ(right->text(), "\n\n\nrtsp://10.0.0.1:8554/media/live/1/1\n"
                             "rtsp://10.0.0.1:8554/media/live/1/2\n"
                             "rtsps://10.0.0.1:322/media/live/1/1\n"
                             "rtsps://10.0.0.1:322/media/live/1/2\n"
                             "http://10.0.0.1:8080/cgi/special.cgi?act=snapshot&stream=0\n"
                             "http://10.0.0.1:8080/cgi/special.cgi?act=snapshot&stream=1");
    EXPECT_FALSE(right->text().contains("admin"));
    EXPECT_FALSE(right->text().contains("secret"));

    // An address that is not dotted IPv4 puts no address into the tips.
    const char* bad[] = {"<b>10.0.0.1</b>", "10.0.0.01", "10.0.0", "10.0.0.1 ", ""};
    for (const char* address : bad) {
        form.InitPathTips(QString::fromLatin1(address), 554, 322, 80);
        EXPECT_FALSE(right->text().contains("rtsp")) << address;
        EXPECT_EQ(right->textFormat(), Qt::PlainText);
    }
}

TEST(RtspForm, PortCheckTable)
{
    // Camera ports: HTTP 80, HTTPS 443, listen 60000, update 60010, HIK 8000,
    // MEARI 8100; its own RTSP port 554 and RTSPS 322 are not compared.
    const PortCase cases[] = {
        {"80", "Port in use!"},    {"443", "Port in use!"},  {"60000", "Port in use!"},
        {"60010", "Port in use!"}, {"8000", "Port in use!"}, {"8100", "Port in use!"},
        {"8200", "Port in use!"},  {"65500", "Port in use!"}, {"22", "Port in use!"},
        {"8045", "Port in use!"},  {"554", nullptr},          {"322", nullptr},
        {"8554", nullptr},         {"", "The port in error!"},
    };
    FormsFixture f(2, [](FormsSdk& sdk) {
        PutServicePorts(sdk, IpOf(1));
        PutServicePorts(sdk, IpOf(2));
    });
    FormParamRtsp form(nullptr, &f.app);
    f.show(form, 1);
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.port);
        f.app.SetCheckedFlagAll(true);   // the write goes to the camera in focus alone
        if (!SaveTyped(f, form, {{"lineEdit_port", c.port}}, c.refusal))
            continue;
        const auto sent = Sent<ZVK_CFG_RTSP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, IpOf(1));
        EXPECT_EQ(sent[0].second.port, QString::fromLatin1(c.port).toUInt());
        EXPECT_EQ(sent[0].second.mtu, 1400);   // the rest as read
        EXPECT_STREQ(sent[0].second.videoflag, "video0");
        EXPECT_EQ(sent[0].second.rtspsport, 322);
        EXPECT_EQ(TipText(form), "Configuration success!");
    }
    // The emptied port got the last saved value back, without a camera call.
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_port")->text(), "8554");
    EXPECT_TRUE(f.sdk.reads().empty());
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

TEST(RtspForm, FieldsSavedAsTypedAndRefusals)
{
    FormsFixture f(1, [](FormsSdk& sdk) { PutServicePorts(sdk, IpOf(1)); });
    FormParamRtsp form(nullptr, &f.app);
    f.show(form, 1);
    struct Case
    {
        const char* rtsps;
        const char* mtu;
        const char* flag;
        uint16_t sentRtsps;   // when saved
        const char* refusal;
    };
    const Case cases[] = {
        {"80", "1500", "v1", 80, nullptr},    // only the RTSP port is compared
        {"abc", "1500", "", 0, nullptr},      // no number: 0
        {"", "1500", "", 0, nullptr},
        {"99999", "1500", "", 0, nullptr},    // past 16 bits: 0
        {"322", "", "", 0, "The mtu in error!"},
        {"322", "1500", "abcdefghijklmnopqrstuvwxyz0123456", 0,
         "The control identifier is too long!"},   // 33 > 31 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rtsps) + "/" + c.mtu + "/" + c.flag);
        if (!SaveTyped(f, form,
                       {{"lineEdit_rtsps_port", c.rtsps}, {"lineEdit_mtu", c.mtu},
                        {"lineEdit_videoFlag", c.flag}},
                       c.refusal))
            continue;
        const auto sent = Sent<ZVK_CFG_RTSP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].second.rtspsport, c.sentRtsps);
        EXPECT_EQ(sent[0].second.mtu, 1500);
        EXPECT_STREQ(sent[0].second.videoflag, c.flag);
    }
    // The emptied MTU got the last saved value back.
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_mtu")->text(), "1500");

    // No camera checked: the box, nothing sent.
    f.sdk.clearLog();
    f.checkOnly(0);
    Find<QLineEdit>(form, "lineEdit_videoFlag")->setText("v2");
    Click(form, "pushButton_save");
    EXPECT_TRUE(Sent<ZVK_CFG_RTSP>(f.sdk).empty());
    EXPECT_EQ(f.boxes.joined(), "Setup Parameters / Please check the device!");
}

// ---------------------------------------------------------------------------
// RTP

TEST(RtpForm, ReadAddressChecksAndPortTable)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        PutServicePorts(sdk, IpOf(1));
        auto r = Zero<ZVK_CFG_RTP>();
        r.enable = 1;
        r.streamid = 1;
        r.rtpport = 5004;
        std::strcpy(r.url, "239.0.0.1");
        r.mtu = 1400;
        sdk.Put<ZVK_CFG_RTP>(IpOf(1), r);
    });
    FormParamRtp form(nullptr, &f.app);
    f.show(form, 1);
    // Two streams: Stream1 alone.
    auto* streams = Find<QComboBox>(form, "comboBox_streamId");
    ASSERT_EQ(streams->count(), 1);
    EXPECT_EQ(streams->itemText(0), "Stream1");
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_url")->text(), "239.0.0.1");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_port")->text(), "5004");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_mtu")->text(), "1400");
    EXPECT_TRUE(Find<QLineEdit>(form, "lineEdit_mtu")->isReadOnly());

    struct Case
    {
        const char* url;
        const char* port;
        const char* refusal;
    };
    const Case cases[] = {
        {"192.168.1.10", "6000", nullptr},
        {"192.168.001.010", "6000", "IP address error!"},   // no octal reading
        {"192.168.1", "6000", "IP address error!"},
        {"192.168.1.256", "6000", "IP address error!"},
        {" 192.168.1.10", "6000", "IP address error!"},
        {"192.168.1.10 ", "6000", "IP address error!"},
        {"1.2.3.4.5", "6000", "IP address error!"},
        {"192.168.1.10", "", "The port in error!"},
        {"192.168.1.10", "554", "Port in use!"},    // the camera's RTSP port
        {"192.168.1.10", "322", "Port in use!"},    // RTSPS
        {"192.168.1.10", "80", "Port in use!"},
        {"192.168.1.10", "443", "Port in use!"},
        {"192.168.1.10", "60000", "Port in use!"},
        {"192.168.1.10", "60010", "Port in use!"},
        {"192.168.1.10", "8000", "Port in use!"},
        {"192.168.1.10", "8100", "Port in use!"},
        {"192.168.1.10", "3702", "Port in use!"},
        {"192.168.1.10", "8200", nullptr},          // not in this page's table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + ":" + c.port);
        if (!SaveTyped(f, form, {{"lineEdit_url", c.url}, {"lineEdit_port", c.port}}, c.refusal))
            continue;
        const auto sent = Sent<ZVK_CFG_RTP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_STREQ(sent[0].second.url, c.url);
        EXPECT_EQ(sent[0].second.rtpport, QString::fromLatin1(c.port).toUInt());
        EXPECT_EQ(sent[0].second.streamid, 1);
        EXPECT_EQ(sent[0].second.enable, 1);
        EXPECT_EQ(sent[0].second.mtu, 1400);
    }
    // The emptied port got the last saved value back.
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_port")->text(), "8200");
}

TEST(RtpForm, MtuZeroAndAStreamTheListLacks)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_RTP>();
        r.streamid = 4;   // the camera has two streams
        r.rtpport = 5004;
        std::strcpy(r.url, "10.1.1.1");
        sdk.Put<ZVK_CFG_RTP>(IpOf(1), r);
    });
    FormParamRtp form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_mtu")->text(), "0");
    // The MTU the camera keeps (0) is shown, never written: a save sends
    // the record as read (DECISIONS 15).
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    ASSERT_EQ(Sent<ZVK_CFG_RTP>(f.sdk).size(), 1u);
    EXPECT_EQ(Sent<ZVK_CFG_RTP>(f.sdk)[0].second.mtu, 0);
    EXPECT_EQ(TipText(form), "Configuration success!");

    // With an MTU the save sends the stream the camera named, untouched.
    auto r = f.sdk.Get<ZVK_CFG_RTP>(IpOf(1));
    r.mtu = 1400;
    f.sdk.Put<ZVK_CFG_RTP>(IpOf(1), r);
    f.show(form, 1);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    ASSERT_EQ(Sent<ZVK_CFG_RTP>(f.sdk).size(), 1u);
    EXPECT_EQ(Sent<ZVK_CFG_RTP>(f.sdk)[0].second.streamid, 4);
}

// A stream the camera keeps beyond the list shows the list's first; another
// stream picked and the first picked back is no edit: the camera's stream
// goes back as read. A pick that stays is sent.
TEST(RtpForm, AStreamBeyondTheListPickedBackGoesBackAsRead)
{
    auto stored = Zero<ZVK_CFG_RTP>();
    stored.streamid = 7;   // the camera has three streams: Stream1, Stream2
    stored.rtpport = 5004;
    stored.mtu = 1400;
    std::strcpy(stored.url, "10.1.1.1");
    FormsFixture f(1, [](FormsSdk& sdk) {
        auto sys = Zero<ZVK_CFG_SYSINFO>();
        sys.streamnum = 3;
        sys.channelnum = 1;
        sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
    });
    FormParamRtp form(nullptr, &f.app);
    struct Case
    {
        bool back;
        int sent;
    };
    for (const Case c : {Case{true, 7}, Case{false, 2}}) {
        SCOPED_TRACE(c.back ? "put back" : "picked");
        f.sdk.Put<ZVK_CFG_RTP>(IpOf(1), stored);
        f.show(form, 1);
        auto* streams = Find<QComboBox>(form, "comboBox_streamId");
        ASSERT_EQ(streams->count(), 2);
        const int shown = streams->currentIndex();   // the nearest stream to 7
        ASSERT_GE(shown, 0);
        const int other = shown == 0 ? 1 : 0;
        streams->setCurrentIndex(other);
        const int picked = CurrentValue(streams);
        FormsFixture::settle();
        if (c.back) {
            streams->setCurrentIndex(shown);
            FormsFixture::settle();
        }
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        const auto sent = Sent<ZVK_CFG_RTP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].second.streamid, c.back ? c.sent : picked);
    }
}

// ---------------------------------------------------------------------------
// RTMP

TEST(RtmpAddress, SplitAndParseTables)
{
    struct Split
    {
        const char* text;
        const char* delimiter;
        std::vector<std::string> pieces;
    };
    const Split splits[] = {
        {"a//b/", "/", {"a", "", "b", ""}},
        {"", "/", {}},
        {"abc", "/", {"abc"}},
        {"a::b", "::", {"a", "b"}},
        {"/", "/", {"", ""}},
    };
    for (const Split& s : splits) {
        std::vector<std::string> pieces;
        rtmpaddress::SplitString(s.text, pieces, s.delimiter);
        EXPECT_EQ(pieces, s.pieces) << s.text;
    }

    struct Parse
    {
        const char* address;
        bool written;
        const char* server;
        int port;
        const char* app;
        const char* stream;
    };
    const Parse parses[] = {
        {"rtmp://10.0.0.5:1935/live/cam1", true, "10.0.0.5", 1935, "live", "cam1"},
        {"rtmp://10.0.0.5/live/cam1", true, "10.0.0.5", 1935, "live", "cam1"},
        {"rtmp://10.0.0.5:/live/cam1", true, "10.0.0.5", 0, "live", "cam1"},
        {"rtmp://10.0.0.5:80x/live/cam1", true, "10.0.0.5", 80, "live", "cam1"},
        {"rtmp://a:1:2/live/cam1", true, "a:1:2", 1935, "live", "cam1"},
        {"rtmp://10.0.0.5:1935//cam1", true, "10.0.0.5", 1935, "", "cam1"},
        {"rtmp://10.0.0.5:1935/live/", true, "10.0.0.5", 1935, "live", ""},
        {"rtmp://:1935/live/cam1", true, "", 1935, "live", "cam1"},
        {"rtmp://h:-5/live/cam1", true, "h", -5, "live", "cam1"},
        {"rtmp://h:99999999999/a/b", true, "h", 2147483647, "a", "b"},
        {"rtmp://10.0.0.5:1935/live", false, "", 0, "", ""},
        {"rtmp://10.0.0.5:1935/live/cam/1", false, "", 0, "", ""},
        {"rtmps://10.0.0.5/live/cam1", false, "", 0, "", ""},
        {"rtmp://", false, "", 0, "", ""},
        {"rtmp:", false, "", 0, "", ""},
        {"", false, "", 0, "", ""},
    };
    for (const Parse& p : parses) {
        std::string server = "-", app = "-", stream = "-";
        int port = -1;
        rtmpaddress::ParseRtmpUrl(p.address, server, port, app, stream);
        if (!p.written) {
            EXPECT_EQ(server, "-") << p.address;
            EXPECT_EQ(port, -1) << p.address;
            continue;
        }
        EXPECT_EQ(server, p.server) << p.address;
        EXPECT_EQ(port, p.port) << p.address;
        EXPECT_EQ(app, p.app) << p.address;
        EXPECT_EQ(stream, p.stream) << p.address;
    }
}

TEST(RtmpForm, ReadShowsTheFirstPushAndSaveKeepsTheOther)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_RTMP>();
        r.on = 1;
        std::strcpy(r.url[0][1].url, "rtmp://10.0.0.5:1935/live/main");
        std::strcpy(r.url[0][2].url, "rtmp://10.0.0.6:1936/app/sub");
        sdk.Put<ZVK_CFG_RTMP>(IpOf(1), r);
    });
    FormParamRtmp form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_streamType")->count(), 1);   // two streams
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_server")->text(), "10.0.0.5");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_port")->text(), "1935");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_appName")->text(), "live");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_streamID")->text(), "main");

    Find<QLineEdit>(form, "lineEdit_streamID")->setText("cam9");
    Click(form, "pushButton_save");
    auto sent = Sent<ZVK_CFG_RTMP>(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0].second.url[0][1].url, "rtmp://10.0.0.5:1935/live/cam9");
    EXPECT_STREQ(sent[0].second.url[0][2].url, "rtmp://10.0.0.6:1936/app/sub");   // kept
    EXPECT_EQ(sent[0].second.on, 1);

    // Unedited parts go back as read, even those shown by default.
    auto r = Zero<ZVK_CFG_RTMP>();
    std::strcpy(r.url[0][1].url, "rtmp://:0//x");
    f.sdk.Put<ZVK_CFG_RTMP>(IpOf(1), r);
    f.show(form, 1);
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_server")->text(), FormParamRtmp::kDefaultServer);
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_port")->text(), "1935");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_appName")->text(), "live2");
    f.sdk.clearLog();
    Find<QCheckBox>(form, "checkBox_enable")->setChecked(true);
    Click(form, "pushButton_save");
    sent = Sent<ZVK_CFG_RTMP>(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0].second.url[0][1].url, "rtmp://:0//x");
    EXPECT_EQ(sent[0].second.on, 1);
}

namespace {

// The request document the SDK makes of a written RTMP record.
std::string RtmpDocument(const zvk::ConfigRecordT<ZVK_CFG_RTMP>& r)
{
    NETSDK::CParamRTMP codec;
    std::string out;
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), 0u);
    return out;
}

}  // namespace

// Every stream type the page offers reaches the camera: picked, edited and
// saved, its address is in the request document the SDK sends, on a camera
// with many streams too.
TEST(RtmpForm, EveryOfferedStreamTypeReachesTheCamera)
{
    for (uint8_t streams : {uint8_t(3), uint8_t(6), uint8_t(8)}) {
        SCOPED_TRACE(int(streams));
        FormsFixture f(1, [streams](FormsSdk& sdk) {
            auto sys = Zero<ZVK_CFG_SYSINFO>();
            sys.streamnum = streams;
            sys.channelnum = 1;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
            sdk.Put<ZVK_CFG_RTMP>(IpOf(1), Zero<ZVK_CFG_RTMP>());
        });
        FormParamRtmp form(nullptr, &f.app);
        f.show(form, 1);
        auto* types = Find<QComboBox>(form, "comboBox_streamType");
        ASSERT_GE(types->count(), 1);
        for (int i = 0; i < types->count(); ++i) {
            f.show(form, 1);
            types->setCurrentIndex(i);
            const int type = types->currentData().toInt();
            SCOPED_TRACE(type);
            const QString stream = QStringLiteral("cam%1").arg(type);
            if (!SaveTyped(f, form,
                           {{"lineEdit_server", "10.0.0.9"}, {"lineEdit_port", "1936"},
                            {"lineEdit_appName", "live"}, {"lineEdit_streamID", stream}},
                           nullptr))
                continue;
            EXPECT_EQ(TipText(form), "Configuration success!");
            const auto sent = Sent<ZVK_CFG_RTMP>(f.sdk);
            ASSERT_EQ(sent.size(), 1u);
            const std::string doc = RtmpDocument(sent[0].second);
            const std::string element = "<url ch='0' streamtype='" + std::to_string(type) +
                                        "' serverip='10.0.0.9' port='1936' appname='live' "
                                        "streamid='" + stream.toStdString() + "' />";
            EXPECT_NE(doc.find(element), std::string::npos) << doc;
        }
    }
}

// Addresses the camera keeps that the page cannot take apart (an
// application name with "/", an address cut on reading): an untouched save
// leaves them out of the request, so the camera keeps them as they are.
TEST(RtmpForm, UntouchedSaveNeverChangesAnAddress)
{
    std::string longAddress = "rtmp://h:1/app/";
    longAddress += std::string(255 - longAddress.size(), 's');
    FormsFixture f(1, [&longAddress](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_RTMP>();
        r.on = 1;
        std::strcpy(r.url[0][1].url, "rtmp://10.0.0.5:1935/live/sub/cam1");
        std::memcpy(r.url[0][2].url, longAddress.data(), longAddress.size());
        sdk.Put<ZVK_CFG_RTMP>(IpOf(1), r);
    });
    FormParamRtmp form(nullptr, &f.app);
    f.show(form, 1);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    const auto sent = Sent<ZVK_CFG_RTMP>(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    const std::string doc = RtmpDocument(sent[0].second);
    // The application name keeps its "/"; the cut address is not sent.
    EXPECT_NE(doc.find("<url ch='0' streamtype='1' serverip='10.0.0.5' port='1935' "
                       "appname='live/sub' streamid='cam1' />"),
              std::string::npos)
        << doc;
    EXPECT_EQ(doc.find("streamtype='2'"), std::string::npos) << doc;
    EXPECT_EQ(doc.find("serverip=''"), std::string::npos) << doc;
}

TEST(RtmpForm, Refusals)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_RTMP>();
        std::strcpy(r.url[0][1].url, "rtmp://10.0.0.5:1935/live/main");
        sdk.Put<ZVK_CFG_RTMP>(IpOf(1), r);
    });
    FormParamRtmp form(nullptr, &f.app);
    f.show(form, 1);
    struct Case
    {
        QString server, port, app, stream;
        const char* refusal;
        const char* address;   // when saved
    };
    const QString cjk = QString::fromUtf8("\xe6\xb5\x8b");
    const Case cases[] = {
        {"srv" + cjk, "1935", "live", "s", "Server special characters exist!", nullptr},
        {"a/b", "1935", "live", "s", "Server special characters exist!", nullptr},
        {"a:1", "1935", "live", "s", "Server special characters exist!", nullptr},
        {QString::fromUtf8("caf\xc3\xa9"), "1935", "live", "s", "Server special characters exist!", nullptr},
        {"srv", "1935", "li" + cjk, "s", "The app name special characters exist!", nullptr},
        {"srv", "1935", "a/b", "s", "The app name special characters exist!", nullptr},
        {"srv", "1935", "live", cjk, "The stream ID special characters exist!", nullptr},
        {"srv", "1935", "live", "s t", "The stream ID special characters exist!", nullptr},
        {"srv", "", "live", "s", "Port in error!", nullptr},
        // The push server's port is not the camera's: 80, 443 and 554 pass.
        {"srv", "443", "live", "s", nullptr, "rtmp://srv:443/live/s"},
        {"", "1935", "live", "cam1", nullptr, "rtmp://:1935/live/cam1"},
        {"live.example.net", "1935", "live", "", nullptr, "rtmp://live.example.net:1935/live/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.server + "|" + c.port + "|" + c.app + "|" + c.stream).toStdString());
        if (!SaveTyped(f, form,
                       {{"lineEdit_server", c.server}, {"lineEdit_port", c.port},
                        {"lineEdit_appName", c.app}, {"lineEdit_streamID", c.stream}},
                       c.refusal))
            continue;
        const auto sent = Sent<ZVK_CFG_RTMP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_STREQ(sent[0].second.url[0][1].url, c.address);
    }
    EXPECT_TRUE(f.sdk.readsBeforeWrites().empty());   // no port check reads
}

// A stored address the page's check would refuse (a blank in its stream
// id) goes back as read: the push can still be switched off, or saved
// untouched; an edit of the address is checked.
TEST(RtmpForm, StoredAddressWithABlankDoesNotRefuseTheSave)
{
    const char* stored = "rtmp://10.0.0.5:1935/live/my cam";
    FormsFixture f(1, [stored](FormsSdk& sdk) {
        auto r = Zero<ZVK_CFG_RTMP>();
        r.on = 1;
        std::strcpy(r.url[0][1].url, stored);
        sdk.Put<ZVK_CFG_RTMP>(IpOf(1), r);
    });
    FormParamRtmp form(nullptr, &f.app);
    f.show(form, 1);
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "untouched");
        f.show(form, 1);
        if (switchOff)
            Find<QCheckBox>(form, "checkBox_enable")->setChecked(false);
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(TipText(form), "Configuration success!");
        const auto sent = Sent<ZVK_CFG_RTMP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].second.on, switchOff ? 0 : 1);
        EXPECT_STREQ(sent[0].second.url[0][1].url, stored);
    }
    f.show(form, 1);
    SaveTyped(f, form, {{"lineEdit_appName", "live2"}}, "The stream ID special characters exist!");
}

// The stream type picked and put back is no edit: every address goes back
// as read, the one shown and the other type's, whether the camera keeps a
// push address at the type shown first or at none.
TEST(RtmpForm, StreamTypePutBackSendsEveryAddressAsRead)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"", ""},
        {"", "rtmp://10.0.0.6:1936/app/sub"},
        {"rtmp://10.0.0.5:1935/live/main", ""},
        {"rtmp://:0//x", "rtmp://10.0.0.6:1936/app/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            auto sys = Zero<ZVK_CFG_SYSINFO>();
            sys.streamnum = 3;
            sys.channelnum = 1;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
            auto r = Zero<ZVK_CFG_RTMP>();
            r.on = 1;
            std::strcpy(r.url[0][1].url, c.first);
            std::strcpy(r.url[0][2].url, c.second);
            sdk.Put<ZVK_CFG_RTMP>(IpOf(1), r);
        });
        FormParamRtmp form(nullptr, &f.app);
        f.show(form, 1);
        auto* types = Find<QComboBox>(form, "comboBox_streamType");
        ASSERT_EQ(types->count(), 2);
        const int shown = types->currentIndex();
        types->setCurrentIndex(1 - shown);
        FormsFixture::settle();
        types->setCurrentIndex(shown);
        FormsFixture::settle();
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        const auto sent = Sent<ZVK_CFG_RTMP>(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_STREQ(sent[0].second.url[0][1].url, c.first);
        EXPECT_STREQ(sent[0].second.url[0][2].url, c.second);
    }
}

// ---------------------------------------------------------------------------
// Mobile view

TEST(MobileViewForm, CuidContentAndPicture)
{
    struct Case
    {
        const char* cuid;
        QByteArray content;
    };
    const Case cases[] = {
        {"YWJj", "abc"},
        {"YWJjAGRlZg==", "abc"},   // up to the first zero byte
        {"AGFi", ""},
        {"", ""},
        {"!!!", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormParamMobileView::CuidContent(QString::fromLatin1(c.cuid)), c.content) << c.cuid;

    const QImage empty = FormParamMobileView::QrImage(QByteArray(), QSize(200, 200));
    EXPECT_TRUE(empty.isNull());
    const QImage image = FormParamMobileView::QrImage("abc", QSize(200, 200));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 200));
    // A white quiet zone around a symbol with dark modules.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(197, 197), qRgb(255, 255, 255));
    int dark = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            dark += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(dark, 1000);
    // A 256-byte id still fits.
    EXPECT_FALSE(FormParamMobileView::QrImage(QByteArray(256, 'x'), QSize(200, 200)).isNull());
}

TEST(MobileViewForm, PollsUntilTheIdArrivesAndShowsOnlyTheCurrentCamera)
{
    auto mobile = [](uint8_t on, const char* cuid) {
        auto r = Zero<ZVK_CFG_MOBILE>();
        r.on = on;
        r.sendalarm = 1;
        std::strcpy(r.cuid, cuid);
        return r;
    };
    FormsFixture f(2, [&](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_MOBILE>(IpOf(1), mobile(1, "CU-ONE"));
        sdk.Put<ZVK_CFG_MOBILE>(IpOf(2), mobile(1, "CU-TWO"));
        auto id = Zero<ZVK_CFG_MOBILE_CUID>();
        std::strcpy(id.cuid, "YWJj");
        sdk.Put<ZVK_CFG_MOBILE_CUID>(IpOf(1), id);
        // Camera 2 has no id yet.
    });
    FormParamMobileView form(nullptr, &f.app);
    auto* area = Find<QWidget>(form, "widget_qrcode");
    auto* uid = Find<QLineEdit>(form, "lineEdit_uid");
    auto* picture = Find<QLabel>(form, "label_qrcode");
    EXPECT_TRUE(area->isHidden());
    f.show(form, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area->isHidden(); }, 20000));
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_open")->isChecked());
    EXPECT_EQ(uid->text(), "CU-ONE");
    EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(200, 200));
    EXPECT_FALSE(form.Poller()->IsRunning());   // one id, then the poll ends

    // Another camera: the code is gone at once and does not come back while
    // that camera has no id; the poll keeps asking.
    f.show(form, 2);
    EXPECT_TRUE(area->isHidden());
    EXPECT_TRUE(uid->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Poller()->Rounds() >= 2; }, 20000));
    EXPECT_TRUE(form.Poller()->IsRunning());
    EXPECT_TRUE(area->isHidden());
    // The tab's stop ends it.
    emit form.StopPoller();
    EXPECT_FALSE(form.Poller()->IsRunning());

    // Saving unchecked writes "on" 0 (the rest as read) and the read after
    // it hides the area.
    f.show(form, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area->isHidden(); }, 20000));
    f.sdk.clearLog();
    Find<QCheckBox>(form, "checkBox_open")->click();
    EXPECT_TRUE(area->isHidden());   // the box hides the code it has
    Click(form, "pushButton_save");
    const auto sent = Sent<ZVK_CFG_MOBILE>(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.on, 0);
    EXPECT_EQ(sent[0].second.sendalarm, 1);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_open")->isChecked());
    EXPECT_TRUE(area->isHidden());
    EXPECT_FALSE(form.Poller()->IsRunning());
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// ---------------------------------------------------------------------------
// HIK and MEARI

TEST(PlatformForms, PortTablesOfTheTwins)
{
    struct Case
    {
        bool hik;
        const char* port;
        const char* refusal;
    };
    // Camera ports: HTTP 80, HTTPS 443, listen 60000, update 60010, RTSP 554,
    // RTSPS 322, HIK 8000, MEARI 8100.
    const Case cases[] = {
        {true, "443", "Port in use!"},  {false, "443", "Port in use!"},   // the camera's HTTPS
        {true, "554", "Port in use!"},  {false, "322", "Port in use!"},
        {true, "8100", "Port in use!"}, {false, "8000", "Port in use!"},  // the other platform
        {true, "8000", nullptr},        {false, "8100", nullptr},         // its own port
        {true, "8045", "Port in use!"}, {false, "8045", "Port in use!"},
        {true, "9000", nullptr},        {false, "9001", nullptr},
        {true, "9001", "Port in use!"},   // MEARI holds it now
        {true, "", "The port in error!"}, {false, "", "The port in error!"},
    };
    FormsFixture f(1, [](FormsSdk& sdk) { PutServicePorts(sdk, IpOf(1)); });
    FormParamHik hik(nullptr, &f.app);
    FormParamMeari meari(nullptr, &f.app);
    f.show(hik, 1);
    f.show(meari, 1);
    EXPECT_TRUE(Find<QCheckBox>(hik, "checkBox_enable")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(hik, "lineEdit_port")->text(), "8000");
    EXPECT_EQ(Find<QLineEdit>(meari, "lineEdit_port")->text(), "8100");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hik ? "HIK " : "MEARI ") + c.port);
        ParamForm& form = c.hik ? static_cast<ParamForm&>(hik) : meari;
        if (!SaveTyped(f, form, {{"lineEdit_port", c.port}}, c.refusal))
            continue;
        ASSERT_EQ(f.sdk.writes().size(), 1u);
        EXPECT_EQ(TipText(form), "Configuration success!");
        if (c.hik) {
            const auto sent = Sent<ZVK_CFG_HIK>(f.sdk);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].second.port, QString::fromLatin1(c.port).toUInt());
            EXPECT_EQ(sent[0].second.dataport, 8001);   // as read
            EXPECT_EQ(sent[0].second.on, 1);
        } else {
            const auto sent = Sent<ZVK_CFG_MEARI>(f.sdk);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].second.port, QString::fromLatin1(c.port).toUInt());
        }
    }
    // The emptied field got the last read or saved port back.
    EXPECT_EQ(Find<QLineEdit>(hik, "lineEdit_port")->text(), "9000");
    // The port check comes before the checked-camera test.
    f.checkOnly(0);
    f.sdk.clearLog();
    Find<QLineEdit>(hik, "lineEdit_port")->setText("22");
    Click(hik, "pushButton_save");
    EXPECT_EQ(TipText(hik), "Port in use!");
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    Find<QLineEdit>(hik, "lineEdit_port")->setText("9100");
    Click(hik, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.joined(), "Setup Parameters / Please check the device!");
}

TEST(PlatformForms, AFailedReadRefusesTheSave)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        PutServicePorts(sdk, IpOf(1));
        sdk.FailRead(IpOf(1), ZVK_CFG_HIK, 0x81F04);
    });
    FormParamHik hik(nullptr, &f.app);
    f.show(hik, 1);
    Find<QLineEdit>(hik, "lineEdit_port")->setText("9000");
    Click(hik, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());   // no dataport of 0 sent
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!",
                                            "Setup Parameters/Failed to get parameters!"}));
}

// The four pages check their port with the check of every page with a
// port: each reads the camera's other service records once, in its own
// order and never its own, and compares with its reserved table followed by
// those records' ports. A record whose read fails counts as zeros.
TEST(ServicePorts, RulesOfTheStreamAndPlatformPages)
{
    using serviceports::Rule;
    struct Case
    {
        const char* page;
        Rule rule;
        int reserved;            // entries of the page's table
        int busy;                // the table and the camera's ports
        std::vector<int> reads;  // the types a save reads, in order
    };
    const Case cases[] = {
        {"RTSP", Rule::Rtsp, 21, 27, {ZVK_CFG_NET, ZVK_CFG_HIK, ZVK_CFG_MEARI}},
        {"RTP", Rule::Rtp, 18, 26, {ZVK_CFG_NET, ZVK_CFG_MEARI, ZVK_CFG_HIK, ZVK_CFG_RTSP}},
        {"HIK", Rule::Hik, 22, 29, {ZVK_CFG_NET, ZVK_CFG_RTSP, ZVK_CFG_MEARI}},
        {"MEARI", Rule::Meari, 21, 28, {ZVK_CFG_NET, ZVK_CFG_RTSP, ZVK_CFG_HIK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(serviceports::Reserved(c.rule).size(), c.reserved);
        EXPECT_EQ(ServicePortCheck(c.rule).Busy().size(), c.busy);
        // Each table is the start of the full one, with or without 443.
        EXPECT_EQ(serviceports::Reserved(c.rule),
                  serviceports::Reserved(c.rule == Rule::Hik).mid(0, c.reserved));

        FormsFixture f(1, [](FormsSdk& sdk) {
            PutServicePorts(sdk, IpOf(1));
            auto rtp = Zero<ZVK_CFG_RTP>();
            rtp.rtpport = 5004;
            rtp.mtu = 1400;
            std::strcpy(rtp.url, "10.1.1.1");
            sdk.Put<ZVK_CFG_RTP>(IpOf(1), rtp);
        });
        std::unique_ptr<ParamForm> form;
        if (c.rule == Rule::Rtsp)
            form.reset(new FormParamRtsp(nullptr, &f.app));
        else if (c.rule == Rule::Rtp)
            form.reset(new FormParamRtp(nullptr, &f.app));
        else if (c.rule == Rule::Hik)
            form.reset(new FormParamHik(nullptr, &f.app));
        else
            form.reset(new FormParamMeari(nullptr, &f.app));
        f.show(*form, 1);
        f.sdk.clearLog();
        Find<QLineEdit>(*form, "lineEdit_port")->setText("9500");
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), "Configuration success!");
        std::vector<int> read;   // the save's own reads (the page reads again after)
        for (const auto& r : f.sdk.readsBeforeWrites())
            read.push_back(r.type);
        EXPECT_EQ(read, c.reads);

        // The HIK or MEARI record unreadable: its port counts as 0, the
        // others still refuse.
        f.sdk.FailRead(IpOf(1), c.rule == Rule::Hik ? ZVK_CFG_MEARI : ZVK_CFG_HIK, 0x81F04);
        const char* busy = c.rule == Rule::Hik ? "8100" : "8000";
        Find<QLineEdit>(*form, "lineEdit_port")->setText(QString::fromLatin1(busy));
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), "Configuration success!") << busy;
        EXPECT_EQ(f.sdk.writes().size(), 1u);
        Find<QLineEdit>(*form, "lineEdit_port")->setText("60000");   // the listen port
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), "Port in use!");
        EXPECT_TRUE(f.sdk.writes().empty());
    }
}

// The stream lists follow the camera's stream count, bounded by what the
// camera's request carries: the RTMP page offers stream types 1 and 2 only.
TEST(StreamLists, FollowTheStreamCountWithinTheRecord)
{
    struct Case
    {
        uint8_t streams;
        int rtp;    // entries of the RTP page
        int rtmp;   // entries of the RTMP page
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {3, 2, 2}, {7, 6, 2}, {255, 254, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.streams));
        FormsFixture f(1, [&](FormsSdk& sdk) {
            auto sys = Zero<ZVK_CFG_SYSINFO>();
            sys.streamnum = c.streams;
            sys.channelnum = 1;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
            auto rtmp = Zero<ZVK_CFG_RTMP>();
            std::strcpy(rtmp.url[0][2].url, "rtmp://10.0.0.6:1936/app/sub");
            sdk.Put<ZVK_CFG_RTMP>(IpOf(1), rtmp);
            auto rtp = Zero<ZVK_CFG_RTP>();
            rtp.streamid = 2;
            rtp.mtu = 1400;
            rtp.rtpport = 5004;
            std::strcpy(rtp.url, "10.1.1.1");
            sdk.Put<ZVK_CFG_RTP>(IpOf(1), rtp);
        });
        FormParamRtp rtp(nullptr, &f.app);
        FormParamRtmp rtmp(nullptr, &f.app);
        f.show(rtp, 1);
        f.show(rtmp, 1);
        auto* streams = Find<QComboBox>(rtp, "comboBox_streamId");
        auto* types = Find<QComboBox>(rtmp, "comboBox_streamType");
        ASSERT_EQ(streams->count(), c.rtp);
        ASSERT_EQ(types->count(), c.rtmp);
        if (c.rtp > 0) {
            EXPECT_EQ(streams->itemText(c.rtp - 1), QStringLiteral("Stream%1").arg(c.rtp));
        }
        // Without a stream type the parts cannot be edited: nothing they
        // show would be sent.
        EXPECT_EQ(Find<QLineEdit>(rtmp, "lineEdit_server")->isEnabled(), c.rtmp > 0);
        EXPECT_EQ(Find<QLineEdit>(rtmp, "lineEdit_streamID")->isEnabled(), c.rtmp > 0);
        // The RTMP page shows the first stream type with a server.
        if (c.rtmp >= 2) {
            EXPECT_EQ(types->currentData().toInt(), 2);
            EXPECT_EQ(Find<QLineEdit>(rtmp, "lineEdit_server")->text(), "10.0.0.6");
        }
        // Saves: the RTP stream goes back as read; with no stream type the
        // push addresses go back as read.
        f.sdk.clearLog();
        Click(rtp, "pushButton_save");
        Click(rtmp, "pushButton_save");
        ASSERT_EQ(Sent<ZVK_CFG_RTP>(f.sdk).size(), 1u);
        EXPECT_EQ(Sent<ZVK_CFG_RTP>(f.sdk)[0].second.streamid, 2);
        ASSERT_EQ(Sent<ZVK_CFG_RTMP>(f.sdk).size(), 1u);
        EXPECT_STREQ(Sent<ZVK_CFG_RTMP>(f.sdk)[0].second.url[0][2].url, "rtmp://10.0.0.6:1936/app/sub");
        EXPECT_STREQ(Sent<ZVK_CFG_RTMP>(f.sdk)[0].second.url[0][1].url, "");
    }
}

// Texts from the camera that fill their whole field (no terminator) are
// shown bounded by the field, as plain text, and never sent back cut.
TEST(CameraTexts, BoundedPlainAndNotSavedBackCut)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        PutServicePorts(sdk, IpOf(1));
        auto rtsp = sdk.Get<ZVK_CFG_RTSP>(IpOf(1));
        std::memset(rtsp.videoflag, 'v', sizeof rtsp.videoflag);   // 32 bytes, no zero
        sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
        auto rtmp = Zero<ZVK_CFG_RTMP>();
        std::memset(rtmp.url[0][1].url, 'x', sizeof rtmp.url[0][1].url);
        std::memcpy(rtmp.url[0][1].url, "rtmp://<b>srv:1/a/", 18);
        sdk.Put<ZVK_CFG_RTMP>(IpOf(1), rtmp);
        auto mobile = Zero<ZVK_CFG_MOBILE>();
        mobile.on = 1;
        std::memset(mobile.cuid, 'c', sizeof mobile.cuid);
        mobile.cuid[0] = '\x01';
        sdk.Put<ZVK_CFG_MOBILE>(IpOf(1), mobile);
        auto id = Zero<ZVK_CFG_MOBILE_CUID>();
        std::strcpy(id.cuid, "YWJj");
        sdk.Put<ZVK_CFG_MOBILE_CUID>(IpOf(1), id);
    });

    FormParamRtsp rtsp(nullptr, &f.app);
    f.show(rtsp, 1);
    EXPECT_EQ(Find<QLineEdit>(rtsp, "lineEdit_videoFlag")->text(), QString(32, QLatin1Char('v')));
    // Untouched, the camera's text refuses nothing and asks nothing: it
    // goes back as read (the field keeps its terminator on the wire, the
    // camera its own full text).
    Click(rtsp, "pushButton_save");
    EXPECT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    EXPECT_EQ(TipText(rtsp), "Configuration success!");
    f.boxes.clear();
    // Typed, a text that does not fit is refused.
    f.sdk.clearLog();
    Find<QLineEdit>(rtsp, "lineEdit_videoFlag")->setText(QString(32, QLatin1Char('w')));
    Click(rtsp, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(TipText(rtsp), "The control identifier is too long!");

    FormParamRtmp rtmp(nullptr, &f.app);
    f.show(rtmp, 1);
    auto* server = Find<QLineEdit>(rtmp, "lineEdit_server");
    EXPECT_EQ(server->text(), "<b>srv");   // a line edit: never markup
    EXPECT_EQ(Find<QLineEdit>(rtmp, "lineEdit_streamID")->text(), QString(256 - 18, QLatin1Char('x')));

    FormParamMobileView mobile(nullptr, &f.app);
    f.show(mobile, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find<QWidget>(mobile, "widget_qrcode")->isHidden(); }, 20000));
    const QString uid = Find<QLineEdit>(mobile, "lineEdit_uid")->text();
    EXPECT_TRUE(uid.startsWith("\\u0001")) << uid.toStdString();   // shown visibly
    EXPECT_TRUE(uid.endsWith(QString(63, QLatin1Char('c'))));
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The pages that check a port on the camera before they write: a save held
// while the camera's ports are read writes the screen of its click; the
// port typed meanwhile is no part of it and stays an edit, written by the
// next Save (and judged then).
TEST(PortCheckedSaves, TheRecordIsTheClicksScreen)
{
    struct Case
    {
        const char* name;
        std::function<ParamForm*(FennickApp*)> make;
        int type;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"HIK", [](FennickApp* a) -> ParamForm* { return new FormParamHik(nullptr, a); }, ZVK_CFG_HIK, "9100",
         "9200"},
        {"MEARI", [](FennickApp* a) -> ParamForm* { return new FormParamMeari(nullptr, a); }, ZVK_CFG_MEARI,
         "9300", "9400"},
        {"RTSP", [](FennickApp* a) -> ParamForm* { return new FormParamRtsp(nullptr, a); }, ZVK_CFG_RTSP, "9500",
         "9600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [](FormsSdk& sdk) { PutServicePorts(sdk, IpOf(1)); });
        std::unique_ptr<ParamForm> form(c.make(&f.app));
        f.show(*form, 1);
        auto* port = Find<QLineEdit>(*form, "lineEdit_port");
        port->setText(QString::fromLatin1(c.first));
        f.sdk.clearLog();
        f.sdk.readGate.Close();
        Find<QAbstractButton>(*form, "pushButton_save")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() > 0; }, 20000)) << "the port check";
        port->setText(QString::fromLatin1(c.second));
        f.sdk.readGate.Open();
        FormsFixture::settle();
        ASSERT_TRUE(WaitIdle(*form));
        FormsFixture::settle();
        ASSERT_TRUE(WaitIdle(*form));
        auto portOf = [&](const std::vector<char>& bytes) -> int {
            switch (c.type) {
            case ZVK_CFG_HIK: return reinterpret_cast<const zvk::ConfigRecordT<ZVK_CFG_HIK>*>(bytes.data())->port;
            case ZVK_CFG_MEARI:
                return reinterpret_cast<const zvk::ConfigRecordT<ZVK_CFG_MEARI>*>(bytes.data())->port;
            default: return reinterpret_cast<const zvk::ConfigRecordT<ZVK_CFG_RTSP>*>(bytes.data())->port;
            }
        };
        std::vector<int> written;
        for (const auto& w : f.sdk.writes())
            if (w.type == c.type)
                written.push_back(portOf(w.bytes));
        EXPECT_EQ(written, std::vector<int>({QString::fromLatin1(c.first).toInt()}));
        EXPECT_EQ(port->text(), QString::fromLatin1(c.second));
        EXPECT_TRUE(form->IsChanged(port));
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        written.clear();
        for (const auto& w : f.sdk.writes())
            if (w.type == c.type)
                written.push_back(portOf(w.bytes));
        EXPECT_EQ(written, std::vector<int>({QString::fromLatin1(c.second).toInt()}));
    }
}
