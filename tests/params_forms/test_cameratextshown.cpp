// A camera's text on the configuration pages: every field, cell, item and
// question shows it in its neutral form (control and bidirectional
// characters as visible escapes, markup as the characters it is), and an
// untouched save sends back the bytes that were read. Also the long lists
// (254 presets, 128 networks of a scan): every row shown, filled at once.
#include "forms_support.h"

#include "forms/listtable.h"
#include "params/formparamaccount.h"
#include "params/formparamdeviceinfo.h"
#include "params/formparamipfiltering.h"
#include "params/formparamptzpreset.h"
#include "params/formparamschedule.h"
#include "params/formparamsmtp.h"
#include "params/formparamtrigger.h"
#include "params/formparamwifi.h"
#include "params/formparamwifiscan.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>

#include <vector>

namespace {

// A text a camera may send, and what the pages show of it. long: the text
// fills its field (all but the terminator) with 'L'.
struct Hostile
{
    const char* name;
    QByteArray bytes;
    QString shown;
    bool fills = false;
};

const std::vector<Hostile>& HostileTexts()
{
    static const std::vector<Hostile> texts = {
        {"right-to-left override", QByteArray("\xE2\x80\xAEgnp.exe"),
         QStringLiteral("\\u202Egnp.exe")},
        {"right-to-left mark", QByteArray("a\xE2\x80\x8F" "b"), QStringLiteral("a\\u200Fb")},
        {"bell", QByteArray("bell\x07"), QStringLiteral("bell\\u0007")},
        {"line feed", QByteArray("two\nlines"), QStringLiteral("two\\u000Alines")},
        {"markup", QByteArray("<b>x</b>"), QStringLiteral("<b>x</b>")},
        {"long", QByteArray(), QString(), true},
    };
    return texts;
}

// The hostile text written into a field (zero-filled, its terminator kept).
template <std::size_t N>
void Put(char (&field)[N], const Hostile& h)
{
    std::memset(field, 0, N);
    const QByteArray bytes = h.fills ? QByteArray(int(N - 1), 'L') : h.bytes;
    std::memcpy(field, bytes.constData(), std::min<std::size_t>(N - 1, std::size_t(bytes.size())));
}
// What the pages show of the hostile text in a field of N bytes.
template <std::size_t N>
QString Shown(const char (&)[N], const Hostile& h)
{
    return h.fills ? QString(int(N - 1), QLatin1Char('L')) : h.shown;
}

// What a label that decides by its text (a message box) shows of text.
QString Rendered(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString EditText(QWidget& form, const char* name)
{
    auto* edit = Find<QLineEdit>(form, name);
    return edit ? edit->text() : QStringLiteral("<none>");
}

// The last write of type T, or a zero record when none.
template <_ZVK_CONFIG_TYPE_E T>
zvk::ConfigRecordT<T> LastWrite(FormsSdk& sdk, int* count)
{
    const auto all = Written<zvk::ConfigRecordT<T>>(sdk, T);
    *count = int(all.size());
    zvk::ConfigRecordT<T> r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    if (!all.empty())
        r = all.back();
    return r;
}

using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

template <class R>
bool SameBytes(const R& a, const R& b)
{
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Fields (the bindings' text rows)

// The device information page: the name (an edit) and the id, version and
// serial number (shown only) are neutral; an untouched save writes the
// record as read, byte for byte.
TEST(CameraTextShown, DeviceInfoFields)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.name);
        using R = zvk::ConfigRecordT<ZVK_CFG_DEVICEINFO>;
        R device;
        std::memset(static_cast<void*>(&device), 0, sizeof device);
        Put(device.name, h);
        Put(device.id, h);
        Put(device.version, h);
        Put(device.serial, h);
        FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), device); });
        FormParamDeviceInfo form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(EditText(form, "lineEdit_deviceName"), Shown(device.name, h));
        EXPECT_EQ(EditText(form, "lineEdit_deviceID"), Shown(device.id, h));
        EXPECT_EQ(EditText(form, "lineEdit_version"), Shown(device.version, h));
        EXPECT_EQ(EditText(form, "lineEdit_sn"), Shown(device.serial, h));
        Click(form, "pushButton_save");
        int writes = 0;
        const R written = LastWrite<ZVK_CFG_DEVICEINFO>(f.sdk, &writes);
        ASSERT_EQ(writes, 1) << f.boxes.joined().toStdString();
        EXPECT_TRUE(SameBytes(written, device));

        // A name the user typed is written as typed.
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_deviceName")->setText(QStringLiteral("lobby"));
        Click(form, "pushButton_save");
        EXPECT_STREQ(LastWrite<ZVK_CFG_DEVICEINFO>(f.sdk, &writes).name, "lobby");
    }
}

// The e-mail page: its five texts neutral, and an untouched save (the
// page's own checks included) writes them back as read.
TEST(CameraTextShown, SmtpFields)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.name);
        using R = zvk::ConfigRecordT<ZVK_CFG_SMTP>;
        R smtp;
        std::memset(static_cast<void*>(&smtp), 0, sizeof smtp);
        Put(smtp.hub, h);
        Put(smtp.addr, h);
        Put(smtp.user, h);
        Put(smtp.recipient_addr, h);
        Put(smtp.title, h);
        std::strcpy(smtp.psw, "mail-pass");
        smtp.port = 465;
        FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_SMTP>(IpOf(1), smtp); });
        FormParamSmtp form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(EditText(form, "lineEdit_serverAddr"), Shown(smtp.hub, h));
        EXPECT_EQ(EditText(form, "lineEdit_sendEmailAddr"), Shown(smtp.addr, h));
        EXPECT_EQ(EditText(form, "lineEdit_recEmailAddr"), Shown(smtp.recipient_addr, h));
        EXPECT_EQ(EditText(form, "lineEdit_title"), Shown(smtp.title, h));
        Click(form, "pushButton_save");
        int writes = 0;
        const R written = LastWrite<ZVK_CFG_SMTP>(f.sdk, &writes);
        ASSERT_EQ(writes, 1) << TipText(form).toStdString() << f.boxes.joined().toStdString();
        EXPECT_TRUE(SameBytes(written, smtp));
    }
}

// ---------------------------------------------------------------------------
// Tables and lists

// The IP address filter's list table: the cells neutral; an untouched save
// keeps every address as read.
TEST(CameraTextShown, IpFilterCells)
{
    using R = zvk::ConfigRecordT<ZVK_CFG_IPFILTER>;
    R filter;
    std::memset(static_cast<void*>(&filter), 0, sizeof filter);
    filter.open = 1;
    QStringList shown;
    int slot = 0;
    for (const Hostile& h : HostileTexts()) {
        if (h.fills)
            continue;   // the list shows at most 48 characters of an entry
        Put(filter.filter[slot++].ipaddr, h);
        shown << h.shown;
    }
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_IPFILTER>(IpOf(1), filter); });
    FormParamIpFiltering form(nullptr, &f.app);
    f.show(form, 1);
    auto* list = form.findChild<ListTable*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Column(1), shown);
    Click(form, "pushButton_save");
    int writes = 0;
    const R written = LastWrite<ZVK_CFG_IPFILTER>(f.sdk, &writes);
    ASSERT_EQ(writes, 1) << TipText(form).toStdString() << f.boxes.joined().toStdString();
    EXPECT_TRUE(SameBytes(written, filter));
}

// The preset list: the names neutral, as plain item text.
TEST(CameraTextShown, PresetNames)
{
    using R = zvk::ConfigRecordT<ZVK_CFG_PRESET>;
    R presets;
    std::memset(static_cast<void*>(&presets), 0, sizeof presets);
    QStringList shown;
    int id = 1;
    for (const Hostile& h : HostileTexts()) {
        presets[std::size_t(id - 1)].id = uint8_t(id);
        Put(presets[std::size_t(id - 1)].name, h);
        shown << Shown(presets[std::size_t(id - 1)].name, h);
        ++id;
    }
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets); });
    FormParamPtzPreset form(nullptr, &f.app);
    f.show(form, 1);
    auto* model = static_cast<QStandardItemModel*>(Find<QTableView>(form, "tableView")->model());
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->item(row, 1)->text();
    EXPECT_EQ(names, shown);
}

// The users: each name's cell neutral; a modification names the user by
// the name as read (the account field shows its neutral form).
TEST(CameraTextShown, AccountNames)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.name);
        _ZVK_USER_CFG_S users{};
        std::strcpy(users.user[0].name, "admin");
        users.user[0].used = 1;
        Put(users.user[3].name, h);
        users.user[3].groupid = 1;
        users.user[3].used = 1;
        const QString shown = Shown(users.user[3].name, h);
        const QString name = QString::fromUtf8(users.user[3].name);
        FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_USER>(IpOf(1), users); });
        FormParamAccount form(nullptr, &f.app);
        f.show(form, 1);
        auto* table = Find<QTableView>(form, "tableView");
        ASSERT_EQ(form.Model()->rowCount(), 2);
        auto* cell = qobject_cast<QLineEdit*>(table->indexWidget(form.Model()->index(1, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(), shown);

        auto* modify =
            qobject_cast<QAbstractButton*>(table->indexWidget(form.Model()->index(1, 3)));
        ASSERT_NE(modify, nullptr);
        modify->click();
        FormsFixture::settle();
        EXPECT_EQ(EditText(form, "lineEdit_account"), shown);
        Find<QLineEdit>(form, "lineEdit_oldPassword")->setText("old12");
        Find<QLineEdit>(form, "lineEdit_password")->setText("Abc123!@#");
        Find<QLineEdit>(form, "lineEdit_confirm")->setText("Abc123!@#");
        Click(form, "pushButton_mod");
        const auto commands = f.sdk.commands();
        ASSERT_EQ(commands.size(), 1u) << TipText(form).toStdString();
        EXPECT_EQ(commands[0].command, ZVK_CMD_USER_EDIT);
        EXPECT_EQ(QByteArray::fromStdString(commands[0].input),
                  FormParamAccount::EditRequest(name, "old12", "Abc123!@#", 1));
    }
}

// ---------------------------------------------------------------------------
// The alarm actions and the voice files

namespace {

// Action 0 named by the hostile text (an e-mail action: the simplest
// editor), voice file 1 too.
void PutTrigger(FormsSdk& sdk, const Hostile& h, Actions* actions, _ZVK_VOICEFILE_CFG_S* voice)
{
    std::memset(static_cast<void*>(actions), 0, sizeof *actions);
    (*actions)[0].valid = 1;
    (*actions)[0].action_type = 1;
    (*actions)[0].param.snap.snap_streamid = 1;
    (*actions)[0].param.snap.interval = 5;
    // An action's name fills its 16 bytes without a terminator when long.
    if (h.fills)
        std::memset((*actions)[0].action_name, 'L', sizeof(*actions)[0].action_name);
    else
        std::memcpy((*actions)[0].action_name, h.bytes.constData(),
                    std::min<std::size_t>(sizeof(*actions)[0].action_name, std::size_t(h.bytes.size())));
    sdk.Put<ZVK_CFG_ACTION>(IpOf(1), *actions);
    std::memset(voice, 0, sizeof *voice);
    std::strcpy(voice->file[0].name, "chime");
    voice->file[0].used = 1;
    Put(voice->file[1].name, h);
    voice->file[1].used = 1;
    sdk.Put<ZVK_CFG_VOICE_FILE>(IpOf(1), *voice);
}

}  // namespace

// The action list and the editor's name neutral; an untouched save of the
// action sends its name as read. The voice file list neutral; the delete
// question shows the file's name as plain text (markup as its characters),
// and the command names the file as read.
TEST(CameraTextShown, ActionAndVoiceFileNames)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.name);
        Actions actions;
        _ZVK_VOICEFILE_CFG_S voice;
        FormsFixture f(1, [&](FormsSdk& sdk) { PutTrigger(sdk, h, &actions, &voice); });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        const QString actionShown =
            h.fills ? QString(16, QLatin1Char('L')) : h.shown;
        auto* table = Find<QTableView>(form, "tableView");
        ASSERT_NE(table, nullptr);
        auto* model = static_cast<QStandardItemModel*>(table->model());
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->item(0, 0)->text(), actionShown);

        Find<QPushButton>(form, "pushButton_edit0")->click();
        FormsFixture::settle();
        EXPECT_EQ(EditText(form, "lineEdit_actionName"), actionShown);
        Click(form, "pushButton_modSubmit");
        std::vector<FormsSdk::Write> raw;
        const auto written = Written<_ZVK_ACTION_S>(f.sdk, ZVK_CFG_ACTION, &raw);
        ASSERT_EQ(written.size(), 1u) << TipText(form).toStdString()
                                      << f.boxes.joined().toStdString();
        EXPECT_EQ(std::memcmp(written[0].action_name, actions[0].action_name,
                              sizeof actions[0].action_name),
                  0);

        auto* files = Find<QComboBox>(form, "comboBox_voiceFile");
        ASSERT_EQ(files->count(), 2);
        EXPECT_EQ(files->itemText(1), Shown(voice.file[1].name, h));
        files->setCurrentIndex(1);
        f.sdk.clearLog();
        f.boxes.clear();
        Click(form, "pushButton_delete");
        ASSERT_EQ(f.boxes.boxes.size(), 1);
        EXPECT_EQ(Rendered(f.boxes.boxes[0].text),
                  QStringLiteral("Delete the voice file %1 on the checked cameras?")
                      .arg(Shown(voice.file[1].name, h)));
        const auto commands = f.sdk.commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].command, ZVK_CMD_VOICE_FILE_DEL);
        EXPECT_EQ(QByteArray::fromStdString(commands[0].input), QByteArray(voice.file[1].name));
    }
}

// The schedules' names (edits in the list): neutral, and an untouched save
// sends each as read.
TEST(CameraTextShown, ScheduleNames)
{
    using Schemes = zvk::ConfigRecordT<ZVK_CFG_SCHEME>;
    Schemes schemes;
    std::memset(static_cast<void*>(&schemes), 0, sizeof schemes);
    QStringList shown;
    int n = 0;
    for (const Hostile& h : HostileTexts()) {
        // A name fills its 16 bytes without a terminator when long.
        if (h.fills)
            std::memset(schemes[n].name, 'L', sizeof schemes[n].name);
        else
            std::memcpy(schemes[n].name, h.bytes.constData(), std::size_t(h.bytes.size()));
        for (auto& a : schemes[n].action)
            a = -1;
        shown << (h.fills ? QString(16, QLatin1Char('L')) : h.shown);
        ++n;
    }
    Actions actions;
    std::memset(static_cast<void*>(&actions), 0, sizeof actions);
    FormsFixture f(1, [&](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_SCHEME>(IpOf(1), schemes);
        sdk.Put<ZVK_CFG_ACTION>(IpOf(1), actions);
    });
    FormParamSchedule form(nullptr, &f.app);
    f.show(form, 1);
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EditText(form, qPrintable(QStringLiteral("lineEdit_name%1").arg(i))), shown[i]);
    }
    Click(form, "pushButton_save");
    std::vector<FormsSdk::Write> raw;
    const auto written = Written<Schemes>(f.sdk, ZVK_CFG_SCHEME, &raw);
    ASSERT_EQ(written.size(), 1u) << TipText(form).toStdString() << f.boxes.joined().toStdString();
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(written[0][i].name, schemes[i].name, sizeof schemes[i].name), 0);
    }
}

// ---------------------------------------------------------------------------
// The Wi-Fi scan

namespace {

_ZVK_WIFI_SCAN_AP_INFO_S Network(const char* ssid, int strength)
{
    _ZVK_WIFI_SCAN_AP_INFO_S ap{};
    std::strncpy(ap.ssid, ssid, sizeof ap.ssid - 1);
    ap.strength = strength;
    ap.channel = uint32_t(1 + (-strength) % 13);
    ap.mac[5] = uint8_t(-strength);
    ap.wpatype = 1;
    ap.cipher = 3;
    return ap;
}

struct ScanFixture : FormsFixture
{
    explicit ScanFixture(const _ZVK_WIFI_SCAN& scan)
        : FormsFixture(1, [&](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_WIFI_SCAN>(IpOf(1), scan);
              _ZVK_WIFI_STA_MODE_CFG_S sta;
              std::memset(static_cast<void*>(&sta), 0, sizeof sta);
              sta.on = 1;
              sta.ipdhcp = 1;   // the address from the network
              sta.dnsdhcp = 1;
              std::strcpy(sta.ssid, "home");
              sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), sta);
          })
        , form(nullptr, &app)
    {
        form.show();
        show(form, 1);
    }
    FormParamWifiScan* open()
    {
        Click(form, "pushButton_search");
        FormParamWifiScan* popup = form.ScanPopup();
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->IsBusy(); }, 20000));
            settle();
        }
        return popup;
    }
    FormParamWifi form;
};

QString Cell(FormParamWifiScan* popup, int row, int column)
{
    auto* edit = qobject_cast<QLineEdit*>(
        popup->Table()->indexWidget(popup->Model()->index(row, column)));
    return edit ? edit->text() : QStringLiteral("<none>");
}

}  // namespace

// A network's name in the scan neutral; the network picked shows neutral in
// the page's field, and the save sends its own name.
TEST(CameraTextShown, ScannedNetworkNames)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.name);
        _ZVK_WIFI_SCAN scan{};
        scan.count = 1;
        scan.aps[0] = Network("", -40);
        scan.aps[0].wpatype = 0;   // open: a save needs no password
        scan.aps[0].cipher = 0;
        Put(scan.aps[0].ssid, h);
        const QString shown = Shown(scan.aps[0].ssid, h);
        ScanFixture f(scan);
        FormParamWifiScan* popup = f.open();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->Model()->rowCount(), 1);
        EXPECT_EQ(Cell(popup, 0, 1), shown);
        popup->Model()->item(0, 0)->setCheckState(Qt::Checked);
        Find<QPushButton>(*popup, "pushButton_sava")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.form.ScanPopup() == nullptr; }, 20000));
        FormsFixture::settle();
        EXPECT_EQ(EditText(f.form, "lineEdit_ssid"), shown);
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        int writes = 0;
        const auto written = LastWrite<ZVK_CFG_WIFI_STA>(f.sdk, &writes);
        ASSERT_EQ(writes, 1) << TipText(f.form).toStdString() << f.boxes.joined().toStdString();
        EXPECT_EQ(std::memcmp(written.ssid, scan.aps[0].ssid, sizeof written.ssid), 0);
    }
}

// ---------------------------------------------------------------------------
// Long lists, filled at once

// 254 presets: every row in id order with its name and channel, its two
// buttons carrying its id; a row's delete acts on its own id; the id choice
// offers 1 to 254; a refill replaces every row; rows select one at a time.
TEST(LongLists, EveryPresetShownWithItsButtons)
{
    using R = zvk::ConfigRecordT<ZVK_CFG_PRESET>;
    R presets;
    std::memset(static_cast<void*>(&presets), 0, sizeof presets);
    for (int id = 1; id <= 254; ++id) {
        presets[std::size_t(id - 1)].id = uint8_t(id);
        presets[std::size_t(id - 1)].chn = uint8_t(id % 3);
        std::snprintf(presets[std::size_t(id - 1)].name, sizeof presets[0].name, "preset %d", id);
    }
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets); });
    FormParamPtzPreset form(nullptr, &f.app);
    for (int pass = 0; pass < 2; ++pass) {   // the second read replaces the rows
        SCOPED_TRACE(pass);
        f.show(form, 1);
        auto* table = Find<QTableView>(form, "tableView");
        auto* model = static_cast<QStandardItemModel*>(table->model());
        ASSERT_EQ(model->rowCount(), 254);
        for (int row = 0; row < 254; ++row) {
            const int id = row + 1;
            ASSERT_EQ(model->item(row, 0)->text(), QString::number(id));
            ASSERT_EQ(model->item(row, 1)->text(), QStringLiteral("preset %1").arg(id));
            ASSERT_EQ(model->item(row, 2)->text(), QString::number(id % 3));
            auto* del = qobject_cast<QPushButton*>(table->indexWidget(model->index(row, 3)));
            auto* call = qobject_cast<QPushButton*>(table->indexWidget(model->index(row, 4)));
            ASSERT_NE(del, nullptr);
            ASSERT_NE(call, nullptr);
            ASSERT_EQ(del->objectName(), QString::number(id));
            ASSERT_EQ(del->property("id").toInt(), id);
            ASSERT_EQ(call->property("id").toInt(), id);
        }
        auto* ids = Find<QComboBox>(form, "comboBox_presetId");
        ASSERT_EQ(ids->count(), 254);
        EXPECT_EQ(ids->itemData(0).toInt(), 1);
        EXPECT_EQ(ids->itemData(253).toInt(), 254);
        EXPECT_EQ(ids->currentIndex(), 0);
        EXPECT_EQ(EditText(form, "lineEdit_presetId"), "1");
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(table->viewport()->isHidden());
    }
    auto* table = Find<QTableView>(form, "tableView");
    auto* model = static_cast<QStandardItemModel*>(table->model());
    table->selectRow(200);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].row(), 200);
    qobject_cast<QPushButton*>(table->indexWidget(model->index(200, 4)))->click();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    bool called = false;
    for (const auto& c : f.sdk.commands())
        called = called || (c.ptzCmd == 24 && c.ptzData2 == 201);
    EXPECT_TRUE(called);
}

// A scan of as many networks as the list holds: every row, strongest first,
// each with its tick and its cells; one tick at a time, and OK hands the
// ticked network to the page.
TEST(LongLists, EveryScannedNetworkShown)
{
    _ZVK_WIFI_SCAN scan{};
    scan.count = ZVK_MAX_WIFI_SCAN;
    for (int i = 0; i < ZVK_MAX_WIFI_SCAN; ++i) {
        const std::string name = "net" + std::to_string(i);
        scan.aps[i] = Network(name.c_str(), -(ZVK_MAX_WIFI_SCAN - i));   // weakest first
    }
    ScanFixture f(scan);
    FormParamWifiScan* popup = f.open();
    ASSERT_NE(popup, nullptr);
    QStandardItemModel* model = popup->Model();
    ASSERT_EQ(model->rowCount(), ZVK_MAX_WIFI_SCAN);
    for (int row = 0; row < ZVK_MAX_WIFI_SCAN; ++row) {
        const int i = ZVK_MAX_WIFI_SCAN - 1 - row;
        ASSERT_EQ(model->item(row, 0)->text(), QString::number(row + 1));
        ASSERT_TRUE(model->item(row, 0)->isCheckable());
        ASSERT_EQ(model->item(row, 0)->checkState(), Qt::Unchecked);
        ASSERT_EQ(Cell(popup, row, 1), QStringLiteral("net%1").arg(i));
        ASSERT_EQ(Cell(popup, row, 6), QString::number(-(ZVK_MAX_WIFI_SCAN - i)));
        ASSERT_EQ(Cell(popup, row, 5), "CCMP");
    }
    EXPECT_FALSE(popup->Table()->viewport()->isHidden());
    model->item(3, 0)->setCheckState(Qt::Checked);
    model->item(100, 0)->setCheckState(Qt::Checked);
    int ticked = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        ticked += model->item(row, 0)->checkState() == Qt::Checked;
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(model->item(100, 0)->checkState(), Qt::Checked);
    Find<QPushButton>(*popup, "pushButton_sava")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.form.ScanPopup() == nullptr; }, 20000));
    EXPECT_EQ(EditText(f.form, "lineEdit_ssid"),
              QStringLiteral("net%1").arg(ZVK_MAX_WIFI_SCAN - 1 - 100));
}
