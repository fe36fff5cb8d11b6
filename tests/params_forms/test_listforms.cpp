// The serial-port page (one record per port) and the IP address filter
// (the first list table): what a read shows, what a save or a delete sends.
#include "forms_support.h"

#include "fennick/errortext.h"
#include "forms/listtable.h"
#include "params/formparamipfiltering.h"
#include "params/formparamuart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

_ZVK_SYS_INFO_S SysInfo(int rs485)
{
    _ZVK_SYS_INFO_S s{};
    s.streamnum = 2;
    s.channelnum = 1;
    s.rs485 = uint8_t(rs485);
    return s;
}

_ZVK_UART_CFG_S Uart(uint32_t baud, const char* devname)
{
    _ZVK_UART_CFG_S u{};
    u.buadrate = baud;
    u.databit = 3;
    u.stopbit = 1;
    u.parity = 2;
    u.flowctrl = 1;   // shown nowhere: goes back as read
    u.gpio = 4;
    std::strcpy(u.devname, devname);
    u.useptz = 1;
    return u;
}

struct UartFixture : FormsFixture
{
    explicit UartFixture(int ports)
        : FormsFixture(1, [ports](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), SysInfo(ports));
              sdk.Put<ZVK_CFG_UART>(IpOf(1), Uart(9600, "/dev/ttyS0"), 0);
              sdk.Put<ZVK_CFG_UART>(IpOf(1), Uart(19200, "/dev/ttyS1"), 1);
              sdk.Put<ZVK_CFG_UART>(IpOf(1), Uart(4800, "/dev/ttyS2"), 2);
          })
        , form(nullptr, &app)
    {
        show(form, 1);
    }
    QComboBox* combo(const char* name) { return Find<QComboBox>(form, name); }
    FormParamUart form;
};

}  // namespace

TEST(UartForm, PortsAndTheirChannels)
{
    struct Case
    {
        int ports;
        QStringList items;
        bool channelRow;
    };
    const Case cases[] = {
        {1, {"Channel1"}, false},
        {3, {"Channel 1", "Channel 2", "Channel 3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ports);
        UartFixture f(c.ports);
        QStringList items;
        for (int i = 0; i < f.combo("comboBox_channel")->count(); ++i)
            items << f.combo("comboBox_channel")->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(Find<QWidget>(f.form, "widget_channel")->isVisibleTo(&f.form), c.channelRow);
        EXPECT_EQ(f.combo("comboBox_baudRate")->currentData().toInt(), 9600);
        EXPECT_EQ(f.combo("comboBox_date")->currentText(), "8");
        EXPECT_EQ(f.combo("comboBox_parity")->currentText(), "Even");
        // The first port is the camera's channel 0: read and written there.
        f.combo("comboBox_baudRate")->setCurrentIndex(0);   // 115200
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(), "Configuration success!");
        ASSERT_FALSE(f.sdk.writes().empty());
        EXPECT_EQ(f.sdk.writes().front().channel, 0u);
        _ZVK_UART_CFG_S expected = Uart(115200, "/dev/ttyS0");
        const _ZVK_UART_CFG_S saved = f.sdk.Get<ZVK_CFG_UART>(IpOf(1), 0);
        EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
    }
}

// Another port is its own record: read at its channel, written there.
TEST(UartForm, AnotherPortReadsAndWritesItsOwnChannel)
{
    UartFixture f(3);
    f.sdk.clearLog();
    f.combo("comboBox_channel")->setCurrentIndex(1);
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(f.form));
    ASSERT_FALSE(f.sdk.reads().empty());
    EXPECT_EQ(f.sdk.reads().back().channel, 1u);
    EXPECT_EQ(f.combo("comboBox_baudRate")->currentData().toInt(), 19200);
    Find<QCheckBox>(f.form, "checkBox_enable")->setChecked(false);
    f.sdk.clearLog();
    Click(f.form, "pushButton_save");
    ASSERT_FALSE(f.sdk.writes().empty());
    EXPECT_EQ(f.sdk.writes().front().channel, 1u);
    _ZVK_UART_CFG_S expected = Uart(19200, "/dev/ttyS1");
    expected.useptz = 0;
    const _ZVK_UART_CFG_S saved = f.sdk.Get<ZVK_CFG_UART>(IpOf(1), 1);
    EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
    // Port 1 is untouched.
    const _ZVK_UART_CFG_S first = f.sdk.Get<ZVK_CFG_UART>(IpOf(1), 0);
    EXPECT_EQ(first.useptz, 1);
}

// The channel of each port is the one the camera's reply gives it: a camera
// that numbers its ports from 1 is read and written there, and its channel
// 0 is never written.
TEST(UartForm, PortsAtTheChannelsTheCameraGives)
{
    struct Case
    {
        int ports;
        std::vector<unsigned> channels;   // where the camera keeps its ports
        int pick;                         // the port chosen (0: the first)
    };
    static const uint32_t kBauds[] = {1200, 2400, 4800};
    const Case cases[] = {
        {1, {1}, 0},
        {2, {1, 2}, 1},
        {2, {0, 1}, 1},
        {3, {1, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.channels));
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), SysInfo(c.ports));
            for (std::size_t i = 0; i < c.channels.size(); ++i)
                sdk.Put<ZVK_CFG_UART>(IpOf(1), Uart(kBauds[i], "/dev/tty"), c.channels[i]);
        });
        FormParamUart form(nullptr, &f.app);
        f.show(form, 1);
        auto* channel = Find<QComboBox>(form, "comboBox_channel");
        ASSERT_EQ(channel->count(), c.ports);
        if (c.pick > 0) {
            channel->setCurrentIndex(c.pick);
            FormsFixture::settle();
            ASSERT_TRUE(WaitIdle(form));
        }
        const unsigned at = c.channels[std::size_t(c.pick)];
        const uint32_t baud = kBauds[c.pick];
        EXPECT_EQ(Find<QComboBox>(form, "comboBox_baudRate")->currentData().toUInt(), baud);
        // Untouched: the port's record goes back as read, at its channel.
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(TipText(form), "Configuration success!");
        ASSERT_EQ(f.sdk.writes().size(), 1u);
        EXPECT_EQ(f.sdk.writes().front().channel, at);
        const _ZVK_UART_CFG_S expected = Uart(baud, "/dev/tty");
        const _ZVK_UART_CFG_S saved = f.sdk.Get<ZVK_CFG_UART>(IpOf(1), at);
        EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
    }
}

// Finding the ports is the page's read: a save meanwhile waits for it.
TEST(UartForm, SaveWhileThePortsAreLookedForIsRefused)
{
    UartFixture f(3);
    FormParamUart form(nullptr, &f.app);
    form.UpdateMac(MacOf(1));
    f.sdk.readGate.Close();
    emit form.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() > 0; }, 20000));
    EXPECT_TRUE(form.Jobs().IsReadPending());
    f.boxes.clear();
    Find<QPushButton>(form, "pushButton_save")->click();
    FormsFixture::settle();
    EXPECT_EQ(f.boxes.messages(), QStringList({"The parameters are still being read. Please wait!"}));
    f.sdk.readGate.Open();
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_channel")->count(), 3);
}

// A reply that holds no port: the box says so, and a save writes nothing.
TEST(UartForm, NoPortInTheReplyWritesNothing)
{
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), SysInfo(1)); });
    FormParamUart form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(f.boxes.messages(), QStringList({"Failed to get parameters!"}));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
}

// A camera whose reply holds no port, shown after one that has ports:
// neither that camera's ports nor its settings stay on show.
TEST(UartForm, NoPortShowsNoOtherCamerasPorts)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), SysInfo(1));
        sdk.Put<ZVK_CFG_SYSINFO>(IpOf(2), SysInfo(1));
        sdk.Put<ZVK_CFG_UART>(IpOf(2), Uart(9600, "/dev/ttyS0"), 0);
    });
    FormParamUart form(nullptr, &f.app);
    f.show(form, 2);
    auto* channel = Find<QComboBox>(form, "comboBox_channel");
    EXPECT_EQ(channel->count(), 1);
    EXPECT_TRUE(Find<QWidget>(form, "widget_uart")->isVisibleTo(&form));
    f.boxes.clear();
    f.show(form, 1);
    EXPECT_EQ(f.boxes.messages(), QStringList({"Failed to get parameters!"}));
    EXPECT_EQ(channel->count(), 0);
    EXPECT_FALSE(Find<QWidget>(form, "widget_uart")->isVisibleTo(&form));
}

TEST(UartForm, NoPortHidesThePageAndUnknownValuesGoBackAsRead)
{
    {
        UartFixture f(0);
        EXPECT_FALSE(Find<QWidget>(f.form, "widget_uart")->isVisibleTo(&f.form));
        Click(f.form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
    }
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), SysInfo(1));
        sdk.Put<ZVK_CFG_UART>(IpOf(1), Uart(12345, "x"), 0);
    });
    FormParamUart form(nullptr, &f.app);
    f.show(form, 1);
    Find<QCheckBox>(form, "checkBox_enable")->setChecked(false);
    Click(form, "pushButton_save");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_UART>(IpOf(1), 0).buadrate, 12345u);
}

// ---------------------------------------------------------------------------
// IP address filter

namespace {

_ZVK_IPFILTER_CFG_S Filter(std::initializer_list<std::pair<int, const char*>> entries, int open = 1,
                           int type = 1)
{
    _ZVK_IPFILTER_CFG_S r{};
    r.open = uint8_t(open);
    r.type = uint8_t(type);
    for (const auto& s : entries)
        std::strcpy(r.filter[s.first].ipaddr, s.second);
    return r;
}

struct FilterFixture : FormsFixture
{
    explicit FilterFixture(const _ZVK_IPFILTER_CFG_S& stored, bool answer = true)
        : FormsFixture(1, [stored](FormsSdk& sdk) { sdk.Put<ZVK_CFG_IPFILTER>(IpOf(1), stored); })
        , form(nullptr, &app)
    {
        boxes.answerOk = answer;
        show(form, 1);
    }
    QString tip() { return TipText(form); }
    _ZVK_IPFILTER_CFG_S saved() { return sdk.Get<ZVK_CFG_IPFILTER>(IpOf(1)); }
    FormParamIpFiltering form;
};

std::vector<std::string> Slots(const _ZVK_IPFILTER_CFG_S& r)
{
    std::vector<std::string> out;
    for (const auto& f : r.filter)
        out.push_back(f.ipaddr);
    return out;
}

}  // namespace

TEST(IpFilterForm, ReadShowsUsedSlotsWithTheirIds)
{
    FilterFixture f(Filter({{0, "10.0.0.5"}, {1, "2001:db8::1"}, {3, "10.0.0.9"}}));
    ListTable* list = f.form.List();
    ASSERT_EQ(list->RowCount(), 3);
    EXPECT_EQ(list->Column(0), QStringList({"0", "1", "3"}));
    EXPECT_EQ(list->Column(1), QStringList({"10.0.0.5", "2001:db8::1", "10.0.0.9"}));
    EXPECT_EQ(list->Key(2), 3);
    EXPECT_NE(list->Button(2, 0), nullptr);
    EXPECT_TRUE(Find<QCheckBox>(f.form, "checkBox_enable")->isChecked());
    EXPECT_EQ(Find<QComboBox>(f.form, "comboBox_filterType")->currentText(), "Deny List");
}

// Adding: each typed address and what it gives.
TEST(IpFilterForm, AddAndItsRefusals)
{
    struct Case
    {
        _ZVK_IPFILTER_CFG_S stored;
        const char* typed;
        QString tip;
        int slot;   // where the address lands; -1: nothing written
        const char* stored_as;
    };
    const auto gap = Filter({{0, "10.0.0.5"}, {1, "10.0.0.6"}, {3, "10.0.0.9"}});
    const auto full = Filter({{0, "1.1.1.1"}, {1, "1.1.1.2"}, {2, "1.1.1.3"}, {3, "1.1.1.4"},
                              {4, "1.1.1.5"}, {5, "1.1.1.6"}, {6, "1.1.1.7"}, {7, "1.1.1.8"}});
    const Case cases[] = {
        {gap, "10.0.0.7", "Configuration success!", 2, "10.0.0.7"},
        {gap, " 10.0.0.8 ", "Configuration success!", 2, "10.0.0.8"},
        {gap, "fe80::1%eth0", "Configuration success!", 2, "fe80::1%eth0"},
        {gap, "10.0.0.05", "IP address error!", -1, ""},   // no octal reading
        {gap, "300.1.1.1", "IP address error!", -1, ""},
        {gap, "camera", "IP address error!", -1, ""},
        {gap, "10.0.0.6", "Address already exists in list!", -1, ""},
        {full, "1.1.1.9", "The list is full! Delete an address first.", -1, ""},
        {full, "", "Configuration success!", -1, ""},
        {Filter({}, 1, 0), "", "Please enter the allowed IP address!", -1, ""},
        {Filter({}, 1, 1), "", "Configuration success!", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FilterFixture f(c.stored);
        Find<QLineEdit>(f.form, "lineEdit_ipAddress")->setText(QString::fromLatin1(c.typed));
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(f.tip(), c.tip);
        const bool written = c.tip == "Configuration success!";
        EXPECT_EQ(f.sdk.writes().size(), written ? 1u : 0u);
        if (written) {
            _ZVK_IPFILTER_CFG_S expected = c.stored;
            if (c.slot >= 0)
                std::strcpy(expected.filter[c.slot].ipaddr, c.stored_as);
            EXPECT_EQ(Slots(f.saved()), Slots(expected));
            // The switch and the list type go back as the camera holds them.
            const auto saved = f.saved();
            EXPECT_EQ(saved.open, c.stored.open);
            EXPECT_EQ(saved.type, c.stored.type);
            EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
        }
    }
}

// Deleting: the slot as read goes empty; the last address of an enabled
// allow list asks first and turns filtering off with it.
TEST(IpFilterForm, DeleteByRowButton)
{
    struct Case
    {
        _ZVK_IPFILTER_CFG_S stored;
        int row;
        bool answer;
        bool asked;
        bool written;
        int openAfter;
    };
    const Case cases[] = {
        {Filter({{0, "10.0.0.5"}, {3, "10.0.0.9"}}), 1, true, false, true, 1},
        {Filter({{2, "10.0.0.5"}}, 1, 0), 0, true, true, true, 0},
        {Filter({{2, "10.0.0.5"}}, 1, 0), 0, false, true, false, 1},
        {Filter({{2, "10.0.0.5"}}, 0, 0), 0, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        FilterFixture f(c.stored, c.answer);
        const int slot = f.form.List()->Key(c.row);
        // The page's switch is not applied by a delete.
        Find<QCheckBox>(f.form, "checkBox_enable")->setChecked(!c.stored.open);
        f.sdk.clearLog();
        f.boxes.clear();
        f.form.List()->Button(c.row, 0)->click();
        FormsFixture::settle();
        ASSERT_TRUE(WaitIdle(f.form));
        EXPECT_EQ(f.boxes.texts().size(), c.asked ? 1 : 0);
        EXPECT_EQ(f.sdk.writes().size(), c.written ? 1u : 0u);
        const auto saved = f.saved();
        EXPECT_EQ(saved.open, c.openAfter);
        if (c.written) {
            _ZVK_IPFILTER_CFG_S expected = c.stored;
            expected.open = uint8_t(c.openAfter);
            std::memset(expected.filter[slot].ipaddr, 0, sizeof expected.filter[slot].ipaddr);
            EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
        }
    }
}

// A save after a failed read says so with the box every page shows, and
// writes nothing, whether or not an address was typed.
TEST(IpFilterForm, SaveAfterAFailedReadShowsTheBox)
{
    for (const char* typed : {"", "10.0.0.7"}) {
        SCOPED_TRACE(typed);
        FormsFixture f(1, [](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_IPFILTER>(IpOf(1), Filter({{0, "10.0.0.5"}}));
            sdk.FailRead(IpOf(1), ZVK_CFG_IPFILTER, ZVK_ERR_GENERAL);
        });
        FormParamIpFiltering form(nullptr, &f.app);
        f.show(form, 1);
        Find<QLineEdit>(form, "lineEdit_ipAddress")->setText(QString::fromLatin1(typed));
        f.boxes.clear();
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!"}));
        EXPECT_TRUE(f.sdk.writes().empty());
    }
}

// A Save clicked while the save before it is held on its way, after an
// edit: the page no longer drops the click; it is taken once the first save
// is over and sends the edit. Clicked again on the same screen it is the
// save already on its way: nothing more goes out.
TEST(IpFilterForm, SaveClickedDuringAHeldSaveIsTaken)
{
    FilterFixture f(Filter({{0, "10.0.0.5"}}, 1, 1));
    auto* type = Find<QComboBox>(f.form, "comboBox_filterType");
    ASSERT_EQ(type->currentText(), "Deny List");
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    Find<QCheckBox>(f.form, "checkBox_enable")->click();
    Find<QAbstractButton>(f.form, "pushButton_save")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    Find<QAbstractButton>(f.form, "pushButton_save")->click();   // the same screen: the save on its way
    type->setCurrentIndex(type->findText("Allow List"));
    Find<QAbstractButton>(f.form, "pushButton_save")->click();   // after an edit: a save of its own
    FormsFixture::settle();
    EXPECT_EQ(f.sdk.writes().size(), 0u) << "nothing more goes out while the write runs";
    f.sdk.writeGate.Open();
    Drain();
    ASSERT_TRUE(WaitIdle(f.form));
    const auto writes = Written<_ZVK_IPFILTER_CFG_S>(f.sdk, ZVK_CFG_IPFILTER);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].open, 0);
    EXPECT_EQ(writes[0].type, 1) << "the first save as clicked";
    EXPECT_EQ(writes[1].open, 0);
    EXPECT_EQ(writes[1].type, 0) << "the edit made meanwhile";
    EXPECT_EQ(type->currentText(), "Allow List");
}

// A delete the camera refused reads the list again; the switch the user
// changed (which a delete does not apply) stays the user's.
TEST(IpFilterForm, RefusedDeleteKeepsTheSwitchEdit)
{
    FilterFixture f(Filter({{0, "10.0.0.5"}, {3, "10.0.0.9"}}));
    auto* enable = Find<QCheckBox>(f.form, "checkBox_enable");
    const bool read = enable->isChecked();
    enable->setChecked(!read);
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult[IpOf(1)] = ZVK_RESULT(0x81F0A);
    }
    const int readsBefore = CountReads(f.sdk, ZVK_CFG_IPFILTER);
    f.form.List()->Button(1, 0)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_IPFILTER) > readsBefore; }, 20000));
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(f.form));
    FormsFixture::settle();
    EXPECT_EQ(enable->isChecked(), !read);
    EXPECT_TRUE(f.form.IsChanged(enable));
}

// Over three checked cameras each holding its own list: an address added
// goes into the first free slot of each camera's own list (one that holds
// it already keeps it, a full list is not written and is reported with its
// reason); a delete clears the address where each camera holds it. The
// switch and the list type stay each camera's own unless the user changed
// them.
TEST(IpFilterForm, ListEditsAreTheSameOperationOnEachCamerasOwnList)
{
    const _ZVK_IPFILTER_CFG_S own[] = {
        Filter({{0, "10.0.0.5"}, {1, "10.0.0.6"}}, 1, 1),
        Filter({{1, "10.9.9.1"}, {4, "10.0.0.6"}}, 0, 0),
        Filter({{0, "10.0.0.7"}}, 1, 0),
    };
    auto script = [&own](FormsSdk& sdk) {
        for (int n = 1; n <= 3; ++n)
            sdk.Put<ZVK_CFG_IPFILTER>(IpOf(n), own[n - 1]);
    };
    {
        SCOPED_TRACE("add");
        FormsFixture f(3, script);
        FormParamIpFiltering form(nullptr, &f.app);
        f.show(form, 1);
        f.app.SetCheckedFlagAll(true);
        Find<QLineEdit>(form, "lineEdit_ipAddress")->setText("10.0.0.7");
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(Slots(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(1))),
                  Slots(Filter({{0, "10.0.0.5"}, {1, "10.0.0.6"}, {2, "10.0.0.7"}})));
        EXPECT_EQ(Slots(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(2))),
                  Slots(Filter({{0, "10.0.0.7"}, {1, "10.9.9.1"}, {4, "10.0.0.6"}})));
        // The third holds the address already: its list stays as it is.
        EXPECT_EQ(Slots(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(3))), Slots(own[2]));
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(n)).open, own[n - 1].open);
            EXPECT_EQ(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(n)).type, own[n - 1].type);
        }
        EXPECT_EQ(f.failedReports, 0);
    }
    {
        SCOPED_TRACE("add to a full list");
        FormsFixture f(2, [](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_IPFILTER>(IpOf(1), Filter({{0, "10.0.0.5"}}));
            sdk.Put<ZVK_CFG_IPFILTER>(IpOf(2), Filter({{0, "1.1.1.1"}, {1, "1.1.1.2"}, {2, "1.1.1.3"},
                                                        {3, "1.1.1.4"}, {4, "1.1.1.5"}, {5, "1.1.1.6"},
                                                        {6, "1.1.1.7"}, {7, "1.1.1.8"}}));
        });
        FormParamIpFiltering form(nullptr, &f.app);
        f.show(form, 1);
        f.app.SetCheckedFlagAll(true);
        Find<QLineEdit>(form, "lineEdit_ipAddress")->setText("10.0.0.8");
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_IPFILTER), 1);
        EXPECT_EQ(f.sdk.writes()[0].ip, IpOf(1));
        EXPECT_EQ(f.failedReports, 1);
        EXPECT_EQ(quint32(f.app.QueryObject(MacOf(2))->GetConfigStatusInfo()), kZvkListFull);
        EXPECT_EQ(TipText(form), "Configuration failure!");
    }
    {
        SCOPED_TRACE("delete");
        FormsFixture f(3, script);
        FormParamIpFiltering form(nullptr, &f.app);
        f.show(form, 1);
        f.app.SetCheckedFlagAll(true);
        // The user's change of the switch is no part of a delete.
        Find<QCheckBox>(form, "checkBox_enable")->setChecked(false);
        ASSERT_EQ(form.List()->Column(1), QStringList({"10.0.0.5", "10.0.0.6"}));
        f.sdk.clearLog();
        form.List()->Button(1, 0)->click();
        ASSERT_TRUE(WaitIdle(form));
        EXPECT_EQ(Slots(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(1))), Slots(Filter({{0, "10.0.0.5"}})));
        EXPECT_EQ(Slots(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(2))), Slots(Filter({{1, "10.9.9.1"}})));
        EXPECT_EQ(Slots(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(3))), Slots(own[2]));
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(n)).open, own[n - 1].open);
            EXPECT_EQ(f.sdk.Get<ZVK_CFG_IPFILTER>(IpOf(n)).type, own[n - 1].type);
        }
        EXPECT_TRUE(form.IsChanged(Find<QCheckBox>(form, "checkBox_enable"))) << "the switch's edit waits for Save";
    }
}
