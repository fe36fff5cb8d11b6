// "WIFI Scan": the pop-up of the Wi-Fi station form that asks the camera for
// the access points it sees (configuration type 192), lists at most 128 of
// them strongest first, and hands the one the user ticks to the form on
// "OK". The scan is a job of the pop-up (three tries at most, one list):
// closing the pop-up drops its answer, and a closed pop-up is never touched.
#pragma once

#include "forms/camerapopup.h"

#include <functional>
#include <vector>

class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class TipLabel;

class FormParamWifiScan : public CameraPopup
{
    Q_OBJECT
public:
    using AccessPoint = _ZVK_WIFI_SCAN_AP_INFO_S;
    // The ticked access point and the camera that found it.
    using Chosen = std::function<void(const AccessPoint&, const QString& from)>;
    // Tries of one scan: a refused read is asked again at once, twice.
    static constexpr int kTries = 3;

    explicit FormParamWifiScan(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamWifiScan() override;

    // What "OK" does with the ticked access point (a copy, for the call).
    void SetChosen(Chosen chosen) { m_chosen = std::move(chosen); }

    // The list as shown, row by row (tests).
    const std::vector<AccessPoint>& Shown() const { return m_shown; }
    QTableView* Table() const { return m_table; }
    QStandardItemModel* Model() const { return m_model; }

    // The access points of a reply as the list shows them: the first 128 the
    // camera counted, strongest first, equal strengths in the camera's order.
    static std::vector<AccessPoint> Sorted(const _ZVK_WIFI_SCAN& scan);

protected:
    void Load() override;

private slots:
    void on_pushButton_refresh_clicked();
    void on_pushButton_sava_clicked();
    void OnItemChanged(QStandardItem* item);

private:
    void ShowList(std::vector<AccessPoint> list);

    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    TipLabel* m_tip = nullptr;
    std::vector<AccessPoint> m_shown;
    QString m_shownFrom;   // the camera that found them
    Chosen m_chosen;
    bool m_unticking = false;
};
