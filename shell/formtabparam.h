// FormTabParam (stand-in): the main window's "Configurations" tab until the
// parameter forms exist. It offers exactly the calls the main window makes
// and keeps the device tree those calls act on: one row per camera, the
// camera in focus selected and checked alone when the tab becomes current.
//
// Every call is also written to a call log (what, with which arguments, on
// which thread; the latest few thousand) for the shell's tests.
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class FennickApp;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

class FormTabParam : public QWidget
{
    Q_OBJECT

public:
    // The controller is theApp unless another is given.
    explicit FormTabParam(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormTabParam() override;

    void OnNetEvent(const QString& szMac, int nStates);
    void OnSearchResult(const QString& szMac);
    // Leaves the device tree unchanged (nothing emits the removal of one
    // camera).
    void OnRemoveDevice(const QString& szMac);
    void OnRemoveAllDevice();
    // Closes the live previews of the forms (none in the stand-in).
    void CloseAllVieo();
    // Selects the camera in focus in the device tree (else the first),
    // checks that camera alone and makes it the controller's focus.
    void SetTreeDefaultIndex();

    QTreeWidget* deviceTree() const { return m_tree; }
    QStringList callLog() const { return m_calls; }
    QList<QThread*> callThreads() const { return m_threads; }
    void clearCallLog();

private:
    void record(const QString& line);
    QTreeWidgetItem* rowOf(const QString& mac) const;

    static constexpr int kCallLogLimit = 4096;

    FennickApp* m_app;
    QTreeWidget* m_tree;
    // MAC -> its row.
    QHash<QString, QTreeWidgetItem*> m_rows;
    QStringList m_calls;
    QList<QThread*> m_threads;
};
