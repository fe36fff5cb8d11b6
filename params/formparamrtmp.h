// "RTMP" (Services Security group): the camera's RTMP push, configuration
// type 80: the push switch and the push address of one stream type of
// channel 0, edited as server, port, application name and stream id. A save
// replaces the chosen stream type's address and sends the others as read.
#pragma once

#include "paramform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TipLabel;

class FormParamRtmp : public ParamForm
{
    Q_OBJECT
public:
    // The parts shown for an address that has none.
    static constexpr const char* kDefaultServer = "rtmp.example.com";
    static constexpr int kDefaultPort = 1935;
    static constexpr const char* kDefaultApp = "live2";
    // The camera's RTMP request carries the push addresses of stream types
    // 1 and 2 of channel 0 only (the record holds 0 to 5): the page offers
    // exactly those, never one a save would not send.
    static constexpr int kMaxStreamType = 2;

    explicit FormParamRtmp(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamRtmp() override;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    void InitInputTips();
    // Why the parts cannot make the address a save sends (empty: they can),
    // in the order they are checked: each part's characters, the port, the
    // address's length.
    QString AddressRefusal() const;
    // Fills the stream types and the parts of the chosen one's address.
    void ShowAddress(const zvk::ConfigRecordT<ZVK_CFG_RTMP>& r);
    int StreamType() const;

    ParamRecord<ZVK_CFG_RTMP> m_rtmp;

    QCheckBox* m_enable = nullptr;
    QComboBox* m_streamType = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_app = nullptr;
    QLineEdit* m_streamId = nullptr;
    QLabel* m_inputTips[3] = {};
    TipLabel* m_tip = nullptr;
};
