// "Account" (Account group): the camera's user accounts (type 54, up to
// eight, indexed by id) with add, modify and delete through the device
// commands 734, 735 and 733 on the checked cameras. Only a login user whose
// own account is in the Administrator group may modify or delete.
#pragma once

#include "paramform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TipLabel;

class FormParamAccount : public ParamForm
{
    Q_OBJECT
public:
    // Longest account name, in characters (the field keeps its terminator).
    static constexpr int kNameLength = int(sizeof(_ZVK_USER_INFO_S::name)) - 1;
    static constexpr int kPasswordLength = 16;

    // The request documents of commands 734 and 735: name escaped for XML
    // and sent as UTF-8, passwords as the SDK's password-field cipher.
    static QByteArray AddRequest(int id, const QString& name, const QString& password, int group);
    static QByteArray EditRequest(const QString& name, const QString& oldPassword,
                                  const QString& password, int group);

    explicit FormParamAccount(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamAccount() override;

    QStandardItemModel* Model() const { return m_model; }

protected:
    void Load() override;

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_submit_clicked();
    void on_pushButton_mod_clicked();
    void on_pushButton_cancel_clicked();
    void on_lineEdit_password_cursorPositionChanged(int, int);
    void slot_pushButton_edit_clicked();
    void slot_pushButton_delete_clicked();

private:
    void BuildUi();
    void UpdateAccountList();
    void CommandThenRead(ZVK_CMD_TYPE command, const QByteArray& request);
    bool MayChange();
    bool VerifyAddData();
    bool VerifyModData();
    // The new password and its confirmation, as both checks end; a CJK
    // password empties the fields only when clearOnCjk.
    bool VerifyNewPassword(bool clearOnCjk);
    void Refuse(const QString& text);
    int RowOf(QObject* button) const;

    ParamRecord<ZVK_CFG_USER> m_users;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_usernameRow = nullptr;
    QWidget* m_oldPasswordRow = nullptr;
    QWidget* m_passwordTipRow = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_passwordTip = nullptr;
    QComboBox* m_authority = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_mod = nullptr;
    TipLabel* m_tip = nullptr;
    // The camera the table's rows were read from, and the one of the row
    // the modify panel was opened from.
    QString m_rowsFrom;
    QString m_panelFrom;
};
