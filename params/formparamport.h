// "Ports" (Time and Network group): the camera's own service ports (HTTP,
// listen, update, HTTPS) and its multicast TTL, configuration type 25,
// written to the camera in focus alone. A new HTTP port moves the camera:
// its object is made again for the new port when the camera answers
// (cameramove::Follow), whether or not the page is still shown; a page still
// shown reads again once the camera has logged in there.
#pragma once

#include "cameramove.h"
#include "paramform.h"
#include "serviceports.h"

class QLineEdit;
class QPushButton;
class TipLabel;

class FormParamPort : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPort(QWidget* parent = nullptr, FennickApp* controller = nullptr);

    void UpdateMac(const QString& mac) override;
    // The page is no longer shown: its buttons are the user's again, and the
    // camera's move goes on without it.
    void Leave() override;

    // How long the page waits for the camera at its new HTTP port (tests).
    void SetMoveTimeout(int ms) { m_moveTimeoutMs = ms; }
    // Whether the page waits for the camera to come back (tests).
    bool IsWaitingForCamera() const { return m_watch && m_watch->IsRunning(); }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    void Saved(ZVK_RESULT result, int oldHttp, int newHttp, bool httpsChanged,
               cameramove::MoveWatch* watch);
    void CameraBack();
    void CameraLost();
    // Stops following the camera's move (it goes on), buttons enabled.
    void LetGo();
    void SetButtons(bool on);
    QVector<int> OwnPorts() const;
    QVector<int> EditedPorts() const;
    bool RepeatsAnEdit() const;

    ParamRecord<ZVK_CFG_NET> m_net;
    // The record as last read: tells whether a save changes the HTTP or the
    // HTTPS port, and gives back an emptied field's value.
    _ZVK_NET_CFG_S m_read{};
    ServicePortCheck m_portCheck{serviceports::Rule::Ports};
    // The watch of the camera's move the page follows (cameramove::Follow
    // owns it).
    QPointer<cameramove::MoveWatch> m_watch;
    int m_moveTimeoutMs = cameramove::MoveWatch::kDefaultTimeoutMs;

    QLineEdit* m_http;
    QLineEdit* m_listen;
    QLineEdit* m_update;
    QLineEdit* m_https;
    QLineEdit* m_ttl;
    QPushButton* m_save;
    QPushButton* m_refresh;
    TipLabel* m_tip;
};
