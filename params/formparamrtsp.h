// "RTSP" (Services Security group): the camera's RTSP service, configuration
// type 76: authentication, the RTSP and RTSPS ports, the control
// identifiers of the three tracks and the MTU. Below the fields, the six
// stream and snapshot addresses of the camera as plain, selectable text
// (never with a user name or password). Saved to the camera in focus alone,
// after a check of the RTSP port against the camera's other service ports.
#pragma once

#include "serviceforms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TipLabel;

class FormParamRtsp : public StreamServiceForm
{
    Q_OBJECT
public:
    // The tips before the first read, and the RTSPS port they show while
    // the camera's is 0.
    static constexpr const char* kDefaultAddress = "192.168.0.103";
    static constexpr int kDefaultRtsp = 554;
    static constexpr int kDefaultRtsps = 322;
    static constexpr int kDefaultHttp = 80;

    explicit FormParamRtsp(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamRtsp() override;

    // Rebuilds both tip labels from the camera's address and its RTSP,
    // RTSPS and HTTP ports. An address that is not dotted IPv4 shows no
    // addresses.
    void InitPathTips(const QString& address, int rtsp, int rtsps, int http);

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    void RefreshTips();
    QString CameraAddress() const;

    ParamRecord<ZVK_CFG_RTSP> m_rtsp;
    ParamRecord<ZVK_CFG_NET> m_net;
    // The RTSP port against the camera's other service ports, read fresh
    // by each save.
    ServicePortCheck m_portCheck{serviceports::Rule::Rtsp};

    QCheckBox* m_authorized = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_rtspsPort = nullptr;
    QLineEdit* m_flags[3] = {};
    QLineEdit* m_mtu = nullptr;
    QLabel* m_tipsLeft = nullptr;
    QLabel* m_tipsRight = nullptr;
    TipLabel* m_tip = nullptr;
};
