// "Date and Time" (Time and Network group): the camera's clock (type 2) in
// the upper group, set to the computer's time or to a typed one, and the
// camera's time zone, daylight-saving rule and NTP client (type 28) in the
// lower group (formparamdate_ntp.cpp). Two clocks run once a second.
#pragma once

#include "paramform.h"
#include "serviceports.h"

#include <QDateTime>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class TipLabel;

class FormParamDate : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamDate(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamDate() override;

    // The shown time text "yyyy-MM-dd HH:mm:ss" of a date and time.
    static QString ShownText(const QDateTime& time);
    // A typed time ("yyyy-MM-dd HH:mm:ss" or with "T"); invalid when it is
    // not one.
    static QDateTime ParseShown(const QString& text);
    // Whether the time record can hold the year (it keeps year - 1900 in 8
    // bits).
    static bool YearFits(int year) { return year >= 1900 && year <= 1900 + 255; }

public slots:
    int ShowDevTime();
    int ShowPcTime();
    int ShowManualTime();

protected:
    void Load() override;

private slots:
    void on_pushButton_pcTimeSave_clicked();
    void on_pushButton_manuallySave_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_refresh_clicked() { ScheduleRead(); }

private:
    void BuildUi();
    void BuildNtpUi(QWidget* content);
    void InitInputRange();
    void InitNtpCtrl();
    void UpdateDevTime();
    void BindNtp();
    // Sends the NTP record prepared at the click, then reads again.
    void SendNtp(const CameraFormWrite::PreparedSave& save);
    void SaveTime(const QString& text, TipLabel* tip);

    ParamRecord<ZVK_CFG_TIME> m_time;
    ParamRecord<ZVK_CFG_NTP> m_ntp;
    // The camera's service ports, read for the NTP port's check.
    ServicePortCheck m_portCheck{serviceports::Rule::Ntp};
    QTimer* m_clock = nullptr;

    QLineEdit* m_deviceTime = nullptr;
    QLineEdit* m_pcTime = nullptr;
    QLineEdit* m_manually = nullptr;
    TipLabel* m_tipPc = nullptr;
    TipLabel* m_tipManually = nullptr;

    QGroupBox* m_ntpGroup = nullptr;
    QComboBox* m_timezone = nullptr;
    QCheckBox* m_enableDst = nullptr;
    QWidget* m_dst = nullptr;
    QComboBox* m_begin[4] = {};   // month, week index, weekday, time of day
    QComboBox* m_end[4] = {};
    QComboBox* m_dstOffset = nullptr;
    QCheckBox* m_enableNtp = nullptr;
    QWidget* m_ntpWidget = nullptr;
    QLineEdit* m_ntpServer = nullptr;
    QComboBox* m_refreshCycle = nullptr;
    QLineEdit* m_port = nullptr;
    TipLabel* m_tip = nullptr;
};
