// The Information, Reboot, Reset and firmware upgrade forms.
#include "forms_support.h"

#include "params/formparamdeviceinfo.h"
#include "params/formparamreboot.h"
#include "params/formparamreset.h"
#include "params/formparamupgrade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

// Builds a device record in which only the name varies. The id, version and serial are fixed, so a
// test can tell whether a save carried them back as read.
_ZVK_DEVICE_S Device(const char* name)
{
    _ZVK_DEVICE_S d{};
    // strncpy writes no terminator when the source fills its limit. The record starts zeroed and
    // the last byte is left alone, so a longer name is cut but still ends in a zero.
    std::strncpy(d.name, name, sizeof d.name - 1);
    std::strcpy(d.id, "ID-7");
    std::strcpy(d.version, "V1.0.4.3-build:20250707000000");
    std::strcpy(d.serial, "SN0001");
    return d;
}

}  // namespace

// The name field holds at most 31 bytes of UTF-8 and its terminator.
TEST(DeviceInfoForm, NameByteLimits)
{
    // One character on screen but three bytes in the record, so character count and byte count
    // part ways: ten of these plus "ab" make 12 characters and 32 bytes.
    const QString cjk = QString::fromUtf8("\xe6\xb5\x8b");   // 3 bytes
    struct Case
    {
        QString name;
        bool saved;
    };
    const Case cases[] = {
        {QString(31, QLatin1Char('a')), true},
        {cjk.repeated(10) + "a", true},            // 31 bytes
        {cjk.repeated(10) + "ab", false},          // 32 bytes
        {cjk.repeated(11), false},                 // 33 bytes
        {QString(), true},
        {QString::fromUtf8("a'b<c>&\"d"), true},   // the codec escapes it
    };
    // One form serves all the cases, so the field and the log carry over from one to the next; the
    // log is therefore cleared in each round, and the write count belongs to that case alone.
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), Device("Old")); });
    FormParamDeviceInfo form(nullptr, &f.app);
    f.show(form, 1);
    auto* name = Find<QLineEdit>(form, "lineEdit_deviceName");
    EXPECT_EQ(name->text(), "Old");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_version")->text(), "V1.0.4.3-build:20250707000000");
    // maxLength counts UTF-16 units, not bytes. Eleven of the Chinese characters pass it with 33
    // bytes, which is why the save needs a byte check of its own.
    EXPECT_EQ(name->maxLength(), 31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        f.sdk.clearLog();
        name->setMaxLength(64);   // pasted or set text beyond the typing limit
        name->setText(c.name);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            _ZVK_DEVICE_S sent;
            std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
            EXPECT_EQ(QString::fromUtf8(sent.name), c.name);
            // A 31-byte name fills indexes 0 to 30, so index 31 must stay the terminator.
            EXPECT_EQ(sent.name[31], '\0');
            EXPECT_STREQ(sent.id, "ID-7");   // the rest as read
            // The fields show what the camera now holds.
            EXPECT_EQ(name->text(), c.name);
        } else {
            EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Device name is too long!");
        }
    }
    // A name that is too long is reported in the tip only; neither a save nor a refusal may open a
    // box.
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The name is six bytes of Chinese and "-1". Read one byte per character it would show eight
// characters instead of four.
TEST(DeviceInfoForm, NameIsReadAsUtf8)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), Device("\xe6\xb5\x8b\xe8\xaf\x95-1"));
    });
    FormParamDeviceInfo form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_deviceName")->text(), QString::fromUtf8("测试-1"));
}

TEST(RebootForm, AsksThenRebootsTheCheckedCameras)
{
    // The command log is not cleared in this test, so the counts below add up: one for the
    // accepted reboot, a second for the refused one, and no more after that.
    FormsFixture f(1);
    FormParamReboot form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_TRUE(f.sdk.reads().empty());   // the page reads nothing
    f.boxes.answerOk = false;
    Click(form, "pushButton_reboot");
    EXPECT_TRUE(f.sdk.commands().empty());
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "");
    EXPECT_EQ(f.boxes.joined(), "Warning / Do you want to reboot?");

    f.boxes.answerOk = true;
    Click(form, "pushButton_reboot");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_REBOOT);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Reboot success!");

    f.sdk.writeResult[IpOf(1)] = 0x81F04;
    Click(form, "pushButton_reboot");
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Reboot failure!");
    EXPECT_EQ(f.failedReports, 1);

    // No camera checked: the batch reaches none.
    f.checkOnly(0);
    Click(form, "pushButton_reboot");
    // Still the two commands from before, so this click sent nothing, yet the tip must report a
    // failure rather than stay silent or claim success.
    EXPECT_EQ(f.sdk.commands().size(), 2u);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Reboot failure!");
}

// What each choice of the reset form sends: module list, retain list,
// restart flag, and the tip of a success.
TEST(ResetForm, ResetListsTable)
{
    // The four flags are the retain check boxes. input is the module list, output the retain list
    // and reboot the restart flag of the command expected.
    struct Case
    {
        QString module;
        bool ip, account, port, ptz;
        const char* input;
        const char* output;
        unsigned long reboot;
        QString tip;
    };
    // With "Reset All", IP adds 27,35, account 54,61, port 25 and PTZ 125 to 128, in that fixed
    // order: IP, port and PTZ give "27,35,25,125,126,127,128". The single-module rows tick all
    // four boxes and still expect an empty retain list and no restart, so the ticks must count
    // only for "Reset All".
    const Case cases[] = {
        {"Reset All", true, true, true, false, "", "27,35,54,61,25", 1,
         "Reset success,ready to reboot!"},
        {"Reset All", false, false, false, true, "", "125,126,127,128", 1,
         "Reset success,ready to reboot!"},
        {"Reset All", false, false, false, false, "", "", 1, "Reset success,ready to reboot!"},
        {"Reset All", true, false, true, true, "", "27,35,25,125,126,127,128", 1,
         "Reset success,ready to reboot!"},
        {"Video Encode", true, true, true, true, "3", "", 0, "Reset success!"},
        {"Audio Encode", true, true, true, true, "4", "", 0, "Reset success!"},
        {"Port", true, true, true, true, "25", "", 0, "Reset success!"},
        {"Account", true, true, true, true, "54,61", "", 0, "Reset success!"},
        {"Local Network", true, true, true, true, "27,35", "", 0, "Reset success!"},
        {"Image", true, true, true, true, "6,11,12,13,14", "", 0, "Reset success!"},
        {"PTZ", true, true, true, true, "125,126,127,128", "", 0, "Reset success!"},
    };
    FormsFixture f(1);
    FormParamReset form(nullptr, &f.app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module.toStdString());
        f.show(form, 1);
        f.sdk.clearLog();
        auto* module = Find<QComboBox>(form, "comboBox_module");
        EXPECT_EQ(module->currentText(), "Reset All");   // each page switch restores it
        module->setCurrentIndex(module->findText(c.module));
        // isHidden tells whether the widget itself was hidden, whereas isVisible would also depend
        // on its parents being shown.
        EXPECT_EQ(Find<QWidget>(form, "widget_resetAll")->isHidden(), c.module != "Reset All");
        // The boxes are set even while their panel is hidden, so that leftover ticks are shown not
        // to leak into a single-module reset.
        Find<QCheckBox>(form, "checkBox_retainIP")->setChecked(c.ip);
        Find<QCheckBox>(form, "checkBox_retainAccount")->setChecked(c.account);
        Find<QCheckBox>(form, "checkBox_retainPort")->setChecked(c.port);
        Find<QCheckBox>(form, "checkBox_retainPtz")->setChecked(c.ptz);
        Click(form, "pushButton_reset");
        const auto commands = f.sdk.commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].command, ZVK_CMD_RESET);
        EXPECT_EQ(commands[0].input, c.input);
        EXPECT_EQ(commands[0].output, c.output);
        EXPECT_EQ(commands[0].value, c.reboot);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), c.tip);
    }
    // Leaving and coming back restores the defaults.
    Find<QCheckBox>(form, "checkBox_retainIP")->setChecked(false);
    f.show(form, 1);
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_retainIP")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_retainPtz")->isChecked());
    // Cancel sends nothing; a camera not logged in gets nothing either.
    f.sdk.clearLog();
    f.boxes.answerOk = false;
    Click(form, "pushButton_reset");
    f.boxes.answerOk = true;
    form.UpdateMac(QStringLiteral("00:1A:00:00:00:99"));
    Click(form, "pushButton_reset");
    // One check covers both clicks, since the log was last cleared before the cancelled one.
    EXPECT_TRUE(f.sdk.commands().empty());
}

namespace {

// The upgrade form with its file dialog answered by the test.
class UpgradeForm : public FormParamUpgrade
{
public:
    using FormParamUpgrade::FormParamUpgrade;
    // The path the next file choice returns; left empty, it stands for a cancelled dialog.
    QString chosen;

protected:
    // A real file dialog would wait for a user and block the test.
    QString ChooseFile() override { return chosen; }
};

}  // namespace

TEST(UpgradeForm, HeadChecks)
{
    QTemporaryDir dir;
    // Returns the full path of the file. The QFile closes as the lambda returns, so the bytes are
    // on disk before a form opens it. EXPECT is used because ASSERT cannot return from a function
    // that yields a value.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QByteArray good("ABUF");
    // Four letters and 44 bytes make 48, the shortest length shown to be accepted. "short.dev" has
    // the right letters but 47 bytes, and "other.dev" has 48 bytes but a wrong fourth letter, so
    // each fails for one reason only.
    good.append(44, '\x01');
    const QString valid = write("good.dev", good);
    struct Case
    {
        QString path;
        QString message;   // empty: the path is taken
    };
    const Case cases[] = {
        {valid, QString()},
        {write("short.dev", QByteArray("ABUF").append(43, '\0')), "Vantrel / Failed to parse file!"},
        {write("other.dev", QByteArray("ABUG").append(44, '\0')),
         "Vantrel / Not upgrade package file!"},
        {dir.filePath("missing.dev"), "Vantrel / File opening failed!"},
        {QString(), "Vantrel / File opening failed!"},   // the dialog was cancelled
    };
    FormsFixture f(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A new form for each case starts with an empty path field, so a refused file must leave
        // it empty.
        UpgradeForm form(nullptr, &f.app);
        form.chosen = c.path;
        f.boxes.clear();
        Click(form, "toolButton_firmwareUpgrade");
        EXPECT_EQ(f.boxes.joined(), c.message);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_update_file")->text(),
                  c.message.isEmpty() ? c.path : QString());
    }
    // The chosen file is never written.
    QFile file(valid);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), good);
}

// At the first click both the camera and the package are lacking, but only the camera box may
// appear: that check comes first and ends the start. With camera 1 checked, the second click gets
// as far as the missing package.
TEST(UpgradeForm, StartChecksCamerasThenPath)
{
    FormsFixture f(1);
    UpgradeForm form(nullptr, &f.app);
    f.checkOnly(0);
    Click(form, "pushButton_firmwareUpgrade");
    f.checkOnly(1);
    Click(form, "pushButton_firmwareUpgrade");
    EXPECT_EQ(f.boxes.joined(),
              "Setup Parameters / Please check the device! | ERROR / Please select the upgrade "
              "package!");
}
