/*
 * Lists the accounts of a camera and adds, edits or deletes them. Load reads the user record and
 * UpdateAccountList makes a row of each named slot; adding and editing share one panel. The camera
 * the rows came from (m_rowsFrom) and the one the panel was opened for (m_panelFrom) are checked
 * before an edit or a delete goes on, to keep a row from acting on another camera. Each change
 * goes out through CommandThenRead, and the read that follows rebuilds the table and closes the
 * panel.
 */
#include "formparamaccount.h"

#include "paramformhelpers.h"

#include "fennick/cameratext.h"
#include "fennick/sdkseam.h"
#include "sdk/params/zvkrequests.hpp"
#include "ui/iconhelper.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The groups (not translated: the camera's own names).
const char* const kGroups[] = {"Administrator", "Operator", "Media User"};
// The groupid 0, which is also the index of its name in kGroups; MayChange asks for it in the
// login user's own row.
constexpr int kAdministrator = 0;

// Roles of the model's items: the account's name and group, and its id.
constexpr int kIdRole = Qt::UserRole + 1;
// The edited user's name as read, on the account field (which shows its
// neutral form).
constexpr char kUserName[] = "userName";

// Looks only for U+4E00 to U+9FA5. Other letters outside ASCII pass here, and in a new password
// PasswordRuleHolds turns them down, as its set has ASCII characters only.
bool HasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FA5}]"));
    return text.contains(cjk);
}

// Each lookahead starts at the beginning and asks for one kind: a letter, a digit, a special
// character. The last part then limits the whole text to 9 to 16 characters of the listed set. So
// abcd1234# holds, abcd12345 fails for want of a special character, and abcd_123# fails because
// the underscore is not in the set.
bool PasswordRuleHolds(const QString& password)
{
    static const QRegularExpression rule(QStringLiteral(
        "^(?=.*[A-Za-z])(?=.*[0-9])(?=.*[((.~!@#$%^&*))])[a-zA-Z0-9(.~!@#$%^&*)]{9,16}$"));
    return rule.match(password).hasMatch();
}

QByteArray Enciphered(const QString& password)
{
    return QByteArray::fromStdString(fennick::EncodePassword(password.toUtf8().toStdString()));
}

}  // namespace

// Only builds the request; the caller sends it. The id is the slot the new user takes, so it has
// to be a free one, as on_pushButton_submit_clicked looks up.
QByteArray FormParamAccount::AddRequest(int id, const QString& name, const QString& password,
                                        int group)
{
    return QByteArray::fromStdString(
        zvk::UserAddRequest(id, name.toStdString(), Enciphered(password).toStdString(), group));
}

// No id is passed here: the user is given by name only, so name has to be the one the camera gave
// and not the neutral form shown in the field.
QByteArray FormParamAccount::EditRequest(const QString& name, const QString& oldPassword,
                                         const QString& password, int group)
{
    return QByteArray::fromStdString(zvk::UserEditRequest(name.toStdString(),
                                                          Enciphered(oldPassword).toStdString(),
                                                          Enciphered(password).toStdString(),
                                                          group));
}

FormParamAccount::FormParamAccount(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    // BuildUi has to come first: connectSlotsByName looks up the children by object name, such as
    // pushButton_add for on_pushButton_add_clicked. Changing an object name or a slot name alone
    // breaks that connection without a build error.
    BuildUi();
    QMetaObject::connectSlotsByName(this);
}

FormParamAccount::~FormParamAccount() = default;

void FormParamAccount::BuildUi()
{
    using namespace formlayout;
    setObjectName(QStringLiteral("FormParamAccount"));
    auto* column = new QVBoxLayout(this);

    auto* addRow = new QWidget(this);
    addRow->setObjectName(QStringLiteral("widget_add"));
    auto* add = new QPushButton(tr("Add"), addRow);
    add->setObjectName(QStringLiteral("pushButton_add"));
    AddRow(new QVBoxLayout(addRow), {add});
    column->addWidget(addRow);

    QVBoxLayout* panel = nullptr;
    m_panel = Group(this, QStringLiteral("widget_account"), &panel);
    auto edit = [](QWidget* parent, const char* name, bool password) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(180);
        if (password) {
            e->setMaxLength(kPasswordLength);
            e->setEchoMode(QLineEdit::Password);
        }
        return e;
    };
    QVBoxLayout* inner = nullptr;
    m_usernameRow = Group(m_panel, QStringLiteral("widget_username"), &inner);
    m_account = edit(m_usernameRow, "lineEdit_account", false);
    m_account->setMaxLength(kNameLength);
    // This limits typing only. A name set by setText is shown even with other characters, which
    // matters when an existing account is edited.
    m_account->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9]+$")), this));
    AddRow(inner, {RowLabel(m_usernameRow, QStringLiteral("label_account"), tr("Account:")),
                   m_account});
    panel->addWidget(m_usernameRow);

    m_oldPasswordRow = Group(m_panel, QStringLiteral("widget_oldPassword"), &inner);
    m_oldPassword = edit(m_oldPasswordRow, "lineEdit_oldPassword", true);
    AddRow(inner, {RowLabel(m_oldPasswordRow, QStringLiteral("label_oldPassword"),
                            tr("Old Password:")),
                   m_oldPassword});
    panel->addWidget(m_oldPasswordRow);

    m_password = edit(m_panel, "lineEdit_password", true);
    AddRow(panel, {RowLabel(m_panel, QStringLiteral("label_password"), tr("Password:")),
                   m_password});

    m_passwordTipRow = Group(m_panel, QStringLiteral("widget_passwordTip"), &inner);
    m_passwordTip = new QLabel(m_passwordTipRow);
    m_passwordTip->setObjectName(QStringLiteral("label_passwordTip"));
    m_passwordTip->setMinimumSize(180, 30);
    m_passwordTip->setWordWrap(true);
    AddRow(inner, {RowLabel(m_passwordTipRow, QStringLiteral("label_passwordTip_h")),
                   m_passwordTip});
    panel->addWidget(m_passwordTipRow);

    m_confirm = edit(m_panel, "lineEdit_confirm", true);
    AddRow(panel, {RowLabel(m_panel, QStringLiteral("label_confirm"), tr("Confirm:")),
                   m_confirm});

    m_authority = new QComboBox(m_panel);
    m_authority->setObjectName(QStringLiteral("comboBox_authority"));
    m_authority->setMinimumWidth(180);
    for (int g = 0; g < 3; ++g)
        m_authority->addItem(QString::fromLatin1(kGroups[g]), g);
    AddRow(panel, {RowLabel(m_panel, QStringLiteral("label_authority"), tr("Authority:")),
                   m_authority});

    m_submit = new QPushButton(tr("Add"), m_panel);
    m_submit->setObjectName(QStringLiteral("pushButton_submit"));
    m_mod = new QPushButton(tr("Modify"), m_panel);
    m_mod->setObjectName(QStringLiteral("pushButton_mod"));
    auto* cancel = new QPushButton(tr("Cancel"), m_panel);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    auto* tipLabel = new QLabel(m_panel);
    tipLabel->setObjectName(QStringLiteral("label_tipMessage"));
    tipLabel->setMinimumWidth(200);
    tipLabel->setWordWrap(true);
    AddRow(panel, {RowLabel(m_panel, QStringLiteral("label_2")), m_submit, m_mod, cancel,
                   tipLabel});
    column->addWidget(m_panel);
    AlignRowLabels(m_panel);
    m_tip = new TipLabel(tipLabel, this);
    m_passwordTipRow->hide();
    m_panel->hide();

    m_table = formlayout::Table(
        this, TableSpec({tr("Account"), tr("Authority Type"), tr("Delete"), tr("Modify")}).MinHeight(300),
        &m_model);
    column->addWidget(m_table);
}

void FormParamAccount::Load()
{
    Read(m_users).Then([this]() {
        const LoadingScope filling(this);
        UpdateAccountList();
        // The fresh list closes the panel and so drops what was typed; Cancel and the end of a
        // change both rely on this.
        m_panel->hide();
    });
}

void FormParamAccount::CommandThenRead(ZVK_CMD_TYPE command, const QByteArray& request)
{
    // The list shows what the camera did: it is read again after the
    // command, whatever its outcome (unless nothing was sent).
    Writes().Command(command, request).Done([this](Outcome outcome) {
        if (outcome != Outcome::Refused)
            ScheduleRead();
    });
}

void FormParamAccount::UpdateAccountList()
{
    m_model->removeRows(0, m_model->rowCount());
    // The rows name this camera's users: they act on it alone.
    m_rowsFrom = m_users.Tag().mac;
    IconHelper::setIconFontIndex(1);
    auto cell = [this](const QString& text, int row) {
        auto* e = new QLineEdit(text);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setProperty("id", row);
        return e;
    };
    for (int id = 0; id < ZVK_MAX_USER; ++id) {
        const _ZVK_USER_INFO_S& user = m_users->user[id];
        const QString name = fieldtext::Get(user.name);
        if (name.isEmpty())
            continue;
        // Row and slot differ once a slot is empty: with only slots 0 and 2 named, slot 2 becomes
        // row 1. The item keeps the slot under kIdRole, while the id property of the cells and
        // buttons is the row.
        const int row = m_model->rowCount();
        auto* nameItem = new QStandardItem(name);
        nameItem->setData(id, kIdRole);
        auto* groupItem = new QStandardItem;
        groupItem->setData(int(user.groupid), Qt::UserRole);
        m_model->appendRow({nameItem, groupItem, new QStandardItem, new QStandardItem});
        // The cell shows the name's neutral form; the item keeps it as read
        // (the edit and delete requests name the user by it).
        m_table->setIndexWidget(m_model->index(row, 0),
                                cell(fennick::ShownCameraText(name), row));
        // kGroups has three names. A number of 3 or more would read past them, so that row shows
        // no authority text.
        if (user.groupid < 3) {
            m_table->setIndexWidget(m_model->index(row, 1),
                                    cell(QString::fromLatin1(kGroups[user.groupid]), row));
        }
        // Slot 0 gets an empty cell in place of the button, so this account cannot be deleted from
        // the page.
        if (id == 0) {
            m_table->setIndexWidget(m_model->index(row, 2), cell(QString(), row));
        } else {
            auto* remove = new QPushButton;
            remove->setProperty("id", row);
            IconHelper::setIcon(remove, 0xf056, 14);
            connect(remove, &QPushButton::clicked, this,
                    &FormParamAccount::slot_pushButton_delete_clicked);
            m_table->setIndexWidget(m_model->index(row, 2), remove);
        }
        auto* modify = new QPushButton;
        modify->setProperty("id", row);
        IconHelper::setIcon(modify, 0xf044, 14);
        connect(modify, &QPushButton::clicked, this, &FormParamAccount::slot_pushButton_edit_clicked);
        m_table->setIndexWidget(m_model->index(row, 3), modify);
    }
}

// Gives -1 for no sender, for a button without the id property and for a row the table no longer
// has, so callers need only test for a negative row.
int FormParamAccount::RowOf(QObject* button) const
{
    bool ok = false;
    const int row = button ? button->property("id").toInt(&ok) : -1;
    return ok && row >= 0 && row < m_model->rowCount() ? row : -1;
}

bool FormParamAccount::MayChange()
{
    // The login user's own account decides; with no row of its name (or a
    // row without a known group) nothing may change.
    const QString user = App().GetUser();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row, 0)->text() != user)
            continue;
        const QVariant group = m_model->item(row, 1)->data(Qt::UserRole);
        if (group.isValid() && group.toInt() == kAdministrator)
            return true;
        break;
    }
    Inform(tr("Error"), tr("Insufficient Permissions!"));
    return false;
}

void FormParamAccount::on_pushButton_add_clicked()
{
    m_account->clear();
    // An invalid QVariant removes the property, so the name of an account edited before cannot
    // stay on the field.
    m_account->setProperty(kUserName, QVariant());
    m_password->clear();
    m_confirm->clear();
    m_authority->setCurrentIndex(0);
    m_authority->setEnabled(true);
    // Hidden only after the clear above: emptying the password can move its cursor, and
    // on_lineEdit_password_cursorPositionChanged would then show the hint again.
    m_passwordTipRow->hide();
    m_oldPasswordRow->hide();
    m_panel->show();
    m_usernameRow->show();
    m_account->setReadOnly(false);
    m_submit->show();
    m_mod->hide();
}

void FormParamAccount::slot_pushButton_edit_clicked()
{
    const int row = RowOf(sender());
    if (row < 0 || !Jobs().RowFromShownCameraOrSay(m_rowsFrom) || !MayChange())
        return;
    // Kept apart from m_rowsFrom, which changes with the next list; on_pushButton_mod_clicked
    // checks this one, so the edit goes to the camera the panel was opened for.
    m_panelFrom = m_rowsFrom;
    const QString name = m_model->item(row, 0)->text();
    m_account->setText(fennick::ShownCameraText(name));
    m_account->setProperty(kUserName, name);
    m_oldPassword->clear();
    m_password->clear();
    m_confirm->clear();
    SelectValue(m_authority, m_model->item(row, 1)->data(Qt::UserRole).toInt());
    // The first row's authority cannot be changed; the disabled box still shows its group, and the
    // edit request is built from the box as for the other rows.
    m_authority->setEnabled(row != 0);
    m_panel->show();
    m_usernameRow->show();
    m_oldPasswordRow->show();
    m_account->setReadOnly(true);
    m_submit->hide();
    m_mod->show();
}

void FormParamAccount::slot_pushButton_delete_clicked()
{
    const int row = RowOf(sender());
    if (row < 0 || !Jobs().RowFromShownCameraOrSay(m_rowsFrom) || !MayChange())
        return;
    const QString name = m_model->item(row, 0)->text();
    if (!Writes().CheckedOrSay())
        return;
    // The SDK escapes the name into the delete request; the row leaves the
    // table with the reload that follows the command.
    CommandThenRead(ZVK_CMD_USER_DEL, name.toUtf8());
}

void FormParamAccount::Refuse(const QString& text)
{
    m_tip->Show(text, false);
}

bool FormParamAccount::VerifyAddData()
{
    const QString name = m_account->text();
    if (name.isEmpty()) {
        Refuse(tr("Username is empty!"));
        return false;
    }
    // Unused slots cannot match, as an empty name was refused above. The comparison is
    // case-sensitive, so Guest and guest are two names.
    for (const _ZVK_USER_INFO_S& user : m_users->user) {
        if (fieldtext::Get(user.name) == name) {
            m_password->clear();
            m_confirm->clear();
            Refuse(tr("Username is repeated, please re-enter!"));
            return false;
        }
    }
    return VerifyNewPassword(false);
}

// The old password is checked less strictly than a new one: five characters without CJK are
// enough, so an account whose password does not meet PasswordRuleHolds can still be changed.
// Whether it is the right one is not known here.
bool FormParamAccount::VerifyModData()
{
    const QString old = m_oldPassword->text();
    if (old.size() < 5 || HasCjk(old)) {
        m_oldPassword->clear();
        m_password->clear();
        m_confirm->clear();
        Refuse(old.size() < 5 ? tr("OldPassword length less than 5 chartacters!")
                              : tr("OldPassword special characters exist!"));
        return false;
    }
    return VerifyNewPassword(true);
}

// clearOnCjk differs by caller: after CJK characters an edit empties both fields, while an add
// leaves the text to be corrected. Any other break of the rule empties both. A repeat that does
// not match clears only the confirm field.
bool FormParamAccount::VerifyNewPassword(bool clearOnCjk)
{
    const QString password = m_password->text();
    const bool cjk = HasCjk(password);
    if (cjk || !PasswordRuleHolds(password)) {
        if (!cjk || clearOnCjk) {
            m_password->clear();
            m_confirm->clear();
        }
        Refuse(cjk ? tr("Password special characters exist!")
                   : tr("Password length is 9-16 characters and must include letters,numbers and "
                        "special characters (~! @ # $ % ^ & *)"));
        return false;
    }
    if (password != m_confirm->text()) {
        m_confirm->clear();
        Refuse(tr("Password inconsistency!"));
        return false;
    }
    return true;
}

void FormParamAccount::on_pushButton_submit_clicked()
{
    if (!VerifyAddData())
        return;
    // The new id is the lowest free one of this camera's last good read; a
    // list not read from this camera, or a full one, sends nothing.
    if (!m_users.IsRead() || m_users.Tag().mac != Mac()) {
        Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
        return;
    }
    int id = -1;
    // The loop ends at the first free slot: with 0, 1 and 3 taken, id becomes 2. A full list
    // leaves it at -1.
    for (int i = 0; i < ZVK_MAX_USER && id < 0; ++i) {
        if (m_users->user[i].name[0] == '\0')
            id = i;
    }
    if (id < 0) {
        m_tip->Failure();
        return;
    }
    const QByteArray request =
        AddRequest(id, m_account->text(), m_password->text(), CurrentValue(m_authority));
    // If the command is refused no read follows, and the panel stays open with what was typed;
    // otherwise the next good read closes it.
    CommandThenRead(ZVK_CMD_USER_ADD, request);
}

void FormParamAccount::on_pushButton_mod_clicked()
{
    // The account edited is the one of the row opened, on its camera.
    if (!Jobs().RowFromShownCameraOrSay(m_panelFrom) || !VerifyModData())
        return;
    // The user as the camera named it (the read-only field shows its
    // neutral form).
    const QVariant user = m_account->property(kUserName);
    const QByteArray request = EditRequest(user.isValid() ? user.toString() : m_account->text(),
                                           m_oldPassword->text(),
                                           m_password->text(), CurrentValue(m_authority));
    CommandThenRead(ZVK_CMD_USER_EDIT, request);
}

void FormParamAccount::on_pushButton_cancel_clicked()
{
    ScheduleRead();
}

// Reacts to the cursor and not to focus, so the hint appears with the first character typed or
// when the cursor is moved in the text.
void FormParamAccount::on_lineEdit_password_cursorPositionChanged(int, int)
{
    m_passwordTip->setStyleSheet(QStringLiteral("#label_passwordTip{color:rgb(0,170,255);}"));
    m_passwordTip->setText(tr("Password length is 9-16 characters and must include "
                              "letters,numbers and special characters (~! @ # $ % ^ & *)"));
    m_passwordTipRow->show();
}
