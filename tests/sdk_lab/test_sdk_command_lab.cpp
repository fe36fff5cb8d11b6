// Device commands and file download against the simulator, through the C
// interface only: reboot (the camera goes silent, then answers again),
// restore defaults, user add/edit/delete, file uploads and downloads, the
// port override, and replies in pieces or percent-encoded. What the camera
// received and did is checked through its control interface. Cameras 230 to
// 249 are this file's own.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB).
#include "sdk_lab_fixture.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace camsim;

namespace {

// Command numbers.
const int kReboot = 701;
const int kReset = 702;
const int kUploadFile = 719;
const int kUserDel = 733;
const int kUserAdd = 734;
const int kUserEdit = 735;
const int kFtpTest = 736;
const int kSmtpTest = 737;
const int kVoiceAdd = 738;
const int kVoiceDel = 739;
const int kHttpsAdd = 743;
const int kHttpsDel = 744;

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

// Passwords as the camera's password fields carry them (RC4 under the
// camera's field key, lowercase hexadecimal).
const char kPass1[] = "Op1pass9";
const char kPass1Hex[] = "163becfbc1ffd71e";
const char kPass2[] = "Op1pass10";
const char kPass2Hex[] = "163becfbc1ffd716ad";
const char kPass3Hex[] = "0833eafbc1ffd716";  // "Qx7pass1"

// The camera's CGI requests whose path and act match, since a time.
std::vector<QJsonObject> actRequests(int index, const char* act, double since = 0)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since)) {
        const QJsonObject q = r.value(QLatin1String("query")).toObject();
        if (r.value(QLatin1String("proto")).toString() == QLatin1String("http")
            && q.value(QLatin1String("act")).toString() == QLatin1String(act))
            out.push_back(r);
    }
    return out;
}

QJsonObject users(int index)
{
    return camera(index).value(QLatin1String("users")).toObject();
}

QJsonObject files(int index)
{
    return camera(index).value(QLatin1String("files")).toObject();
}

int cmd(void* handle, int command, const void* d1 = nullptr, const void* d2 = nullptr,
        unsigned long n1 = 0, unsigned long n2 = 0, unsigned long port = 0)
{
    return ZVKNET_ProcCmd(handle, static_cast<_ZVK_CMD_TYPE_E>(command), const_cast<void*>(d1),
                          const_cast<void*>(d2), n1, n2, port);
}

std::string fileDoc(const std::string& path)
{
    return std::string(kDecl) + "<file filename='" + path + "' /></root>";
}

using CommandLab = SdkLabTest;

TEST_F(CommandLab, RebootSilencesTheCameraUntilItAnswersAgain)
{
    const LabCamera cam = labCamera(230);
    faults(cam.index, QJsonObject{{"reboot_silence_ms", 2000}});
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);
    const double before = lastTime(cam.index);
    ASSERT_EQ(cmd(handle, kReboot), ZVK_OK);
    const std::vector<QJsonObject> reboots = actRequests(cam.index, "reboot", before);
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_EQ(reboots[0].value(QLatin1String("method")).toString(), QLatin1String("GET"));
    EXPECT_FALSE(reboots[0].value(QLatin1String("query")).toObject().contains(
        QLatin1String("data")));

    // Silent while it restarts.
    QThread::msleep(700);
    EXPECT_NE(cmd(handle, kSmtpTest), ZVK_OK);
    // Then it answers again: a new login works, the old session is gone.
    int result = -1;
    void* again = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            again = open(cam, &result);
            return result == ZVK_OK;
        },
        15000));
    EXPECT_EQ(cmd(handle, kSmtpTest), ZVK_DEV_RELOGIN);
    EXPECT_EQ(cmd(again, kSmtpTest), ZVK_OK);
    EXPECT_GE(camera(cam.index).value(QLatin1String("counters")).toObject()
                  .value(QLatin1String("reboots")).toInt(),
              1);
}

TEST_F(CommandLab, ResetRestoresTheAccountsUnlessKept)
{
    const LabCamera cam = labCamera(231);
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);
    const std::string add = std::string(kDecl) + "<user username='keeper' newpwd='" + kPass1Hex
                            + "' level='1' /></root>";
    ASSERT_EQ(cmd(handle, kUserAdd, add.c_str()), ZVK_OK);
    ASSERT_TRUE(users(cam.index).contains(QLatin1String("keeper")));

    // A reset of every type (empty module list) but the accounts (type 54)
    // kept by the filter: still there.
    const double before = lastTime(cam.index);
    ASSERT_EQ(cmd(handle, kReset, "", "54", 0, 0), ZVK_OK);
    const std::vector<QJsonObject> resets = actRequests(cam.index, "reset", before);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].value(QLatin1String("query")).toObject().value(QLatin1String("data"))
                  .toString()
                  .toStdString(),
              std::string(kDecl) + "<reset filter='54' module='' reboot='0' />\n</root>\n");
    EXPECT_TRUE(waitFor([&] { return users(cam.index).contains(QLatin1String("keeper")); }, 3000));

    // A reset of every type without the filter: factory accounts, sessions gone.
    int result = -1;
    void* second = open(cam, &result);
    ASSERT_EQ(result, ZVK_OK);
    ASSERT_EQ(cmd(second, kReset, "", "", 0, 0), ZVK_OK);
    EXPECT_TRUE(waitFor([&] { return !users(cam.index).contains(QLatin1String("keeper")); }, 3000));
    EXPECT_EQ(cmd(second, kFtpTest), ZVK_DEV_RELOGIN);
}

TEST_F(CommandLab, UserAddEditDelete)
{
    const LabCamera cam = labCamera(232);
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);

    const std::string add = std::string(kDecl) + "<user username='op1' newpwd='" + kPass1Hex
                            + "' level='1' /></root>";
    ASSERT_EQ(cmd(handle, kUserAdd, add.c_str()), ZVK_OK);
    EXPECT_EQ(users(cam.index).value(QLatin1String("op1")).toString(), QLatin1String(kPass1));
    // The same name again: the camera's refusal comes back unchanged.
    EXPECT_EQ(cmd(handle, kUserAdd, add.c_str()), 0x81F97);
    int result = -1;
    void* asOp = open(cam, &result, "op1", kPass1);
    EXPECT_EQ(result, ZVK_OK);
    if (asOp)
        close(asOp);

    const std::string edit = std::string(kDecl) + "<user username='op1' oldpwd='" + kPass1Hex
                             + "' newpwd='" + kPass2Hex + "' /></root>";
    ASSERT_EQ(cmd(handle, kUserEdit, edit.c_str()), ZVK_OK);
    EXPECT_EQ(users(cam.index).value(QLatin1String("op1")).toString(), QLatin1String(kPass2));
    asOp = open(cam, &result, "op1", kPass2);
    EXPECT_EQ(result, ZVK_OK);
    if (asOp)
        close(asOp);

    ASSERT_EQ(cmd(handle, kUserDel, "op1"), ZVK_OK);
    EXPECT_FALSE(users(cam.index).contains(QLatin1String("op1")));
    EXPECT_EQ(cmd(handle, kUserDel, "op1"), 0x81F01);
    EXPECT_EQ(cmd(handle, kUserDel, "admin"), 0x81F01);

    // A name with a quote and an ampersand stays one name on the way.
    const std::string quoted = std::string(kDecl) + "<user username='o&apos;k&amp;co' newpwd='"
                               + kPass3Hex + "' level='1' /></root>";
    ASSERT_EQ(cmd(handle, kUserAdd, quoted.c_str()), ZVK_OK);
    ASSERT_TRUE(users(cam.index).contains(QLatin1String("o'k&co")));
    EXPECT_EQ(cmd(handle, kUserDel, "o'k&co"), ZVK_OK);
    EXPECT_FALSE(users(cam.index).contains(QLatin1String("o'k&co")));
    EXPECT_TRUE(users(cam.index).contains(QLatin1String("admin")));
}

TEST_F(CommandLab, UploadThenDownloadTheSameFile)
{
    const LabCamera cam = labCamera(233);
    // The command module type and the configuration module both carry it.
    void* handle = mustOpen(cam, NET_MODULE_DEVICE_MANAGE);
    ASSERT_NE(handle, nullptr);

    std::string data(300000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 31 + 7) & 0xFF);
    const double before = lastTime(cam.index);
    ASSERT_EQ(cmd(handle, kUploadFile, data.data(), "lab.bin", 0, data.size()), ZVK_OK);
    const std::vector<QJsonObject> uploads = actRequests(cam.index, "upload_file", before);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].value(QLatin1String("method")).toString(), QLatin1String("POST"));
    EXPECT_EQ(uploads[0].value(QLatin1String("body_len")).toInt(), int(data.size()));
    const QString path = QLatin1String("/customer/config/OEM/000/lab.bin");
    EXPECT_EQ(files(cam.index).value(path).toInt(), int(data.size()));

    // Back in pieces of 8000 bytes.
    faults(cam.index, QJsonObject{{"split", 8000}, {"split_pause_ms", 5}, {"match", "download_file"}});
    std::vector<char> buffer(524288, '#');
    uint32_t received = 0;
    const std::string doc = fileDoc(path.toStdString());
    ASSERT_EQ(ZVKNET_DownloadFile(handle, doc.c_str(), buffer.data(), uint32_t(buffer.size()),
                                  &received, 0),
              ZVK_OK);
    ASSERT_EQ(received, data.size());
    EXPECT_TRUE(std::memcmp(buffer.data(), data.data(), data.size()) == 0);

    // A file the camera does not have: its short refusal, nothing copied.
    received = 77;
    const std::string missing = fileDoc("/customer/config/OEM/000/none.bin");
    EXPECT_EQ(ZVKNET_DownloadFile(handle, missing.c_str(), buffer.data(),
                                  uint32_t(buffer.size()), &received, 0),
              0x81FC8);
    EXPECT_EQ(received, 77u);
    // A buffer too small for the file.
    EXPECT_EQ(ZVKNET_DownloadFile(handle, doc.c_str(), buffer.data(), 1000, &received, 0),
              ZVK_ERR_GENERAL);
}

TEST_F(CommandLab, VoiceAndHttpsFilesAddedAndDeleted)
{
    const LabCamera cam = labCamera(234);
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);
    // The files travel as hexadecimal text, two digits a byte; the camera
    // stores the bytes.
    const std::string hex(70000, 'a');  // longer than any fixed request buffer
    ASSERT_EQ(cmd(handle, kVoiceAdd, hex.c_str(), "door.wav", 0, hex.size()), ZVK_OK);
    EXPECT_EQ(files(cam.index).value(QLatin1String("/customer_audio/door.wav")).toInt(),
              int(hex.size() / 2));
    ASSERT_EQ(cmd(handle, kHttpsAdd, "3082ab", "ca.pem", 0, 6), ZVK_OK);
    EXPECT_EQ(files(cam.index).value(QLatin1String("/customer/https/ca.pem")).toInt(), 3);

    // The added file comes back by download.
    std::vector<char> buffer(524288);
    uint32_t received = 0;
    const std::string doc = fileDoc("/customer/https/ca.pem");
    ASSERT_EQ(ZVKNET_DownloadFile(handle, doc.c_str(), buffer.data(), uint32_t(buffer.size()),
                                  &received, 0),
              ZVK_OK);
    EXPECT_EQ(std::string(buffer.data(), received), "\x30\x82\xab");
    // Text that is not hexadecimal is refused and stores nothing.
    EXPECT_EQ(cmd(handle, kHttpsAdd, "30zz", "bad.pem", 0, 4), 0x81F01);
    EXPECT_FALSE(files(cam.index).contains(QLatin1String("/customer/https/bad.pem")));

    EXPECT_EQ(cmd(handle, kVoiceDel, "door.wav", nullptr, 0), ZVK_OK);
    EXPECT_FALSE(files(cam.index).contains(QLatin1String("/customer_audio/door.wav")));
    EXPECT_EQ(cmd(handle, kHttpsDel, "ca.pem"), ZVK_OK);
    EXPECT_FALSE(files(cam.index).contains(QLatin1String("/customer/https/ca.pem")));
    EXPECT_EQ(cmd(handle, kHttpsDel, "ca.pem"), 0x81FC8);
}

TEST_F(CommandLab, PortOverrideAndReplyForms)
{
    const LabCamera cam = labCamera(235);
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);

    // The camera's second web port for one command; the Host line keeps the
    // module's port, and the next command goes to the module's port again.
    // (Camera 235's firmware and profile serve the second web port.)
    ASSERT_NE(cam.web2, 0);
    {
        const double before = lastTime(cam.index);
        ASSERT_EQ(cmd(handle, kFtpTest, nullptr, nullptr, 0, 0, cam.web2), ZVK_OK);
        ASSERT_EQ(cmd(handle, kSmtpTest), ZVK_OK);
        const std::vector<QJsonObject> ftp = actRequests(cam.index, "ftp_test", before);
        const std::vector<QJsonObject> smtp = actRequests(cam.index, "smtp_test", before);
        ASSERT_EQ(ftp.size(), 1u);
        ASSERT_EQ(smtp.size(), 1u);
        EXPECT_EQ(ftp[0].value(QLatin1String("port")).toInt(), cam.web2);
        EXPECT_NE(ftp[0].value(QLatin1String("head")).toString().indexOf(
                      QStringLiteral("Host: %1:%2").arg(QString::fromStdString(cam.ip)).arg(cam.http)),
                  -1);
        EXPECT_EQ(smtp[0].value(QLatin1String("port")).toInt(), cam.http);
    }

    // Replies percent-encoded and in small pieces.
    faults(cam.index, QJsonObject{{"percent_reply", true}, {"split", 7}, {"split_pause_ms", 5}});
    EXPECT_EQ(cmd(handle, kFtpTest), ZVK_OK);
    faults(cam.index, QJsonObject{{"percent_reply", QJsonValue()}, {"split", QJsonValue()},
                                  {"code", 532226}});
    EXPECT_EQ(cmd(handle, kSmtpTest), 0x81F02);
    // A camera that does not answer: nothing received.
    faults(cam.index, QJsonObject{{"code", QJsonValue()}, {"silent", true}});
    EXPECT_EQ(cmd(handle, kSmtpTest), ZVK_ERR_NO_CONNECTION);
    clearFaults(cam.index);
    EXPECT_EQ(cmd(handle, kSmtpTest), ZVK_OK);
}

}  // namespace
