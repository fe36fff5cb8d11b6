// FormTabSearch (stand-in): the main window's "Search" tab until the device
// table and its batch tools exist. It offers exactly the calls the main
// window makes and lists the registered cameras (MAC, address, login state)
// as the notifications arrive, with the user name and password that new
// cameras log in with and the search button.
//
// Every call is also written to a call log (what, with which arguments, on
// which thread), which the shell's tests and the screenshot tool read.
#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

class FennickApp;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

class FormTabSearch : public QWidget
{
    Q_OBJECT

public:
    // The controller is theApp unless another is given.
    explicit FormTabSearch(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormTabSearch() override;

    // The user name and password that newly found cameras log in with,
    // filled from the settings.
    QString getUsrStr() const;
    QString getPswStr() const;

    // Login state of one camera (1 online, 0 offline).
    void OnNetEvent(const QString& szMac, int nStates);
    // A discovery reply entered the registry for this MAC.
    void OnSearchResult(const QString& szMac);
    // Progress or result of one step on one camera.
    void OnFactoryResult(const QString& szMac, int nStep, int nStates, const QString& szHexParam);
    // Every camera is about to be removed.
    void OnRemoveAllDevice();
    // The camera in focus (else the first row) becomes the current row; no
    // check box and no camera's checked flag changes.
    void SetTreeDefaultIndex();
    // Shut-down: closes what the tab has open.
    void OnUninit();

    // ---- What the tab shows and was told (tests, screenshots)
    QTreeWidget* deviceTable() const { return m_table; }
    QPushButton* searchButton() const { return m_searchButton; }
    int rowCount() const;
    // Rows whose camera is logged in.
    int onlineCount() const;
    // One line per call: "<name> <arguments>".
    QStringList callLog() const { return m_calls; }
    // The thread of each call, in the order of the log.
    QList<QThread*> callThreads() const { return m_threads; }
    void clearCallLog();

public slots:
    void slot_showStartSearchButton();
    void slot_showStopSearchButton();

private slots:
    void onSearchClicked();

private:
    void record(const QString& line);
    QTreeWidgetItem* rowOf(const QString& mac) const;
    QTreeWidgetItem* addRow(const QString& mac);
    QString addressOf(const QString& mac) const;
    void showState(QTreeWidgetItem* row, int state);

    FennickApp* m_app;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPushButton* m_searchButton;
    QLabel* m_summary;
    QTreeWidget* m_table;
    bool m_searching = false;
    QStringList m_calls;
    QList<QThread*> m_threads;
};
