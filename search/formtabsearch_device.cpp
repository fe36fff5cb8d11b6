// The search tab's "Add" button and the context menu's information and
// customization windows: the add pop-up hands the add record's text to the
// tab, whose add worker logs in with the typed login and registers the
// camera; its outcome goes back to the pop-up. Each window is one at a time
// (the tab's pointer clears itself when the window goes).
#include "formtabsearch.h"
#include "ui_formtabsearch.h"

#include "addthread.h"
#include "formparamadddevice.h"
#include "formparamcustomer.h"
#include "formparaminformation.h"

#include "fennick/fennickapp.h"
#include "ui/framelesswindow.h"

FormParamAddDevice* FormTabSearch::addDevicePopup() const
{
    return qobject_cast<FormParamAddDevice*>(m_pFormParamAddDevice.data());
}

FormParamInformation* FormTabSearch::informationWindow() const
{
    return qobject_cast<FormParamInformation*>(m_pFormParamInformation.data());
}

FormParamCustomer* FormTabSearch::customerWindow() const
{
    return qobject_cast<FormParamCustomer*>(m_pFormParamCustomer.data());
}

void FormTabSearch::on_pushButton_add_clicked()
{
    if (m_pFormParamAddDevice)
        return;
    auto* host = new FramelessWindow(this);
    auto* popup = new FormParamAddDevice(host);
    m_pFormParamAddDevice = popup;
    connect(popup, &FormParamAddDevice::AddDevice, this, &FormTabSearch::slot_addDevice);
    host->showModal(popup, tr("Add"), QSize(460, 260));
}

void FormTabSearch::slot_addDevice(QString szHexParam)
{
    _ZVK_ADDDEVICE_CFG_S record;
    if (!adddevice::ParseRecordText(szHexParam, record))
        return;
    if (!m_addThread) {
        m_addThread = std::make_unique<CAddThread>(m_app);
        connect(m_addThread.get(), &CAddThread::addFinished, this, &FormTabSearch::slot_addFinished);
    }
    // A request while a camera is being added is dropped.
    m_addThread->StartThread(&record);
}

void FormTabSearch::slot_addFinished(QString ip, int result, QString mac)
{
    Q_UNUSED(mac);
    if (FormParamAddDevice* popup = addDevicePopup())
        popup->ShowAddResult(ip, result);
}

void FormTabSearch::information()
{
    const QString mac = contextMac();
    if (m_pFormParamInformation)
        return;
    auto* form = new FormParamInformation(nullptr, m_app);
    m_pFormParamInformation = form;
    auto* host = new FramelessWindow(this);
    host->showModal(form, tr("Information"), QSize(1280, 720));
    form->UpdateInfo(mac);
}

void FormTabSearch::customerInformation()
{
    const QString mac = contextMac();
    if (m_pFormParamCustomer)
        return;
    auto* form = new FormParamCustomer(nullptr, m_app);
    m_pFormParamCustomer = form;
    auto* host = new FramelessWindow(this);
    host->showModal(form, tr("Customization"), QSize(1280, 720));
    form->UpdateInfo(mac);
}
