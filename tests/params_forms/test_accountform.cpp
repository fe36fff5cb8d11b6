// The account form: the list, the rights rule, the exact requests of the
// three commands (also for names no validator would admit), the password
// rules and the choice of the new id.
#include "forms_support.h"

#include "params/formparamaccount.h"

#include "core_base/encrypt.h"
#include "devicemanageobj.h"
#include "sdk/params/paramsettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

struct Account
{
    int id;
    const char* name;
    int group;
};

_ZVK_USER_CFG_S Users(std::initializer_list<Account> accounts)
{
    _ZVK_USER_CFG_S u{};
    for (const Account& a : accounts) {
        std::strncpy(u.user[a.id].name, a.name, sizeof u.user[a.id].name - 1);
        u.user[a.id].groupid = uint8_t(a.group);
        u.user[a.id].used = 1;
    }
    return u;
}

// The password as the camera expects it: RC4 under the built-in field key,
// in lowercase hexadecimal.
std::string Cipher(const char* password)
{
    std::string out(std::strlen(password) * 2, '\0');
    Encrypt::RC4Encode(password, &out[0], "kqtle");
    return out;
}

// The document the SDK sends for a recorded command.
std::string Document(const FormsSdk::Command& c)
{
    std::string in = c.input;
    return NETSDK::CDeviceManageObj::CommandDocument(c.command, &in[0], nullptr, 0, c.value);
}

struct AccountFixture : FormsFixture
{
    explicit AccountFixture(const _ZVK_USER_CFG_S& users, const char* login = "admin")
        : FormsFixture(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_USER>(IpOf(1), users); })
        , form(nullptr, &app)
    {
        app.SetAuth(QString::fromUtf8(login), "secret");
        show(form, 1);
    }
    // Clicks the Delete (column 2) or Modify (column 3) button of a row.
    void clickRow(int row, int column)
    {
        auto* table = Find<QTableView>(form, "tableView");
        auto* button =
            qobject_cast<QAbstractButton*>(table->indexWidget(form.Model()->index(row, column)));
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
        // A command reads the list again; the next row acts once it is in.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !form.Jobs().IsReadPending() && !form.Jobs().IsWritePending(); }, 20000));
    }
    void type(const char* name, const QString& text)
    {
        Find<QLineEdit>(form, name)->setText(text);
    }
    FormParamAccount form;
};

}  // namespace

TEST(AccountForm, RequestDocumentsAreExact)
{
    const std::string pw = Cipher("Abc123!@#");
    EXPECT_EQ(pw.size(), 18u);
    EXPECT_EQ(FormParamAccount::AddRequest(3, "guest1", "Abc123!@#", 1).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<user id='3' username='guest1' "
              "password='" + pw + "' groupid='1' used='1'/>\n</root>\n");
    EXPECT_EQ(FormParamAccount::EditRequest(QString::fromUtf8("a'b<c>&\"d"), "old12", "Abc123!@#", 0)
                  .toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<user "
              "username='a&apos;b&lt;c&gt;&amp;&quot;d' oldpwd='" + Cipher("old12") +
                  "' newpwd='" + pw + "' groupid='0' used='1'/>\n</root>\n");
    EXPECT_EQ(FormParamAccount::EditRequest(QString::fromUtf8("管理员"), "", "", 2).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<user username='"
              "\xe7\xae\xa1\xe7\x90\x86\xe5\x91\x98' oldpwd='' newpwd='' groupid='2' "
              "used='1'/>\n</root>\n");
    // The SDK's key setting reaches the form's requests.
    ASSERT_TRUE(NETSDK::ParamSettings::SetFieldKey("another"));
    std::string other(18, '\0');
    Encrypt::RC4Encode("Abc123!@#", &other[0], "another");
    EXPECT_NE(FormParamAccount::AddRequest(3, "g", "Abc123!@#", 1).toStdString().find(other),
              std::string::npos);
    NETSDK::ParamSettings::ResetFieldKey();
    // A 16-character password gives 32 hexadecimal digits.
    EXPECT_EQ(Cipher("Abcdefgh12345!@#").size(), 32u);
    EXPECT_NE(FormParamAccount::AddRequest(1, "g", "Abcdefgh12345!@#", 1).toStdString().find(
                  Cipher("Abcdefgh12345!@#")),
              std::string::npos);
}

// Rows without gaps; the account with id 0 has no delete button; modify of
// the third row picks the group of id 5; delete sends that row's name.
TEST(AccountForm, ListAndAwkwardNames)
{
    const char* awkward = "o'p<e>&\"r";
    AccountFixture f(Users({{0, "admin", 0}, {2, "\xe7\xae\xa1\xe7\x90\x86", 2}, {5, awkward, 1}}));
    ASSERT_EQ(f.form.Model()->rowCount(), 3);
    auto* table = Find<QTableView>(f.form, "tableView");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(table->indexWidget(f.form.Model()->index(0, 2))),
              nullptr);
    EXPECT_NE(qobject_cast<QAbstractButton*>(table->indexWidget(f.form.Model()->index(1, 2))),
              nullptr);

    f.clickRow(2, 3);   // modify the third row
    EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_account")->text(), QString::fromUtf8(awkward));
    EXPECT_EQ(Find<QComboBox>(f.form, "comboBox_authority")->currentText(), "Operator");
    EXPECT_TRUE(Find<QComboBox>(f.form, "comboBox_authority")->isEnabled());
    f.type("lineEdit_oldPassword", "old12");
    f.type("lineEdit_password", "Abc123!@#");
    f.type("lineEdit_confirm", "Abc123!@#");
    Click(f.form, "pushButton_mod");
    auto commands = f.sdk.commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, ZVK_CMD_USER_EDIT);
    EXPECT_EQ(Document(commands[0]),
              FormParamAccount::EditRequest(QString::fromUtf8(awkward), "old12", "Abc123!@#", 1)
                  .toStdString());
    EXPECT_NE(Document(commands[0]).find("username='o&apos;p&lt;e&gt;&amp;&quot;r'"),
              std::string::npos);
    EXPECT_EQ(f.sdk.reads().back().type, ZVK_CFG_USER);   // reloaded

    // Delete: the bare UTF-8 name to the SDK, which escapes it.
    f.sdk.clearLog();
    f.clickRow(2, 2);
    f.clickRow(1, 2);
    commands = f.sdk.commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].command, ZVK_CMD_USER_DEL);
    EXPECT_EQ(commands[0].input, awkward);
    EXPECT_EQ(Document(commands[0]),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<user "
              "username='o&apos;p&lt;e&gt;&amp;&quot;r' /></root>");
    EXPECT_EQ(commands[1].input, "\xe7\xae\xa1\xe7\x90\x86");
    // The rows leave with the reload only (the fake camera still has them).
    EXPECT_EQ(f.form.Model()->rowCount(), 3);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// Modify and delete need the login user's own account in the Administrator
// group; a login user without a row gets the same refusal.
TEST(AccountForm, RightsRule)
{
    struct Case
    {
        const char* login;
        bool allowed;
    };
    const Case cases[] = {{"admin", true}, {"oper", false}, {"media", false}, {"nobody", false},
                          {"Admin", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        AccountFixture f(Users({{0, "admin", 0}, {1, "oper", 1}, {3, "media", 2}}), c.login);
        f.clickRow(1, 2);
        f.clickRow(1, 3);
        if (c.allowed) {
            EXPECT_EQ(f.sdk.commands().size(), 1u);
            EXPECT_TRUE(f.boxes.boxes.empty());
            EXPECT_FALSE(Find<QWidget>(f.form, "widget_account")->isHidden());
        } else {
            EXPECT_TRUE(f.sdk.commands().empty());
            EXPECT_EQ(f.boxes.joined(),
                      "Error / Insufficient Permissions! | Error / Insufficient Permissions!");
            EXPECT_TRUE(Find<QWidget>(f.form, "widget_account")->isHidden());
        }
        // Adding stays open to everyone.
        Click(f.form, "pushButton_add");
        EXPECT_FALSE(Find<QWidget>(f.form, "widget_account")->isHidden());
    }
}

// New accounts: the lowest free id; none free or no good read: nothing sent.
TEST(AccountForm, AddPicksTheLowestFreeId)
{
    struct Case
    {
        _ZVK_USER_CFG_S users;
        bool failRead;
        int id;   // -1: nothing sent
        QString tip;
        QString box;
    };
    const Case cases[] = {
        {Users({{0, "admin", 0}, {1, "a", 1}, {2, "b", 1}}), false, 3, "", ""},
        {Users({{0, "admin", 0}, {2, "b", 1}}), false, 1, "", ""},
        {Users({{0, "admin", 0}, {1, "a", 1}, {2, "b", 1}, {3, "c", 1}, {4, "d", 1}, {5, "e", 1},
                {6, "f", 1}, {7, "g", 1}}),
         false, -1, "Configuration failure!", ""},
        {Users({{0, "admin", 0}}), true, -1, "", "Setup Parameters / Failed to get parameters!"},
    };
    for (const Case& c : cases) {
        AccountFixture f(c.users);
        if (c.failRead) {
            f.sdk.FailRead(IpOf(1), ZVK_CFG_USER, 0x81F04);
            Click(f.form, "pushButton_cancel");
        }
        f.boxes.clear();
        Click(f.form, "pushButton_add");
        f.type("lineEdit_account", "newuser");
        f.type("lineEdit_password", "Abc123!@#");
        f.type("lineEdit_confirm", "Abc123!@#");
        Find<QComboBox>(f.form, "comboBox_authority")->setCurrentIndex(2);
        Click(f.form, "pushButton_submit");
        const auto commands = f.sdk.commands();
        EXPECT_EQ(f.boxes.joined(), c.box);
        if (c.id < 0) {
            EXPECT_TRUE(commands.empty());
            EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(), c.tip);
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].command, ZVK_CMD_USER_ADD);
        EXPECT_EQ(Document(commands[0]),
                  FormParamAccount::AddRequest(c.id, "newuser", "Abc123!@#", 2).toStdString());
    }
}

// The password rules of add and modify, with what each failure clears.
TEST(AccountForm, PasswordRules)
{
    struct Case
    {
        bool modify;
        const char* old;
        QString password;
        QString confirm;
        QString tip;   // "" : sent
        bool passwordCleared;
    };
    const QString cjk = QString::fromUtf8("Abc123!@\xe6\xb5\x8b");
    const Case cases[] = {
        {false, "", "Abc123!@#", "Abc123!@#", "", false},
        {false, "", "Abcdefg1(", "Abcdefg1(", "", false},   // parentheses count
        {false, "", "Abcdefg1.", "Abcdefg1.", "", false},   // so does the full stop
        {false, "", "Abcdefgh1", "Abcdefgh1", "Password length is 9-16 characters and must include letters,numbers and special characters (~! @ # $ % ^ & *)", true},
        {false, "", "Abc12!@#", "Abc12!@#", "Password length is 9-16 characters and must include letters,numbers and special characters (~! @ # $ % ^ & *)", true},
        {false, "", "Abc123!@#", "Abc123!@$", "Password inconsistency!", false},
        {false, "", cjk, cjk, "Password special characters exist!", false},
        {true, "abcd", "Abc123!@#", "Abc123!@#", "OldPassword length less than 5 chartacters!", true},
        {true, "abcde", "Abc123!@#", "Abc123!@#", "", false},
        {true, "abcd\xe6\xb5\x8b", "Abc123!@#", "Abc123!@#", "OldPassword special characters exist!", true},
        {true, "abcde", cjk, cjk, "Password special characters exist!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " / " + c.old);
        AccountFixture f(Users({{0, "admin", 0}, {1, "oper", 1}}));
        if (c.modify) {
            f.clickRow(1, 3);
            f.type("lineEdit_oldPassword", QString::fromUtf8(c.old));
        } else {
            Click(f.form, "pushButton_add");
            f.type("lineEdit_account", "newuser");
        }
        f.type("lineEdit_password", c.password);
        f.type("lineEdit_confirm", c.confirm);
        Click(f.form, c.modify ? "pushButton_mod" : "pushButton_submit");
        EXPECT_EQ(f.sdk.commands().size(), c.tip.isEmpty() ? 1u : 0u);
        if (!c.tip.isEmpty()) {
            EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(), c.tip);
            EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_password")->text().isEmpty(),
                      c.passwordCleared);
        }
    }
    // A repeated name and an empty one.
    AccountFixture f(Users({{0, "admin", 0}, {1, "oper", 1}}));
    Click(f.form, "pushButton_add");
    f.type("lineEdit_password", "Abc123!@#");
    f.type("lineEdit_confirm", "Abc123!@#");
    Click(f.form, "pushButton_submit");
    EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(), "Username is empty!");
    f.type("lineEdit_account", "oper");
    Click(f.form, "pushButton_submit");
    EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(),
              "Username is repeated, please re-enter!");
    EXPECT_TRUE(f.sdk.commands().empty());
    EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_account")->maxLength(), 31);
}

// Rows read from one camera act on it alone: after another camera is
// selected (its read under way, or failed), Delete of a row still shown and
// Modify of the panel opened before send nothing to the new camera.
TEST(AccountForm, RowsOfThePreviousCameraReachNoOther)
{
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "the new camera's read failed" : "the new camera's read under way");
        const _ZVK_USER_CFG_S users = Users({{0, "admin", 0}, {1, "oper", 1}, {3, "media", 2}});
        FormsFixture f(2, [&users](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_USER>(IpOf(1), users);
            sdk.Put<ZVK_CFG_USER>(IpOf(2), users);
        });
        FormParamAccount form(nullptr, &f.app);
        f.show(form, 1);
        ASSERT_EQ(form.Model()->rowCount(), 3);
        auto* table = Find<QTableView>(form, "tableView");
        auto button = [&](int row, int column) {
            return qobject_cast<QAbstractButton*>(table->indexWidget(form.Model()->index(row, column)));
        };
        ASSERT_NE(button(1, 3), nullptr);
        button(1, 3)->click();   // the panel of "oper" on camera 1
        FormsFixture::settle();
        Find<QLineEdit>(form, "lineEdit_oldPassword")->setText("old12");
        Find<QLineEdit>(form, "lineEdit_password")->setText("Abc123!@#");
        Find<QLineEdit>(form, "lineEdit_confirm")->setText("Abc123!@#");
        // Camera 2 selected.
        if (failed)
            f.sdk.FailRead(IpOf(2), ZVK_CFG_USER, ZVK_RESULT(0x81F04));
        else
            f.sdk.readGate.Close();
        f.checkOnly(2);
        form.UpdateMac(MacOf(2));
        emit form.RequestParam();
        if (failed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Jobs().IsReadPending(); }, 20000));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() == 1; }, 20000));
        }
        FormsFixture::settle();
        f.sdk.clearLog();
        f.boxes.clear();
        if (form.Model()->rowCount() > 1 && button(1, 2)) {
            button(1, 2)->click();   // Delete of a row still shown
            FormsFixture::settle();
        }
        Find<QPushButton>(form, "pushButton_mod")->click();
        FormsFixture::settle();
        EXPECT_TRUE(f.sdk.commands().empty());
        f.sdk.readGate.Open();
        EXPECT_TRUE(WaitIdle(form));
        EXPECT_TRUE(f.sdk.commands().empty());
    }
}
