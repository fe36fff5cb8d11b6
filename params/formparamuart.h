// "RS485" (Time and Network group): the line of each RS485 serial port of
// the camera, configuration type 31: on or off, baud rate, data bits, stop
// bits, parity. One record per port: the channel list names the ports from
// "Channel 1", and port i is read and written at the camera's channel i - 1
// (its first port is channel 0).
#pragma once

#include "paramform.h"

class KeySelector;
class QCheckBox;
class QComboBox;
class TipLabel;

class FormParamUart : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamUart(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_UART> m_uart;
    KeySelector* m_channel;
    int m_ports = -1;
    QWidget* m_content;
    QWidget* m_channelRow;
    QCheckBox* m_enable;
    TipLabel* m_tip;
};
