// "RS485" (Time and Network group): the line of each RS485 serial port of
// the camera, configuration type 31: on or off, baud rate, data bits, stop
// bits, parity. One record per port: the channel list names the ports from
// "Channel 1", and each port is read and written at the channel the camera
// gives it in its reply (some cameras number their ports from 0, others
// from 1).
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
    // Lists the ports at the channels found and reads the chosen one.
    void ShowPorts(const QVector<unsigned>& channels);

    ParamRecord<ZVK_CFG_UART> m_uart;
    KeySelector* m_channel;
    // The camera and port count the channel list was found for, and the
    // channels of its ports in order.
    QString m_portsMac;
    int m_ports = -1;
    QVector<unsigned> m_channels;
    QWidget* m_content;
    QWidget* m_channelRow;
    QCheckBox* m_enable;
    TipLabel* m_tip;
};
