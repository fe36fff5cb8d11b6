// The memory card, FTP and NAS forms.
#include "forms_support.h"

#include "forms/camerapoller.h"
#include "params/formparamftp.h"
#include "params/formparamnas.h"
#include "params/formparamsd.h"

#include <QLineEdit>

#include <atomic>
#include <optional>
#include <vector>

namespace {

using Card = zvk::ConfigRecordT<ZVK_CFG_STORAGE>;
using Ftp = zvk::ConfigRecordT<ZVK_CFG_FTP>;
using FtpTest = zvk::ConfigRecordT<ZVK_CFG_FTP_TEST>;
using Nas = zvk::ConfigRecordT<ZVK_CFG_NAS>;
using NasInfo = zvk::ConfigRecordT<ZVK_CFG_NAS_INFO>;

Card CardOf(uint32_t total, uint32_t free, uint32_t state = 0)
{
    Card c;
    std::memset(static_cast<void*>(&c), 0, sizeof c);   // padding too: records compare as bytes
    c.total = total;
    c.free = free;
    c.formate = state;
    return c;
}

Ftp FtpOf()
{
    Ftp r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);   // padding too: records compare as bytes
    std::strcpy(r.url, "198.18.0.10");
    std::strcpy(r.user, "ftpuser");
    std::strcpy(r.psw, "ftp-pass");
    std::strcpy(r.path, "/upload/$DATE");
    r.port = 21;
    return r;
}

Nas NasOf()
{
    Nas r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);   // padding too: records compare as bytes
    std::strcpy(r.server, "198.18.0.20");
    std::strcpy(r.path, "/share/cam");
    r.file_system = 7;
    return r;
}

// Waits until poller has applied n more answers.
bool WaitRounds(CameraPoller* poller, int more)
{
    const int target = poller->Rounds() + more;
    return QTest::qWaitFor([&] { return poller->Rounds() >= target || !poller->IsRunning(); }, 20000);
}

}  // namespace

// ---------------------------------------------------------------------------
// Memory card

TEST(SdForm, ReadShowsTheCardOrItsAbsence)
{
    struct Case
    {
        Card card;
        QString total, free, state;
    };
    const Case cases[] = {
        {CardOf(953, 512), "953", "512", ""},
        {CardOf(4294967295u, 0), "4294967295", "0", ""},
        {CardOf(0, 0), "0", "0", "No memory card!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total.toStdString());
        FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), c.card); });
        FormParamSd form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_total")->text(), c.total);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_availableSpace")->text(), c.free);
        EXPECT_EQ(Find<QLabel>(form, "label_cardState")->text(), c.state);
        EXPECT_TRUE(form.Poller()->IsRunning());
        emit form.StopPoller();
        EXPECT_FALSE(form.Poller()->IsRunning());
    }
}

// A format is a success only once the camera reported it under way and
// then done; a camera that still says "done" right after the command has
// not formatted yet.
TEST(SdForm, FormatSucceedsOnlyWhenTheCameraReportsItDone)
{
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 512)); });
    FormParamSd form(nullptr, &f.app);
    f.show(form, 1);
    // The question first: "no" sends nothing.
    f.boxes.answerOk = false;
    Click(form, "pushButton_formatting");
    EXPECT_TRUE(f.sdk.commands().empty());
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].title, "Formatting");
    f.boxes.answerOk = true;
    Click(form, "pushButton_formatting");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_SD_FORMAT);
    EXPECT_EQ(TipText(form), "Formatting...");
    // Still "done" from before the format: no success.
    ASSERT_TRUE(WaitRounds(form.Poller(), 2));
    EXPECT_EQ(TipText(form), "Formatting...");
    // Under way, the free space falling: the numbers follow.
    f.sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 100, 1));
    ASSERT_TRUE(WaitRounds(form.Poller(), 2));
    EXPECT_EQ(TipText(form), "Formatting...");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_availableSpace")->text(), "100");
    f.sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 953, 0x81F01));
    EXPECT_TRUE(QTest::qWaitFor([&] { return TipText(form) == "Formatting successfully!"; }, 20000));
    EXPECT_FALSE(form.IsFormatting());

    // A refused command: the failure, nothing awaited.
    f.sdk.writeResult[IpOf(1)] = 0x81F04;
    Click(form, "pushButton_formatting");
    EXPECT_EQ(TipText(form), "Formatting failure!");
    EXPECT_FALSE(form.IsFormatting());
}

// The rule that ends a format, one poll at a time: the card read just
// before the command, then what each poll after it reads (none: a failed
// read), and the verdict after each poll.
TEST(SdFormatEnd, VerdictsTable)
{
    using Card = FormParamSd::Card;
    using V = FormParamSd::FormatEnd::Verdict;
    const V W = V::Waiting, S = V::Succeeded;
    const int settle = FormParamSd::kSettleRounds;
    const std::optional<Card> none;
    struct Case
    {
        const char* name;
        std::optional<Card> before;
        std::vector<std::optional<Card>> polls;
        std::vector<V> verdicts;   // one per poll
    };
    const Card before{953, 512, 0};
    std::vector<Case> cases = {
        {"under way, then done", before, {Card{953, 300, 1}, Card{953, 0, 1}, Card{953, 940, 0}}, {W, W, S}},
        {"under way, then done with data left", before, {Card{953, 100, 1}, Card{953, 100, 0}}, {W, S}},
        {"under way with no capacity shown, then done with the card as before", Card{953, 940, 0},
         {Card{0, 0, 1}, Card{953, 940, 0}}, {W, S}},
        {"ended between two polls, the file system keeping some space", before, {Card{953, 940, 0}}, {S}},
        {"ended between two polls, the card wholly free", before, {Card{953, 953, 0}}, {S}},
        {"ended between two polls, done as the camera's code", before, {Card{953, 512, 0x81F01}}, {S}},
        {"ended between two polls, the capacity another", before, {Card{950, 500, 0}}, {S}},
        {"a stale state, then under way, then done", before,
         {Card{953, 512, 0}, Card{953, 512, 0}, Card{953, 200, 1}, Card{953, 512, 0}}, {W, W, W, S}},
        {"a failed read, then ended", before, {none, Card{953, 940, 0}}, {W, S}},
        {"the card being written, not formatted", before,
         {Card{953, 500, 0}, Card{953, 490, 0}, Card{953, 480, 0}}, {W, W, W}},
        {"no card", before, {Card{0, 0, 0}, Card{0, 0, 0}}, {W, W}},
        {"done as the camera's code before and after, the card as before", Card{953, 940, 0x81F01},
         {Card{953, 940, 0x81F01}}, {W}},
    };
    // "Done" with the card as before (or nothing read before the command):
    // the end only at the settle-th such poll.
    for (const std::optional<Card>& b : {std::optional<Card>(Card{953, 940, 0}), none}) {
        Case c{b ? "done, the card as before" : "done, nothing read before", b, {}, {}};
        for (int i = 1; i <= settle; ++i) {
            c.polls.push_back(Card{953, 940, 0});
            c.verdicts.push_back(i < settle ? W : S);
        }
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.polls.size(), c.verdicts.size());
        FormParamSd::FormatEnd end(c.before);
        for (std::size_t i = 0; i < c.polls.size(); ++i)
            EXPECT_EQ(int(end.Next(c.polls[i])), int(c.verdicts[i])) << "poll " << i + 1;
    }

    // No end within the rounds is a failure, not before.
    for (const std::optional<Card>& poll : {std::optional<Card>(Card{953, 300, 1}),
                                            std::optional<Card>(Card{953, 500, 0}), none}) {
        FormParamSd::FormatEnd end(before);
        for (int i = 1; i < FormParamSd::kFormatRounds; ++i)
            ASSERT_EQ(int(end.Next(poll)), int(W)) << i;
        EXPECT_EQ(int(end.Next(poll)), int(V::Failed));
    }
}

// The outcome of a format on the page, from what the camera reports at each
// poll after the command (the card read 953 M with 512 M free before it):
// under way then done, or done with the card changed (a format quicker than
// a poll, on a card whose file system keeps some space or none) is a
// success; done with the card as before is one only after kSettleRounds
// polls; a refused command, a card being written and never formatted, or
// one under way for ever is a failure (the last two after kFormatRounds
// polls).
TEST(SdForm, FormatOutcomesTable)
{
    struct Case
    {
        const char* name;
        std::vector<Card> polls;   // what the polls after the command read; the last one repeats
        bool refuse;               // the camera refuses the command
        QString tip;
        int minRounds;             // polls at least made after the command
    };
    const int rounds = FormParamSd::kFormatRounds;
    const int settle = FormParamSd::kSettleRounds;
    const Case cases[] = {
        {"quick: done and empty at the first poll", {CardOf(953, 953, 0)}, false,
         "Formatting successfully!", 1},
        {"quick, the file system keeping some space", {CardOf(953, 940, 0)}, false,
         "Formatting successfully!", 1},
        {"quick, done as the camera's code", {CardOf(953, 953, 0x81F01)}, false,
         "Formatting successfully!", 1},
        {"slow: under way, then done", {CardOf(953, 512, 1), CardOf(953, 100, 1), CardOf(953, 0, 1), CardOf(953, 940, 0)},
         false, "Formatting successfully!", 2},
        {"stale first, then under way, then done",
         {CardOf(953, 512, 0), CardOf(953, 512, 0), CardOf(953, 300, 1), CardOf(953, 940, 0)}, false,
         "Formatting successfully!", 4},
        {"done with the card as before", {CardOf(953, 512, 0)}, false, "Formatting successfully!", settle},
        {"refused", {CardOf(953, 953, 0)}, true, "Formatting failure!", 0},
        {"time-out: done with the card being written", {CardOf(953, 500, 0), CardOf(953, 480, 0)}, false,
         "Formatting failure!", rounds},
        {"time-out: under way for ever", {CardOf(953, 300, 1)}, false, "Formatting failure!", rounds},
    };
    FormParamSd::SetPollPeriod(5);
    struct Restore
    {
        ~Restore() { FormParamSd::SetPollPeriod(FormParamSd::kPollMs); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 512)); });
        FormParamSd form(nullptr, &f.app);
        f.show(form, 1);
        // The polls read after the camera took the command (afterRead runs
        // under the fake's lock, which guards its count of writes).
        int writesBefore = 0;
        {
            QMutexLocker l(&f.sdk.lock);
            writesBefore = f.sdk.writesByIp[IpOf(1)];
        }
        FormsSdk* sdk = &f.sdk;
        std::atomic<int> n{0};
        const std::vector<Card> polls = c.polls;
        f.sdk.afterRead = [sdk, writesBefore, &n, polls](int, int type, void* record) {
            if (type != ZVK_CFG_STORAGE || sdk->writesByIp[IpOf(1)] <= writesBefore)
                return;
            const int i = std::min<int>(n++, int(polls.size()) - 1);
            *static_cast<Card*>(record) = polls[std::size_t(i)];
        };
        if (c.refuse)
            f.sdk.writeResult[IpOf(1)] = 0x81F04;
        const int before = form.Poller()->Rounds();
        Click(form, "pushButton_formatting");
        ASSERT_EQ(f.sdk.commands().size(), 1u);
        EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_SD_FORMAT);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.IsFormatting(); }, 60000));
        EXPECT_EQ(TipText(form), c.tip);
        EXPECT_GE(form.Poller()->Rounds() - before, c.minRounds);
        if (c.tip == "Formatting successfully!")
            EXPECT_LT(n.load(), rounds);
        EXPECT_TRUE(form.Poller()->IsRunning());   // the numbers go on
        emit form.StopPoller();
        f.sdk.afterRead = nullptr;
    }
}

// The format goes to every checked and logged-in camera even when the
// camera in focus is logged out; with none of the checked cameras logged
// in, a box names them and nothing is sent.
TEST(SdForm, FormatGoesToTheCheckedCamerasThatAreLoggedIn)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        for (int n : {1, 2})
            sdk.Put<ZVK_CFG_STORAGE>(IpOf(n), CardOf(953, 512));
    });
    FormParamSd form(nullptr, &f.app);
    f.show(form, 1);
    f.app.SetCheckedFlagAll(true);
    f.app.QueryObject(MacOf(1))->Logout();
    Click(form, "pushButton_formatting");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].ip, IpOf(2));
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_SD_FORMAT);
    EXPECT_EQ(TipText(form), "Formatting...");

    f.sdk.clearLog();
    f.boxes.boxes.clear();
    f.app.QueryObject(MacOf(2))->Logout();
    emit form.StopPoller();
    Click(form, "pushButton_formatting");
    EXPECT_TRUE(f.sdk.commands().empty());
    EXPECT_TRUE(f.boxes.messages().contains(
        QStringLiteral("The device %1, %2 is not logged in!").arg(MacOf(1), MacOf(2))))
        << f.boxes.joined().toStdString();
    EXPECT_EQ(TipText(form), "Formatting failure!");
    EXPECT_FALSE(form.IsFormatting());
}

// Leaving the page during a format empties the tip; no success follows.
TEST(SdForm, LeavingEndsTheWait)
{
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 512)); });
    FormParamSd form(nullptr, &f.app);
    f.show(form, 1);
    Click(form, "pushButton_formatting");
    EXPECT_EQ(TipText(form), "Formatting...");
    f.sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 100, 1));
    ASSERT_TRUE(WaitRounds(form.Poller(), 1));
    emit form.StopPoller();
    EXPECT_EQ(TipText(form), "");
    f.sdk.Put<ZVK_CFG_STORAGE>(IpOf(1), CardOf(953, 953, 0));
    f.show(form, 1);
    ASSERT_TRUE(WaitRounds(form.Poller(), 1));
    EXPECT_EQ(TipText(form), "");
    EXPECT_FALSE(form.IsFormatting());
}

// ---------------------------------------------------------------------------
// FTP

TEST(FtpForm, ReadShowsAndSaveSendsTheEditsAndTheRestAsRead)
{
    struct Case
    {
        const char* name;
        std::function<void(QWidget&)> edit;
        std::function<void(Ftp&)> expect;
    };
    const Case cases[] = {
        {"url", [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_serverUrl")->setText("ftp.lab.example"); },
         [](Ftp& r) { std::strcpy(r.url, "ftp.lab.example"); }},
        {"port", [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_serverPort")->setText("2121"); },
         [](Ftp& r) { r.port = 2121; }},
        {"password typed", [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_password")->setText("O'Brien&<pass>"); },
         [](Ftp& r) { std::strcpy(r.psw, "O'Brien&<pass>"); }},
        {"path with a Chinese name", [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_serverPath")->setText(QString::fromUtf8("/上传/$IP")); },
         [](Ftp& r) { fieldtext::Put(r.path, QString::fromUtf8("/上传/$IP")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_FTP>(IpOf(1), FtpOf()); });
        FormParamFtp form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_serverUrl")->text(), "198.18.0.10");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_account")->text(), "ftpuser");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_serverPort")->text(), "21");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_serverPath")->text(), "/upload/$DATE");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_password")->text(), "");   // never shown
        c.edit(form);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u) << TipText(form).toStdString();
        Ftp expected = FtpOf();
        c.expect(expected);
        Ftp sent;
        std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0) << sent.url << " " << sent.psw << " " << sent.path;
        EXPECT_EQ(TipText(form), "Configuration success!");
    }
}

TEST(FtpForm, RefusalsTable)
{
    const std::vector<RefusalCase> cases = {
        {"lineEdit_serverPort", "", "The server port in error!"},
        {"lineEdit_serverUrl", QString::fromUtf8("ftp.中文"), "Server url special characters exist!"},
        {"lineEdit_serverUrl", QString(64, 'u'), "Server url is too long!"},
        {"lineEdit_account", QString::fromUtf8("用户"), "Account special characters exist!"},
        {"lineEdit_password", QString::fromUtf8("密码1234"), "Password special characters exist!"},
        {"lineEdit_password", QString(64, 'p'), "Password is too long!"},
    };
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_FTP>(IpOf(1), FtpOf()); });
    FormParamFtp form(nullptr, &f.app);
    ExpectRefusals(f, form, cases);
    // The empty port was filled again with the port read.
    f.show(form, 1);
    Find<QLineEdit>(form, "lineEdit_serverPort")->setText("");
    Click(form, "pushButton_save");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_serverPort")->text(), "21");
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The test's outcome: only the camera's explicit 0 is a success.
TEST(FtpForm, TestOutcomesTable)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> statuses;   // what the camera reports, read after read
        bool noStatus;                    // the reply carries no status at all
        bool refuseCommand;
        QString tip;
    };
    const Case cases[] = {
        {"done at once", {0}, false, false, "Ftp test success!"},
        {"under way, then done", {0x81F99, 0x81F9A, 0}, false, false, "Ftp test success!"},
        {"under way, then an error", {0x81F99, 0x81F9B}, false, false, "Ftp test failure!"},
        {"command refused", {0}, false, true, "Ftp test failure!"},
        {"no status in the reply", {}, true, false, "FTP Testing..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_FTP>(IpOf(1), FtpOf()); });
        std::atomic<int> n{0};
        const std::vector<uint32_t> statuses = c.statuses;
        if (!c.noStatus) {
            f.sdk.afterRead = [&n, statuses](int, int type, void* record) {
                if (type != ZVK_CFG_FTP_TEST)
                    return;
                const int i = std::min<int>(n++, int(statuses.size()) - 1);
                static_cast<FtpTest*>(record)->status = statuses[std::size_t(i)];
            };
        }
        if (c.refuseCommand)
            f.sdk.writeResult[IpOf(1)] = 0x81F04;
        FormParamFtp form(nullptr, &f.app);
        f.show(form, 1);
        Click(form, "pushButton_test");
        ASSERT_EQ(f.sdk.commands().size(), 1u);
        EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_FTP_TEST);
        if (c.noStatus) {
            ASSERT_TRUE(WaitRounds(form.Poller(), 3));
            EXPECT_TRUE(form.Poller()->IsRunning());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Poller()->IsRunning(); }, 20000));
        }
        EXPECT_EQ(TipText(form), c.tip);
        // Leaving the page ends the poll and empties the tip, whatever it
        // showed.
        emit form.StopPoller();
        EXPECT_FALSE(form.Poller()->IsRunning());
        EXPECT_EQ(TipText(form), "");
        FormsFixture::settle();
        EXPECT_EQ(TipText(form), "");
        f.sdk.afterRead = nullptr;
    }
}

// The copies of a record that the form base hands to the camera's worker
// (the buffer a read fills, the value a save writes) are wiped when freed:
// the FTP record carries the server's password.
TEST(FtpForm, ReadAndWriteCopiesAreWiped)
{
    const Ftp plain = FtpOf();
    auto copy = recordcopy::Make<Ftp>(plain);
    EXPECT_NE(std::get_deleter<recordcopy::Wiper<Ftp>>(copy), nullptr);
    Ftp wiped = plain;
    recordcopy::Wipe(&wiped, sizeof wiped);
    Ftp zeros;
    std::memset(static_cast<void*>(&zeros), 0, sizeof zeros);
    EXPECT_EQ(std::memcmp(&wiped, &zeros, sizeof zeros), 0);
    const quint64 first = recordcopy::WipedCount();
    copy.reset();
    EXPECT_EQ(recordcopy::WipedCount(), first + 1);

    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_FTP>(IpOf(1), FtpOf()); });
    FormParamFtp form(nullptr, &f.app);
    const quint64 before = recordcopy::WipedCount();
    f.show(form, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recordcopy::WipedCount() >= before + 1; }, 20000))
        << "the read's buffer";
    const quint64 read = recordcopy::WipedCount();
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recordcopy::WipedCount() >= read + 1; }, 20000))
        << "the save's value";
}

// ---------------------------------------------------------------------------
// NAS

// A Refresh whose read the camera refuses shows the box and leaves the
// capacity poll running.
TEST(NasForm, RefusedRefreshKeepsThePollerRunning)
{
    NasInfo info{};
    info.total = 1000;
    info.free = 400;
    FormsFixture f(1, [&](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_NAS>(IpOf(1), NasOf());
        sdk.Put<ZVK_CFG_NAS_INFO>(IpOf(1), info);
    });
    FormParamNas form(nullptr, &f.app);
    f.show(form, 1);
    ASSERT_TRUE(WaitRounds(form.Poller(), 1));
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_totalSize")->text(), "1000");
    f.sdk.FailRead(IpOf(1), ZVK_CFG_NAS, 0x81F04);
    Click(form, "pushButton_refresh");
    EXPECT_TRUE(f.boxes.messages().contains("Failed to get parameters!")) << f.boxes.joined().toStdString();
    EXPECT_TRUE(form.Poller()->IsRunning());
    info.free = 300;
    f.sdk.Put<ZVK_CFG_NAS_INFO>(IpOf(1), info);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Find<QLineEdit>(form, "lineEdit_freeSpace")->text() == "300"; }, 20000));
    emit form.StopPoller();
    EXPECT_FALSE(form.Poller()->IsRunning());
}

TEST(NasForm, ReadPollAndSave)
{
    struct Case
    {
        const char* name;
        QString server, path;
        QString tip;           // empty: saved
        QString sentPath;
    };
    const Case cases[] = {
        {"path without slash", "198.18.0.21", "share", "", "/share"},
        {"empty path", "", "", "", "/"},
        {"Chinese path", "198.18.0.21", QString::fromUtf8("共享"), "Path special characters exist!", ""},
        {"Chinese server", QString::fromUtf8("服务器"), "share", "Server url special characters exist!", ""},
        {"server too long", QString(64, 's'), "/x", "Server address is too long!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_NAS>(IpOf(1), NasOf());
            NasInfo info{};
            info.total = 1048576;
            info.free = 524288;
            sdk.Put<ZVK_CFG_NAS_INFO>(IpOf(1), info);
        });
        FormParamNas form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_server")->text(), "198.18.0.20");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_path")->text(), "/share/cam");
        ASSERT_TRUE(WaitRounds(form.Poller(), 1));
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_totalSize")->text(), "1048576");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_freeSpace")->text(), "524288");
        Find<QLineEdit>(form, "lineEdit_server")->setText(c.server);
        Find<QLineEdit>(form, "lineEdit_path")->setText(c.path);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        if (!c.tip.isEmpty()) {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(TipText(form), c.tip);
            EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_path")->text(), c.path);   // no "/" put in
            continue;
        }
        ASSERT_EQ(writes.size(), 1u) << TipText(form).toStdString();
        Nas sent;
        std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
        EXPECT_EQ(QString::fromUtf8(sent.server), c.server);
        EXPECT_EQ(QString::fromUtf8(sent.path), c.sentPath);
        EXPECT_EQ(sent.file_system, 7u);   // as read
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_path")->text(), c.sentPath);
        // The read after the write starts the poll again: the capacities
        // come back with its first answer.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Find<QLineEdit>(form, "lineEdit_totalSize")->text() == "1048576"; }, 20000));
        emit form.StopPoller();
        EXPECT_FALSE(form.Poller()->IsRunning());
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_totalSize")->text(), "1048576");   // kept
    }
}
