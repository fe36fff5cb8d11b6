// FormParamPassword: the search tab's batch password pop-up. It asks for the
// new password twice, checks it against the password policy and writes it
// (configuration type 54, the user-account record) to each listed camera over
// the camera's own connection, one after the other, on its own worker
// (CPasswordThread, a batch job: each change runs on the camera's lane). The
// tips follow when the run has ended; a second Confirm while it runs is
// refused. Closing the pop-up while the run goes on (its window's close,
// Cancel) asks first; "Yes" stops the run between two cameras, and once the
// camera being written has answered a box names the cameras changed and
// not changed, then the pop-up closes (BatchPopupClose). Its destruction
// stops the run and waits for it. The program's close takes a run in as it
// takes the forms' saves
// (CBatchJob::closeTakesIn): it stops it between two cameras (a run of one
// camera is waited for), waits for the camera being written within the
// close's bound, and names the cameras not written and those that gave no
// answer.
//
// Each camera is sent the password it logs in with as the old one. The
// camera answers a change with 0x81F98; only that counts as success, and the
// camera object then logs in again with the new password. A change whose
// answer did not come in time may have been taken: the camera's next login
// tries the new password when the old one is refused. A camera that has
// left the registry, is neither logged in nor in the weak-password state, or
// whose texts do not fit the record is skipped and marked in its Status cell
// (FactoryStep::Configuration); the run goes on. Cameras already changed are
// not written again by a second Confirm. When every listed camera has been
// changed the pop-up closes; otherwise it stays open with the failure tip.
//
// Texts are measured in UTF-8 bytes against the record's fields and refused,
// never cut. The password fields take more than 16 characters, so the policy
// (9 to 16 characters) refuses a longer entry instead of the field cutting it.
#pragma once

#include "batchjobs.h"
#include "batchpopupclose.h"

#include <QSet>
#include <QStringList>
#include <QVector>
#include <QWidget>

class FennickApp;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TipLabel;

// The pop-up's worker: one password change per camera, in the list's order.
// Each camera's outcome goes out as its step report (FactoryStep::
// Configuration) as it comes; which cameras were changed is read on the GUI
// thread once the run ended. The program's close takes a run in
// (closeTakesIn): a camera whose change has not begun when the run is
// stopped is never sent it; the close's report names the cameras changed as
// written, those refused, skipped or not reached as not written, and those
// sent the change without an answer (its answer had not come, or never
// came: the camera may hold the new password) as no answer.
class CPasswordThread final : public CBatchJob
{
    Q_OBJECT
public:
    explicit CPasswordThread(FennickApp* app = nullptr) : CBatchJob(app) {}
    // Unless a run is going on: the new password, the user name written for
    // a camera that has none of its own, and the cameras, then the run.
    bool StartThread(const QString& password, const QString& user, const QStringList& macs);
    // The outcome of each camera of the last run, in the list's order: true
    // when it was changed (a camera a stopped run did not reach was not).
    QVector<bool> Outcomes() const;

protected:
    Turn turn() const override;
    QString busyName() const override;
    bool closeTakesIn() const override { return true; }

private:
    // What one camera's change came to.
    enum class Outcome
    {
        Changed,      // the camera answered the change
        NotChanged,   // refused, skipped, or never sent
        NoAnswer,     // sent (now or by an earlier run), and no answer came
    };
    static Outcome Change(FennickApp* app, const QString& password, const QString& user,
                          const QString& mac);

    QString m_password;
    QString m_user;
};

class FormParamPassword : public QWidget
{
    Q_OBJECT
public:
    // The camera's answer to a password change.
    static constexpr int kPasswordChanged = 0x81F98;
    // The Status mark of a camera that was skipped (FactoryStep::
    // Configuration with this code: "not logged in").
    static constexpr int kSkipped = -1;
    // The width of the fields entered by the user (characters).
    static constexpr int kFieldMaxLength = 64;

    // parent: the host window; the controller is theApp unless another is
    // given.
    explicit FormParamPassword(QWidget* parent = nullptr, FennickApp* app = nullptr);
    // Stops the worker between two cameras and waits for it.
    ~FormParamPassword() override;

    void UpdateInfo(const QStringList& macs);
    QStringList Macs() const { return m_macs; }
    // Cameras whose password was changed by this pop-up.
    QSet<QString> Changed() const { return m_changed; }
    QLabel* TipLabel() const { return label_tipMessage; }
    // Whether a Confirm's changes are under way (their tips not shown yet).
    bool IsRunning() const { return m_running; }
    CPasswordThread* Worker() { return &m_worker; }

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tip(const QString& text, bool red);
    void closeHost();
    // The worker has ended: the tips of its cameras, then the pop-up closes
    // when every camera has been changed.
    void runEnded();

    FennickApp* const m_app;
    QWidget* const m_host;
    QStringList m_macs;
    QSet<QString> m_changed;
    // The cameras of the run under way, in its order.
    QStringList m_runMacs;
    bool m_running = false;
    CPasswordThread m_worker;
    BatchPopupClose m_closing{this, &m_worker};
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
