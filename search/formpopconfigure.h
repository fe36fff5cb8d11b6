// FormPopConfigure: the failed-device pop-up. After a batch write or batch
// command of the controller, one row per camera whose result was not 0: a
// running number, the camera's address and the text of its stored result
// code. Read-only; it keeps no reference to the cameras it is given.
#pragma once

#include "fennick/fennickapp.h"

#include <QWidget>

class QStandardItemModel;
class QTableView;

class FormPopConfigure : public QWidget
{
    Q_OBJECT

public:
    explicit FormPopConfigure(QWidget* parent = nullptr);

    // Appends one row per non-null camera, in the list's order; rows are
    // numbered on from those already shown.
    void UpdateInfo(const DeviceObjectList& devices);
    // Appends the row of one camera; nothing for null.
    void UpdateDeviceList(const DeviceObject* device);

    QStandardItemModel* Model() const { return m_model; }
    QTableView* TableView() const;

private:
    void InitCtrl();

    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
};
