// Values a page cannot show, as a camera may hold them: a port of 0 or
// 65535, a flag of 255, an address of 255.255.255.255 or 0.0.0.0, a text
// with control characters. Saved untouched, each page writes exactly the
// record it read; an edit of another field changes that field alone; the
// field itself, edited to a value the page does not take, is refused with
// the page's own message and nothing is written.
//
// The same for the access point and the IP filter: texts the page would
// not take from the user (an SSID with control characters, a password too
// short, a slot holding no address) go back as the camera keeps them.
#include "forms_support.h"

#include "params/formparamalarmcenter.h"
#include "params/formparamddns.h"
#include "params/formparamftp.h"
#include "params/formparamipfiltering.h"
#include "params/formparamnetwork.h"
#include "params/formparamplatform.h"
#include "params/formparamport.h"
#include "params/formparamrtp.h"
#include "params/formparamrtsp.h"
#include "params/formparamsmtp.h"
#include "params/formparamwifi.h"
#include "params/formparamwifiap.h"

#include <QLineEdit>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The camera's other service ports (the port checks read them).
void PutServicePorts(FormsSdk& sdk)
{
    _ZVK_NET_CFG_S net{};
    net.http = 80;
    net.listen = 5000;
    net.update = 6000;
    sdk.Put<ZVK_CFG_NET>(IpOf(1), net);
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
}

template <class R>
std::vector<char> Bytes(const R& r)
{
    const char* p = reinterpret_cast<const char*>(&r);
    return std::vector<char>(p, p + sizeof r);
}

template <class R>
R& As(std::vector<char>& bytes)
{
    return *reinterpret_cast<R*>(bytes.data());
}

template <std::size_t N>
void Put(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// A text with control characters (an escape sequence and a bell).
const char kControls[] = "a\x1b[2J\x07z";

struct Edit
{
    const char* edit;
    QString value;
};

struct Case
{
    const char* name;
    int type;
    std::function<ParamForm*(FennickApp*)> make;
    std::vector<char> record;
    // Another field edited, and what the record holds then.
    Edit other;
    std::function<void(std::vector<char>&)> otherSaved;
    // The hostile field edited to a value the page refuses, and its message.
    std::vector<std::pair<Edit, QString>> refused;
};

template <class Form>
std::function<ParamForm*(FennickApp*)> Make()
{
    return [](FennickApp* app) -> ParamForm* { return new Form(nullptr, app); };
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    {
        _ZVK_ALARM_CENTER_CFG_S r{};
        r.open = 255;
        r.port = 65535;
        Put(r.domain, kControls);
        cases.push_back({"alarm centre", ZVK_CFG_ALARM_CENTER, Make<FormParamAlarmCenter>(), Bytes(r),
                         {"lineEdit_serverAddress", "alarm.example"},
                         [](std::vector<char>& b) {
                             Put(As<_ZVK_ALARM_CENTER_CFG_S>(b).domain, "alarm.example");
                         },
                         {{{"lineEdit_port", ""}, "The port in error!"}}});
    }
    {
        _ZVK_DDNS_CFG_S r{};
        r.on = 255;
        r.type = 255;
        Put(r.account, "cam.example.org");
        Put(r.name, kControls);
        r.port = 0;
        r.times = 60;
        cases.push_back({"DDNS", ZVK_CFG_DDNS, Make<FormParamDdns>(), Bytes(r),
                         {"lineEdit_domainName", "other.example.org"},
                         [](std::vector<char>& b) {
                             Put(As<_ZVK_DDNS_CFG_S>(b).account, "other.example.org");
                         },
                         {{{"lineEdit_serverPort", ""}, "The server port in error!"},
                          {{"lineEdit_serverPort", "65536"}, "The server port in error!"}}});
    }
    {
        _ZVK_SMTP_CFG_S r{};
        Put(r.hub, "smtp.example.org");
        Put(r.addr, "cam@example.org");
        Put(r.user, kControls);
        Put(r.title, "Alarm");
        r.enable_ssl = 255;
        r.port = 0;
        cases.push_back({"e-mail", ZVK_CFG_SMTP, Make<FormParamSmtp>(), Bytes(r),
                         {"lineEdit_title", "Other"},
                         [](std::vector<char>& b) { Put(As<_ZVK_SMTP_CFG_S>(b).title, "Other"); },
                         {{{"lineEdit_serverPort", ""}, "The server port in error!"},
                          {{"lineEdit_serverPort", "65536"}, "The server port in error!"}}});
    }
    {
        _ZVK_FTP_CFG_S r{};
        Put(r.url, "ftp.example.org");
        Put(r.user, kControls);
        Put(r.path, "/up");
        r.port = 0;
        cases.push_back({"FTP", ZVK_CFG_FTP, Make<FormParamFtp>(), Bytes(r),
                         {"lineEdit_serverPath", "/other"},
                         [](std::vector<char>& b) { Put(As<_ZVK_FTP_CFG_S>(b).path, "/other"); },
                         {{{"lineEdit_serverPort", ""}, "The server port in error!"}}});
    }
    {
        _ZVK_RTSP_CFG_S r{};
        r.authorized = 255;
        r.port = 0;
        Put(r.videoflag, "v");
        Put(r.audioflag, kControls);
        Put(r.audiobackflag, "b");
        r.mtu = 0;
        r.rtspsport = 65535;
        cases.push_back({"RTSP", ZVK_CFG_RTSP, Make<FormParamRtsp>(), Bytes(r),
                         {"lineEdit_videoFlag", "live"},
                         [](std::vector<char>& b) { Put(As<_ZVK_RTSP_CFG_S>(b).videoflag, "live"); },
                         {{{"lineEdit_port", "65536"}, "The port in error!"},
                          {{"lineEdit_mtu", "65536"}, "The mtu in error!"}}});
    }
    {
        _ZVK_RTP_CFG_S r{};
        r.enable = 255;
        r.streamid = 1;
        r.rtpport = 0;
        Put(r.url, "abc");
        r.mtu = 0;
        cases.push_back({"RTP", ZVK_CFG_RTP, Make<FormParamRtp>(), Bytes(r),
                         {"lineEdit_port", "5004"},
                         [](std::vector<char>& b) { As<_ZVK_RTP_CFG_S>(b).rtpport = 5004; },
                         {{{"lineEdit_url", "999.1.1.1"}, "IP address error!"},
                          {{"lineEdit_port", "65536"}, "The port in error!"}}});
    }
    {
        _ZVK_PLATFORM_HIK_S r{};
        r.on = 255;
        r.authorized = 255;
        r.port = 0;
        r.dataport = 65535;
        cases.push_back({"HIK", ZVK_CFG_HIK, Make<FormParamHik>(), Bytes(r),
                         {"lineEdit_port", "8000"},
                         [](std::vector<char>& b) { As<_ZVK_PLATFORM_HIK_S>(b).port = 8000; },
                         {{{"lineEdit_port", "65536"}, "The port in error!"},
                          {{"lineEdit_port", ""}, "The port in error!"}}});
    }
    {
        _ZVK_PLATFORM_MEARI_S r{};
        r.on = 255;
        r.authorized = 255;
        r.port = 65535;
        cases.push_back({"MEARI", ZVK_CFG_MEARI, Make<FormParamMeari>(), Bytes(r),
                         {"lineEdit_port", "9000"},
                         [](std::vector<char>& b) { As<_ZVK_PLATFORM_MEARI_S>(b).port = 9000; },
                         {{{"lineEdit_port", "65536"}, "The port in error!"},
                          {{"lineEdit_port", ""}, "The port in error!"}}});
    }
    {
        // Addresses as the camera keeps them: a DNS server of
        // 255.255.255.255 and none (0.0.0.0).
        _ZVK_ETH_CFG_S r{};
        r.ip = 0xC0A80165;        // 192.168.1.101
        r.submask = 0xFFFFFF00;
        r.gateway = 0xC0A80101;
        r.dns1 = 0xFFFFFFFF;
        r.dns2 = 0;
        r.ondhcp = 255;
        Put(r.ip6, "2001:db8::65");
        Put(r.submask6, "64");
        Put(r.gateway6, "2001:db8::1");
        Put(r.hostname, kControls);
        cases.push_back({"network", ZVK_CFG_ETH, Make<FormParamNetwork>(), Bytes(r),
                         {"lineEdit_ipv6Gateway", "2001:db8::2"},
                         [](std::vector<char>& b) { Put(As<_ZVK_ETH_CFG_S>(b).gateway6, "2001:db8::2"); },
                         {{{"lineEdit_dnsFirst", "999.1.1.1"}, "DNS1 error!"}}});
    }
    {
        // A static Wi-Fi address whose DNS servers the camera keeps as
        // 255.255.255.255 and none.
        _ZVK_WIFI_STA_MODE_CFG_S r{};
        r.on = 255;
        r.authtype = 0;   // an open network
        r.ip = 0xC0A80165;
        r.submask = 0xFFFFFF00;
        r.gateway = 0xC0A80101;
        r.ipdhcp = 0;
        r.dnsdhcp = 0;
        r.dns1 = 0xFFFFFFFF;
        r.dns2 = 0;
        Put(r.ssid, kControls);
        cases.push_back({"Wi-Fi", ZVK_CFG_WIFI_STA, Make<FormParamWifi>(), Bytes(r),
                         {"lineEdit_ipv4Gateway", "192.168.1.254"},
                         [](std::vector<char>& b) {
                             As<_ZVK_WIFI_STA_MODE_CFG_S>(b).gateway = 0xC0A801FE;
                         },
                         {{{"lineEdit_firstDNS", "999.1.1.1"}, "DNS1 error!"},
                          {{"lineEdit_firstDNS", "0.0.0.0"}, "Presence of illegal parameters!"}}});
    }
    {
        // The camera's own access point: a switch of 255, a channel beyond
        // 13, a gateway of 255.255.255.255, an SSID and a password the page
        // would not take (too short for WPA-PSK).
        _ZVK_WIFI_AP_MODE_CFG_S r{};
        r.on = 255;
        r.channel = 20;
        r.connectnum = 3;
        r.gateway = 0xFFFFFFFF;
        Put(r.ssid, kControls);
        Put(r.pwd, "abc");
        cases.push_back({"access point", ZVK_CFG_WIFI_AP, Make<FormParamWifiAp>(), Bytes(r),
                         {"lineEdit_gateway", "192.168.10.1"},
                         [](std::vector<char>& b) {
                             As<_ZVK_WIFI_AP_MODE_CFG_S>(b).gateway = 0xC0A80A01;
                         },
                         {{{"lineEdit_gateway", "999.1.1.1"}, "Invalid default gateway!"},
                          {{"lineEdit_gateway", "abc"}, "Invalid default gateway!"},
                          {{"lineEdit_password", "x"},
                           "The WPA password must be 8 to 63 characters long!"}}});
    }
    {
        // The filter as a camera may keep it: a switch and a list type of
        // 255, slots holding no address, one with control characters, one
        // of 63 characters (the page shows 48), a gap.
        _ZVK_IPFILTER_CFG_S r{};
        r.open = 255;
        r.type = 255;
        Put(r.filter[0].ipaddr, "abc");
        Put(r.filter[1].ipaddr, kControls);
        Put(r.filter[3].ipaddr, "-1");
        Put(r.filter[4].ipaddr, std::string(63, '9').c_str());
        Put(r.filter[5].ipaddr, "999.1.1.1");
        cases.push_back({"IP filtering", ZVK_CFG_IPFILTER, Make<FormParamIpFiltering>(), Bytes(r),
                         {"lineEdit_ipAddress", "10.0.0.9"},
                         [](std::vector<char>& b) {
                             Put(As<_ZVK_IPFILTER_CFG_S>(b).filter[2].ipaddr, "10.0.0.9");
                         },
                         {{{"lineEdit_ipAddress", "999.1.1.1"}, "IP address error!"},
                          {{"lineEdit_ipAddress", "abc"}, "IP address error!"},
                          {{"lineEdit_ipAddress", "-1"}, "IP address error!"}}});
    }
    return cases;
}

std::vector<std::vector<char>> WritesOf(FormsSdk& sdk, int type)
{
    std::vector<std::vector<char>> out;
    for (const auto& w : sdk.writes())
        if (w.type == type)
            out.push_back(w.bytes);
    return out;
}

struct Opened
{
    explicit Opened(const Case& c)
        : f(1, [&c](FormsSdk& sdk) {
              PutServicePorts(sdk);
              sdk.PutBytes(IpOf(1), c.type, c.record);
          })
        , form(c.make(&f.app))
    {
        f.show(*form, 1);
        EXPECT_TRUE(WaitIdle(*form));
        f.sdk.clearLog();
    }
    QLineEdit* edit(const char* name) { return Find<QLineEdit>(*form, name); }
    FormsFixture f;
    std::unique_ptr<ParamForm> form;
};

const QString kOk = QStringLiteral("Configuration success!");

}  // namespace

TEST(HostileValues, UntouchedSaveWritesWhatWasRead)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Opened o(c);
        Click(*o.form, "pushButton_save");
        EXPECT_EQ(TipText(*o.form), kOk) << o.f.boxes.joined().toStdString();
        const auto writes = WritesOf(o.f.sdk, c.type);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_TRUE(writes[0] == c.record);
    }
}

TEST(HostileValues, AnotherFieldsEditKeepsThem)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Opened o(c);
        o.edit(c.other.edit)->setText(c.other.value);
        Click(*o.form, "pushButton_save");
        EXPECT_EQ(TipText(*o.form), kOk) << o.f.boxes.joined().toStdString();
        const auto writes = WritesOf(o.f.sdk, c.type);
        ASSERT_EQ(writes.size(), 1u);
        std::vector<char> expected = c.record;
        c.otherSaved(expected);
        EXPECT_TRUE(writes[0] == expected);
    }
}

TEST(HostileValues, EditedToAValueThePageRefusesIsRefused)
{
    for (const Case& c : Cases()) {
        for (const auto& r : c.refused) {
            SCOPED_TRACE(std::string(c.name) + " " + r.first.edit + "=" + r.first.value.toStdString());
            Opened o(c);
            o.edit(r.first.edit)->setText(r.first.value);
            Click(*o.form, "pushButton_save");
            EXPECT_EQ(TipText(*o.form), r.second);
            EXPECT_TRUE(WritesOf(o.f.sdk, c.type).empty());
        }
    }
}
