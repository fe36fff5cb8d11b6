// FormTabParam: the main window's "Configurations" tab.
//
// On the left a device tree lists every discovered camera by its address
// under one root item, its icon showing whether the camera is logged in,
// with a "Refresh" button below; on the right eleven tab groups host the
// parameter pages (params/parampages.h). A click on a camera makes it the
// camera in focus and the only checked camera, hands its key to every form,
// shows only the pages its capabilities allow (params/paramgates.h) and
// returns to the group and page last used with that camera, whose form then
// reads it.
//
// A page's form is built when the page is first shown (or asked for with
// form()), with the group's page stack as its parent, so the application's
// style sheet is applied to its widgets once. Until then an empty stand-in
// holds the page's tab; building swaps the form in at the same position
// under the same title, without a signal.
//
// Remembered positions live in the tab's own store, by the camera's MAC
// (params/formtabparampositions.h): every change of a tab made while the
// selected camera is listed in the tree is recorded there; entering a group
// restores that group's page. A form with inner tabs of its own (PTZ
// control) is handed the same store when it is built
// (ParamForm::SetPositions). Removing every camera (Refresh) forgets them.
//
// The page that was shown is told it was left (ParamForm::Leave: it closes
// its preview, stops its pollers and sounds) before another page reads:
// a change of page or group, a click on a camera, and the tab being hidden
// or closed (LeavePage).
//
// Everything runs on the GUI thread. The tree lock guards every walk or
// change of the tree's items; it is taken before the controller's registry
// lock, and it is never held while a tab changes (the recording handlers
// take it themselves).
#pragma once

#include "formtabparampositions.h"
#include "parampages.h"

#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceObject;
class FennickApp;
class ParamForm;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class FormTabParam : public QWidget
{
    Q_OBJECT

public:
    // Builds the form of one page row with the given parent; tests give
    // their own.
    using FormMaker = std::function<ParamForm*(const params::PageRow& row, QWidget* parent)>;

    // The controller is theApp unless another is given; the forms are
    // built by the rows' factories unless a maker is given.
    explicit FormTabParam(QWidget* parent = nullptr, FennickApp* controller = nullptr,
                          FormMaker maker = FormMaker());
    ~FormTabParam() override;

    // Calls of the main window.
    // Camera szMac logged in (1) or out (0): its tree icon follows.
    void OnNetEvent(const QString& szMac, int nStates);
    // A discovery reply of a registered camera: adds its tree item or
    // updates the address shown (not from the second network card's record
    // once both cards answered).
    void OnSearchResult(const QString& szMac);
    // Leaves the tree unchanged (nothing emits the removal of one camera).
    void OnRemoveDevice(const QString& szMac);
    // Every camera was removed: the tree keeps its root alone.
    void OnRemoveAllDevice();
    // The tab is hidden or closed: the page shown is left (its preview
    // closes, its pollers and sounds stop).
    void LeavePage();
    // The same, under the name the main window calls.
    void CloseAllVieo() { LeavePage(); }
    // The tab became current: selects the camera in focus (else the first
    // of the tree, without making it the focus), checks it, applies its
    // gates and returns to its remembered group and page.
    void SetTreeDefaultIndex();

    // The shared icons of a camera's tree item.
    static const QIcon& DeviceIcon(bool online);

    // Access for tests and the screenshot tour.
    QTreeWidget* DeviceTree() const { return m_tree; }
    QTreeWidgetItem* RootItem() const { return m_root; }
    QPushButton* RefreshButton() const { return m_refresh; }
    QTabWidget* GroupTabs() const { return m_groups; }
    QTabWidget* PageTabs(params::Group group) const { return m_pageTabs[int(group)]; }
    // The page's form, built now if it was not yet (it gets the current
    // camera's key, and does not read).
    ParamForm* form(params::Page page);
    // True when the page's form exists.
    bool IsBuilt(params::Page page) const { return m_forms[int(page)] != nullptr; }

    // The remembered positions of every camera.
    params::TabPositions& Positions() const { return *m_positions; }

    // The key of the camera last selected on this tab.
    QString CurrentMac() const { return m_mac; }
    // The tree item of a camera, null when it has none.
    QTreeWidgetItem* DeviceItem(const QString& mac) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_treeWidget_device_itemClicked(QTreeWidgetItem* item, int column);
    void on_pushButton_clean_clicked();
    void slot_cleanSearchObj();

private:
    void SetupUi();
    void InitTreeValue();
    void InitForm();
    // Hands the key to every form (none reads because of it).
    void UpdateMac(const QString& mac);
    // The 25 gates, in order, on camera mac.
    void ApplyGates(const QString& mac);
    // Returns to the remembered group of the selected camera (field 0).
    void RestoreGroup();

    // A group became current, or a page of a group.
    void on_tabWidget_param_currentChanged(int index);
    void OnPageChanged(params::Group group, int index);
    // Records a tab change in field `field` of the selected camera's
    // remembered positions.
    void RecordPosition(int field, int index);

    // The page shown in a group's tab widget at index, null for none.
    int PageAt(params::Group group, int index) const;
    // Must hold the tree lock.
    QTreeWidgetItem* ItemOf(const QString& mac) const;

    FennickApp* m_app;
    QTreeWidgetItem* m_root = nullptr;
    // The camera items under the root, by MAC (tree lock).
    QHash<QString, QTreeWidgetItem*> m_items;
    mutable QMutex m_treeLock;
    FormMaker m_maker;
    // The built forms (null until built) and what holds each page's tab:
    // the form once built, else its empty stand-in.
    ParamForm* m_forms[params::kPageCount] = {};
    QWidget* m_pageWidgets[params::kPageCount] = {};

    // The form of the page last shown (its answers are dropped when another
    // page shows).
    QPointer<ParamForm> m_currentForm;
    QString m_mac;
    // Shared with the forms (ParamForm::SetPositions), which are deleted
    // after this object's members.
    std::shared_ptr<params::TabPositions> m_positions = std::make_shared<params::TabPositions>();

    QTreeWidget* m_tree = nullptr;
    QPushButton* m_refresh = nullptr;
    QTabWidget* m_groups = nullptr;
    QTabWidget* m_pageTabs[params::kGroupCount] = {};
};
