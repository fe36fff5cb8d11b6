// "RTP" (Services Security group): the camera's RTP sending, configuration
// type 78: on or off, the stream sent, the destination address and port;
// the MTU is shown, not edited. Saved to every checked camera after a check
// of the port against the camera's service ports.
#pragma once

#include "serviceforms.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TipLabel;

class FormParamRtp : public StreamServiceForm
{
    Q_OBJECT
public:
    explicit FormParamRtp(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamRtp() override;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_RTP> m_rtp;
    // The destination port against the camera's service ports, read fresh
    // by each save.
    ServicePortCheck m_portCheck{serviceports::Rule::Rtp};

    QComboBox* m_streamId = nullptr;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_mtu = nullptr;
    TipLabel* m_tip = nullptr;
};
