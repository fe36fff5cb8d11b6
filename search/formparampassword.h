// FormParamPassword: the search tab's batch password pop-up. It asks for the
// new password twice, checks it against the password policy and writes it
// (configuration type 54, the user-account record) to each listed camera over
// the camera's own connection, one after the other, on the GUI thread.
//
// Each camera is sent the password it logs in with as the old one. The
// camera answers a change with 0x81F98; only that counts as success, and the
// camera object then logs in again with the new password. A change whose
// answer did not come in time may have been taken: the camera's next login
// tries the new password when the old one is refused. A camera that has
// left the registry, is neither logged in nor in the weak-password state, or
// whose texts do not fit the record is skipped and marked in its Status cell
// (step 5); the run goes on. Cameras already changed are not written again
// by a second Confirm. When every listed camera has been changed the pop-up
// closes; otherwise it stays open with the failure tip.
//
// Texts are measured in UTF-8 bytes against the record's fields and refused,
// never cut. The password fields take more than 16 characters, so the policy
// (9 to 16 characters) refuses a longer entry instead of the field cutting it.
#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

class FennickApp;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TipLabel;

class FormParamPassword : public QWidget
{
    Q_OBJECT
public:
    // The camera's answer to a password change.
    static constexpr int kPasswordChanged = 0x81F98;
    // The Status mark of a camera that was skipped (step 5 with this code:
    // "not logged in").
    static constexpr int kSkipped = -1;
    // The width of the fields entered by the user (characters).
    static constexpr int kFieldMaxLength = 64;

    // parent: the host window; the controller is theApp unless another is
    // given.
    explicit FormParamPassword(QWidget* parent = nullptr, FennickApp* app = nullptr);

    void UpdateInfo(const QStringList& macs);
    QStringList Macs() const { return m_macs; }
    // Cameras whose password was changed by this pop-up.
    QSet<QString> Changed() const { return m_changed; }
    QLabel* TipLabel() const { return label_tipMessage; }

public slots:
    bool VerifyData();
    void slot_successTip();
    void slot_failedTip();
    void slot_defaultTip();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_lineEdit_password_cursorPositionChanged(int oldPos, int newPos);
    void on_pushButton_vewPassword_pressed();
    void on_pushButton_vewPassword_released();
    void on_pushButton_vewVerifyPassword_pressed();
    void on_pushButton_vewVerifyPassword_released();

private:
    void tip(const QString& text, bool red);
    void closeHost();
    // One camera: true when it answered the change.
    bool change(const QString& mac, const QString& password);

    FennickApp* const m_app;
    QWidget* const m_host;
    QStringList m_macs;
    QSet<QString> m_changed;
    ::TipLabel* m_tip = nullptr;

    QLabel* label_password;
    QLineEdit* lineEdit_password;
    QPushButton* pushButton_vewPassword;
    QWidget* widget_passwordTip;
    QLabel* label_passwordTip_h;
    QLabel* label_passwordTip;
    QLabel* label_verifyPassword;
    QLineEdit* lineEdit_verifyPassword;
    QPushButton* pushButton_vewVerifyPassword;
    QLabel* label_tipMessage;
    QPushButton* pushButton_confirm;
    QPushButton* pushButton_cancel;
};
