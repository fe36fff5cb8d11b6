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
    // Saving it selected sends the key in use as read: an untouched page
    // never takes the service's files away. Nothing changed: no restart.
    f.sdk.clearLog();
    Click(f.form, "pushButton_save");
    EXPECT_EQ(f.tip(), "Configuration success!");
    const _ZVK_HTTPS_CFG_S saved = f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1));
    const _ZVK_HTTPS_CFG_S expected = Used("b.crt", "gone.key", "a.pwd");
    EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
    // A read again leaves one such entry, not two.
    f.show(f.form, 1);
    EXPECT_EQ(Items(f.list("comboBox_key")), QStringList({"a.key", ""}));
    // Picking a listed file sends it.
    f.list("comboBox_key")->setCurrentIndex(0);
    Click(f.form, "pushButton_save");
    EXPECT_STREQ(f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1)).key_path, "a.key");
}

// Files in use the lists lack, untouched: each goes back as read, whichever
// kind (an empty name too).
TEST(HttpsForm, UntouchedSaveKeepsEveryFileInUse)
{
    const _ZVK_HTTPS_CFG_S cases[] = {
        Used("other.crt", "a.key", "a.pwd"),
        Used("other.crt", "other.key", "other.pwd"),
        Used("", "", ""),
    };
    for (const auto& used : cases) {
        SCOPED_TRACE(used.crt_path);
        HttpsFixture f(used);
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_HTTPS), 1);
        const _ZVK_HTTPS_CFG_S saved = f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1));
        EXPECT_EQ(std::memcmp(&saved, &used, sizeof saved), 0);
        EXPECT_EQ(f.tip(), "Configuration success!");
    }
}

// A file list the camera refuses: the box says so, the list keeps what it
// showed of this camera, and the page reads on: the files in use are read
// and a save goes out.
TEST(HttpsForm, ARefusedListReadKeepsTheListAndTheRead)
{
    HttpsFixture f(Used("b.crt", "a.key", "a.pwd"));
    f.sdk.FailRead(IpOf(1), ZVK_CFG_HTTPS_FILE, 0x81F05);
    f.boxes.clear();
    f.show(f.form, 1);
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
    EXPECT_EQ(Items(f.list("comboBox_crt")), QStringList({"a.crt", "b.crt"}));
    EXPECT_EQ(f.list("comboBox_crt")->currentText(), "b.crt");
    f.list("comboBox_crt")->setCurrentIndex(0);
    f.sdk.clearLog();
    f.boxes.clear();
    Click(f.form, "pushButton_save");
    // The save went out; only the read after it says the list failed again.
    for (const auto& box : f.boxes.boxes)
        EXPECT_EQ(box.title, "Get Parameters") << f.boxes.joined().toStdString();
    ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_HTTPS), 1);
    EXPECT_STREQ(f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1)).crt_path, "a.crt");
    EXPECT_STREQ(f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1)).key_path, "a.key");

    // A page whose very first list read is refused is savable all the same:
    // the files in use were read, and go back as read.
    FormParamHttps fresh(nullptr, &f.app);
    f.boxes.clear();
    f.show(fresh, 1);
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
    f.sdk.clearLog();
    f.boxes.clear();
    Click(fresh, "pushButton_save");
    for (const auto& box : f.boxes.boxes)
        EXPECT_EQ(box.title, "Get Parameters") << f.boxes.joined().toStdString();
    ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_HTTPS), 1);
    const _ZVK_HTTPS_CFG_S saved = f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(1));
    const _ZVK_HTTPS_CFG_S expected = Used("a.crt", "a.key", "a.pwd");
    EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
}

// A list read refused on a camera shown for the first time shows no other
// camera's files.
TEST(HttpsForm, ARefusedListShowsNoOtherCamerasFiles)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(1), List({"one.crt"}), 0, 0);
        sdk.Put<ZVK_CFG_HTTPS>(IpOf(1), Used("one.crt", "", ""));
        sdk.Put<ZVK_CFG_HTTPS>(IpOf(2), Used("two.crt", "", ""));
        sdk.FailRead(IpOf(2), ZVK_CFG_HTTPS_FILE, 0x81F05);
    });
    FormParamHttps form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_crt")), QStringList({"one.crt"}));
    f.show(form, 2);
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_crt")), QStringList({""}));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_STREQ(f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(2)).crt_path, "two.crt");
}

// Upload or Delete pressed while the page reads: a box says why nothing
// happens, and nothing is sent.
TEST(HttpsForm, UploadAndDeleteDuringAReadSayWhy)
{
    for (const char* button : {"pushButton_crtUpload", "pushButton_crtDelete"}) {
        SCOPED_TRACE(button);
        HttpsFixture f;
        bool chooserAsked = false;
        FormParamHttps::SetFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
            chooserAsked = true;
            return QString();
        });
        f.sdk.readGate.Close();
        emit f.form.RequestParam();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() > 0; }, 20000));
        f.sdk.clearLog();
        f.boxes.clear();
        Find<QPushButton>(f.form, button)->click();
        FormsFixture::settle();
        EXPECT_EQ(f.boxes.texts(),
                  QStringList({"Setup Parameters/The parameters are still being read. Please wait!"}));
        EXPECT_FALSE(chooserAsked);
        f.sdk.readGate.Open();
        ASSERT_TRUE(WaitIdle(f.form));
        EXPECT_TRUE(f.sdk.commands().empty());
    }
}

TEST(HttpsForm, NewerFirmwareHasNoKeyPasswordRow)
{
    HttpsFixture f(Used("a.crt", "a.key", "own.pwd"), "V1.0.4.2-build:20250601000000");
    EXPECT_FALSE(Find<QWidget>(f.form, "widget_pwd")->isVisibleTo(&f.form));
    f.sdk.clearLog();
    emit f.form.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.Jobs().IsReadPending(); }, 20000));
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

// A delete the camera refuses says so, and the lists are read again.
TEST(HttpsForm, ARefusedDeleteSaysSo)
{
    HttpsFixture f(Used("a.crt", "a.key", ""));
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult[IpOf(1)] = 0x81F05;
    }
    f.sdk.clearLog();
    Click(f.form, "pushButton_crtDelete");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, int(ZVK_CMD_HTTPS_FILE_DEL));
    EXPECT_EQ(f.tip(), "Configuration failure!");
    ASSERT_TRUE(WaitIdle(f.form));
    bool reread = false;
    for (const auto& r : f.sdk.reads())
        reread = reread || r.type == ZVK_CFG_HTTPS_FILE;
    EXPECT_TRUE(reread);
}
