// The HTTPS files page: the lists, the file each kind uses, uploads through
// an injected file chooser, deletes.
#include "forms_support.h"

#include "fennick/appconfig.h"
#include "params/formparamhttps.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace {

_ZVK_HTTPSFILE_CFG_S List(std::initializer_list<const char*> names)
{
    _ZVK_HTTPSFILE_CFG_S l{};
    int i = 0;
    for (const char* n : names) {
        std::strcpy(l.file[i].name, n);
        l.file[i].valid = 1;
        ++i;
    }
    return l;
}

_ZVK_HTTPS_CFG_S Used(const char* crt, const char* key, const char* pwd)
{
    _ZVK_HTTPS_CFG_S h{};
    std::strcpy(h.crt_path, crt);
    std::strcpy(h.key_path, key);
    std::strcpy(h.key_pwd_path, pwd);
    return h;
}

struct HttpsFixture : FormsFixture
{
    explicit HttpsFixture(const _ZVK_HTTPS_CFG_S& used = Used("a.crt", "a.key", "a.pwd"),
                          const char* version = nullptr)
        : FormsFixture(1, [used](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(1), List({"a.crt", "b.crt"}), 0, 0);
              sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(1), List({"a.key"}), 0, 1);
              sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(1), List({"a.pwd"}), 0, 2);
              sdk.Put<ZVK_CFG_HTTPS>(IpOf(1), used);
          })
        , form(nullptr, &app)
    {
        if (version) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(1, version);
            app.OnSearchEvent(&r, 0);
        }
        show(form, 1);
    }
    ~HttpsFixture() { FormParamHttps::SetFileChooser({}); }
    QComboBox* list(const char* name) { return Find<QComboBox>(form, name); }
    QString tip() { return TipText(form); }
    // The chooser answers path.
    void choose(const QString& path)
    {
        FormParamHttps::SetFileChooser(
            [path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    }
    QString file(const char* name, int bytes)
    {
        const QString path = documents.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, '\xAB'));
        return path;
    }
    FormParamHttps form;
};

QStringList Items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

}  // namespace

TEST(HttpsForm, ReadShowsTheListsAndTheFilesInUse)
{
    HttpsFixture f(Used("b.crt", "gone.key", "a.pwd"));
    EXPECT_EQ(Items(f.list("comboBox_crt")), QStringList({"a.crt", "b.crt"}));
    EXPECT_EQ(f.list("comboBox_crt")->currentText(), "b.crt");
    // A file the list lacks: an empty entry, selected.
    EXPECT_EQ(Items(f.list("comboBox_key")), QStringList({"a.key", ""}));
    EXPECT_EQ(f.list("comboBox_key")->currentText(), "");
    EXPECT_TRUE(Find<QWidget>(f.form, "widget_pwd")->isVisibleTo(&f.form));
    // Saving it untouched keeps the camera's key name; the rest as read.
    f.sdk.clearLog();
    Click(f.form, "pushButton_save");
    EXPECT_EQ(f.tip(), "Configuration success!");
    const _ZVK_HTTPS_CFG_S saved = f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1));
    const _ZVK_HTTPS_CFG_S expected = Used("b.crt", "gone.key", "a.pwd");
    EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
}

TEST(HttpsForm, NewerFirmwareHasNoKeyPasswordRow)
{
    HttpsFixture f(Used("a.crt", "a.key", "own.pwd"), "V1.0.4.2-build:20250601000000");
    EXPECT_FALSE(Find<QWidget>(f.form, "widget_pwd")->isVisibleTo(&f.form));
    f.sdk.clearLog();
    emit f.form.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.IsReadPending(); }, 20000));
    for (const auto& r : f.sdk.reads())
        EXPECT_FALSE(r.type == ZVK_CFG_HTTPS_FILE && r.index == 2);
    f.list("comboBox_crt")->setCurrentIndex(0);
    Click(f.form, "pushButton_save");
    // The hidden row keeps the camera's own choice.
    EXPECT_STREQ(f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1)).key_pwd_path, "own.pwd");
}

TEST(HttpsForm, SaveShowsTheCamerasAnswer)
{
    struct Case
    {
        bool change;
        ZVK_RESULT result;
        QString tip;
    };
    const Case cases[] = {
        {false, ZVK_OK, "Configuration success!"},
        {false, 0x81F05, "Configuration failure!"},
        {true, 0x81F05, "Configuration failure!"},
        {true, ZVK_OK, "Configuration success!"},
    };
    for (const Case& c : cases) {
        HttpsFixture f;
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult[IpOf(1)] = c.result;
        }
        if (c.change)
            f.list("comboBox_crt")->setCurrentIndex(1);
        Click(f.form, "pushButton_save");
        EXPECT_EQ(f.tip(), c.tip);
    }
}

// Uploads: the kind's suffix (any case), a file name the camera can take, a
// file under 10240 bytes sent as lowercase hexadecimal text to the camera in
// focus on its usual port.
TEST(HttpsForm, Upload)
{
    struct Case
    {
        const char* button;
        const char* name;
        int bytes;
        QString box;   // a warning or question box's text ("" none)
        QString tip;
        bool sent;
    };
    const Case cases[] = {
        {"pushButton_crtUpload", "cam.crt", 10239, "", "Add success!", true},
        {"pushButton_crtUpload", "CAM.CRT", 10, "", "Add success!", true},
        {"pushButton_crtUpload", "cam.crt", 10240, "", "The file is too large!", false},
        {"pushButton_crtUpload", "cam.key", 10, "Selected file is not a xxx.crt file!", "", false},
        {"pushButton_crtUpload", "c'am.crt", 10,
         "The file name may hold only letters, digits, '.', '_' and '-'!", "", false},
        {"pushButton_keyUpload", "cam.key", 10,
         "The file is sent to the camera unencrypted over the network. Upload it?",
         "Add success!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpsFixture f;
        f.choose(f.file(c.name, c.bytes));
        f.sdk.clearLog();
        f.boxes.clear();
        Click(f.form, c.button);
        EXPECT_EQ(f.boxes.messages().join("|"), c.box);
        EXPECT_EQ(f.tip(), c.tip);
        const auto commands = f.sdk.commands();
        ASSERT_EQ(commands.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(commands[0].command, int(ZVK_CMD_HTTPS_FILE_ADD));
            EXPECT_EQ(commands[0].input, QByteArray(c.bytes, '\xAB').toHex().toStdString());
            EXPECT_EQ(commands[0].output, c.name);
            EXPECT_EQ(commands[0].value, static_cast<unsigned long>(2 * c.bytes));
            EXPECT_EQ(AppConfig::UploadHttpsFilePath, f.documents.filePath(c.name));
        }
    }
}

TEST(HttpsForm, DeleteSendsTheChosenName)
{
    HttpsFixture f(Used("a.crt", "gone.key", ""));
    f.sdk.clearLog();
    Click(f.form, "pushButton_crtDelete");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, int(ZVK_CMD_HTTPS_FILE_DEL));
    EXPECT_EQ(f.sdk.commands()[0].input, "a.crt");
    EXPECT_EQ(f.tip(), "Configuration success!");
    // The empty entry: nothing.
    f.sdk.clearLog();
    Click(f.form, "pushButton_keyDelete");
    EXPECT_TRUE(f.sdk.commands().empty());
}
