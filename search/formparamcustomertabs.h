// The three tabs of the customization window: each shows one file that the
// camera keeps, read-only, fetched with the camera object's file download as
// a job on the camera's lane (each tab is a CameraForm), and only from
// cameras whose firmware is newer than the tab's gate version.
//
//   FormParamCustomerSysinfo    "/customer/fixed/sysinfo.ini"
//   FormParamCustomerOem        one file of "/customer/config/OEM/000/", chosen
//                               from the camera's list (names that could leave
//                               the folder or the request are not listed)
//   FormParamCustomerPtzPreset  "/customer/fixed/ptz_preset.xml"
//
// A load while the tab's read runs is dropped. A tab that goes (or whose
// window closes) while a read runs takes no answer; the read's work holds
// values only, never the tab.
#pragma once

#include "forms/cameraform.h"
#include "sdk/params/zvkparams.h"
#include "ui/formrows.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class FennickApp;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class TipLabel;

// What a tab's read brought.
struct CustomerFetch
{
    enum Outcome
    {
        Absent,         // camera not registered or not logged in: nothing shown
        NotSupported,   // the firmware is not newer than the tab's gate
        ReadFailed,     // the network record or the file list was not read
        Fetched,        // the download ran (result below)
    };
    Outcome outcome = Absent;
    int result = 0;            // the download's result
    uint32_t received = 0;
    QString text;              // the file as shown
    quint16 httpPort = 0;      // the network record's HTTP port
    QStringList names;         // the OEM file list
};

class FormParamCustomerTab : public CameraForm
{
    Q_OBJECT
public:
    ~FormParamCustomerTab() override;

    void UpdateInfo(const QString& mac) { UpdateMac(mac); }
    QTextEdit* TextEdit() const { return textEdit; }
    QLabel* TipLabel() const { return label_tipMessage; }
    // The tab's read runs (not CameraForm's own "filling the controls").
    bool IsLoading() const;

signals:
    void RequestParam();
    // A load or a file choice has been shown (for tests).
    void Shown();

public slots:
    void OnRequestParam();
    void on_pushButton_refresh_clicked();
    void Load() override = 0;
    void slot_failedTip();
    void slot_failedTipEx();
    void slot_defaultTip();

protected:
    FormParamCustomerTab(const char* objectName, QWidget* parent, FennickApp* app);
    // The tab's rows: the subclass makes its widgets here, then lays out
    // the row above the text area (rowName, its widgets) and the text area.
    FormRows& Rows() { return m_rows; }
    void LayOut(const char* rowName, std::initializer_list<QWidget*> top);
    // Runs a fetch on the read thread; done(fetch) follows on this thread.
    // False when a read already runs.
    bool Fetch(std::function<void(CustomerFetch&)> job,
               std::function<void(const CustomerFetch&)> done);
    // Shows a download's outcome: the text when bytes came, the red tip when
    // the result is not 0.
    void ShowDownload(const CustomerFetch& f);

    FennickApp* const m_app;
    QPushButton* pushButton_refresh;
    QLabel* label_tipMessage;
    QTextEdit* textEdit;

private:
    FormRows m_rows;
    ::TipLabel* m_tip = nullptr;
    FormJob m_job;   // the read under way
};

// The "Sysinfo" and "PtzPreset" tabs: one fixed file each.
class FormParamCustomerFixedFile : public FormParamCustomerTab
{
    Q_OBJECT
public:
    void Load() override;

protected:
    FormParamCustomerFixedFile(const char* objectName, const char* path, QWidget* parent,
                               FennickApp* app);

private:
    const char* const m_path;
};

class FormParamCustomerSysinfo : public FormParamCustomerFixedFile
{
    Q_OBJECT
public:
    explicit FormParamCustomerSysinfo(QWidget* parent = nullptr, FennickApp* app = nullptr);
    static bool IsSupportDownloadFile(const _ZVK_EVENT_DEVICE_INFO_EX& record);
};

class FormParamCustomerPtzPreset : public FormParamCustomerFixedFile
{
    Q_OBJECT
public:
    explicit FormParamCustomerPtzPreset(QWidget* parent = nullptr, FennickApp* app = nullptr);
    static bool IsSupportDownloadFile(const _ZVK_EVENT_DEVICE_INFO_EX& record);
};

class FormParamCustomerOem : public FormParamCustomerTab
{
    Q_OBJECT
public:
    explicit FormParamCustomerOem(QWidget* parent = nullptr, FennickApp* app = nullptr);
    static bool IsSupportOemFiles(const _ZVK_EVENT_DEVICE_INFO_EX& record);

    QComboBox* FileBox() const { return comboBox_files; }
    QLabel* TotalLabel() const { return label_total; }

public slots:
    void Load() override;
    void on_comboBox_files_currentIndexChanged(const QString& name);

private:
    void showList(const CustomerFetch& f);

    quint16 m_httpPort = 0;
    QComboBox* comboBox_files;
    QLabel* label_total;
};
