// "WIFI Connections": the pop-up of the Wi-Fi access point form that lists
// the stations connected to the camera's own access point (configuration
// type 191, read only), one row per station with its IPv4 and hardware
// address. It reads when opened and on "Refresh".
#pragma once

#include "forms/camerapopup.h"

class QStandardItemModel;
class QTableView;

class FormParamWifiApConnect : public CameraPopup
{
    Q_OBJECT
public:
    explicit FormParamWifiApConnect(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamWifiApConnect() override;

    QTableView* Table() const { return m_table; }
    QStandardItemModel* Model() const { return m_model; }

protected:
    void Load() override;

private:
    void ShowList();

    ParamRecord<ZVK_CFG_WIFI_AP_CONNECT> m_stations;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
};
