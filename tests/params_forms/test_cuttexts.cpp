// The camera's own texts that a save cannot send back whole: before the
// write to the camera the record was read from, its module is asked (on the
// camera's lane) which of its texts would go cut or changed. A text too
// long for the request is a question that names its field ("No" sends
// nothing); a text with control characters, which cannot be sent, goes
// without them and the tip says so; a save whose texts all go back whole
// asks nothing.
#include "forms_support.h"

#include "params/formparamddns.h"

#include <QLineEdit>

#include <cstddef>

namespace {

using Ddns = _ZVK_DDNS_CFG_S;
constexpr std::size_t kDomain = offsetof(Ddns, account);   // "Domain Name:"
constexpr std::size_t kAccount = offsetof(Ddns, name);     // "Account:"

Ddns StoredDdns()
{
    Ddns d{};
    d.on = 1;
    d.type = 2;
    d.port = 8245;
    d.times = 60;
    std::strcpy(d.account, "cam.example.org");
    std::strcpy(d.name, "owner");
    return d;
}

const QString kOk = QStringLiteral("Configuration success!");

}  // namespace

// A text of the camera's that the write would send cut: the question names
// the field by its label; "No" sends nothing, "Yes" sends the save. A field
// the user edited goes as typed: nothing of it is cut, and nothing is asked.
TEST(CutTexts, TheQuestionNamesTheFieldAndNoSendsNothing)
{
    struct Case
    {
        const char* what;
        std::vector<std::size_t> cut;   // the fields whose texts go cut
        const char* edit;               // a field the user edits first, or null
        bool yes;                       // the answer
        QString question;               // empty: none asked
        bool sent;
    };
    const QString one = QStringLiteral(
        "The camera's text of Domain Name is too long to be sent back whole: the save sends it "
        "cut. Save?");
    const QString two = QStringLiteral(
        "The camera's texts of Domain Name, Account are too long to be sent back whole: the save "
        "sends them cut. Save?");
    const Case cases[] = {
        {"one, no", {kDomain}, nullptr, false, one, false},
        {"one, yes", {kDomain}, nullptr, true, one, true},
        {"two, yes", {kDomain, kAccount}, nullptr, true, two, true},
        {"one, edited", {kDomain}, "lineEdit_domainName", false, QString(), true},
        {"two, one edited", {kDomain, kAccount}, "lineEdit_account", false, one, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_DDNS>(IpOf(1), StoredDdns());
            for (std::size_t at : c.cut)
                sdk.KeepText(IpOf(1), ZVK_CFG_DDNS, at, at == kDomain ? 64 : 32, ZVK_WRITE_CUT);
        });
        FormParamDdns form(nullptr, &f.app);
        f.show(form, 1);
        if (c.edit)
            Find<QLineEdit>(form, c.edit)->setText(QStringLiteral("typed"));
        f.boxes.answerOk = c.yes;
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(f.boxes.messages(), c.question.isEmpty() ? QStringList() : QStringList{c.question});
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_DDNS), c.sent ? 1 : 0);
        // Asked of the camera in focus, before its write.
        const auto checks = f.sdk.checks();
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(checks[0], std::make_pair(IpOf(1), int(ZVK_CFG_DDNS)));
        EXPECT_EQ(TipText(form), c.sent ? kOk : QString());
        if (c.sent && !c.edit) {
            const Ddns saved = f.sdk.Get<ZVK_CFG_DDNS>(IpOf(1));
            const Ddns stored = StoredDdns();
            EXPECT_EQ(std::memcmp(&saved, &stored, sizeof saved), 0);
        }
    }
}

// A save whose texts all go back whole asks nothing; it is still checked,
// and only on the camera the record was read from (every other checked
// camera gets its own record and keeps its own texts). A save that does
// not write that camera (it is not checked) checks nothing.
TEST(CutTexts, ASaveWhoseTextsGoBackWholeAsksNothing)
{
    for (bool focusChecked : {true, false}) {
        SCOPED_TRACE(focusChecked);
        FormsFixture f(2, [](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_DDNS>(IpOf(1), StoredDdns());
            sdk.Put<ZVK_CFG_DDNS>(IpOf(2), StoredDdns());
            // The other camera's own long text: its own record goes.
            sdk.KeepText(IpOf(2), ZVK_CFG_DDNS, kDomain, 64, ZVK_WRITE_CUT);
        });
        FormParamDdns form(nullptr, &f.app);
        f.show(form, 1);
        f.app.SetCheckedFlagAll(true);
        if (!focusChecked)
            f.app.QueryObject(MacOf(1))->SetCheckedFlag(false);
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_DDNS), focusChecked ? 2 : 1);
        const auto checks = f.sdk.checks();
        if (focusChecked) {
            ASSERT_EQ(checks.size(), 1u);
            EXPECT_EQ(checks[0], std::make_pair(IpOf(1), int(ZVK_CFG_DDNS)));
        } else {
            EXPECT_TRUE(checks.empty());
        }
        EXPECT_EQ(TipText(form), kOk);
    }
}

// A text of the camera's with control characters goes without them (they
// cannot be sent): nothing is asked, and the tip says which text it was.
TEST(CutTexts, ControlCharactersLeftOutAreSaidOnTheTip)
{
    struct Case
    {
        const char* what;
        std::vector<std::size_t> uncarried;
        bool cut;   // the account also goes cut (asked, "Yes")
        QString tip;
    };
    const Case cases[] = {
        {"one", {kDomain}, false,
         QStringLiteral("Saved. The camera's text of Domain Name went without its control "
                        "characters, which cannot be sent.")},
        {"two", {kDomain, kAccount}, false,
         QStringLiteral("Saved. The camera's texts of Domain Name, Account went without their "
                        "control characters, which cannot be sent.")},
        {"one of them cut", {kDomain, kAccount}, true,
         QStringLiteral("Saved. The camera's text of Domain Name went without its control "
                        "characters, which cannot be sent.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_DDNS>(IpOf(1), StoredDdns());
            for (std::size_t at : c.uncarried)
                sdk.KeepText(IpOf(1), ZVK_CFG_DDNS, at, at == kDomain ? 64 : 32,
                             ZVK_WRITE_UNCARRIED);
            if (c.cut)
                sdk.KeepText(IpOf(1), ZVK_CFG_DDNS, kAccount, 32, ZVK_WRITE_CUT);
        });
        FormParamDdns form(nullptr, &f.app);
        f.show(form, 1);
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(f.boxes.boxes.size(), c.cut ? 1 : 0) << f.boxes.joined().toStdString();
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_DDNS), 1);
        EXPECT_EQ(TipText(form), c.tip);
    }
}
