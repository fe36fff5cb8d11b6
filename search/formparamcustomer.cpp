/*
 * Holds three tabs for one camera and decides when each of them loads. UpdateInfo gives the
 * camera's MAC to the tabs first and then lets the base class schedule Load, which asks the first
 * tab alone; the others wait until they are selected. The window asks by emitting a tab's
 * RequestParam, and the tab does the reading itself.
 */
#include "formparamcustomer.h"

#include "formparamcustomertabs.h"

#include "fennick/fennickapp.h"

#include <QGridLayout>
#include <QTabWidget>

FormParamCustomer::FormParamCustomer(QWidget* parent, FennickApp* app)
    : CameraPopup(parent, app), m_app(app ? app : &theApp)
{
    setObjectName(QStringLiteral("FormParamCustomer"));
    setWindowTitle(QStringLiteral("Form"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(tabWidget, 0, 0);
    InitForm();
    // A closed window's tabs take no answer any more.
    connect(this, &CameraPopup::Closed, this, [this] {
        for (CameraForm* tab : {static_cast<CameraForm*>(m_sysinfo), static_cast<CameraForm*>(m_oem),
                                static_cast<CameraForm*>(m_ptzPreset)})
            tab->Leave();
    });
    QMetaObject::connectSlotsByName(this);
}

void FormParamCustomer::InitForm()
{
    // Adding the first tab makes it current, which would emit currentChanged; the block keeps
    // building from counting as a choice of tab.
    const QSignalBlocker block(tabWidget);
    m_sysinfo = new FormParamCustomerSysinfo(this, m_app);
    m_oem = new FormParamCustomerOem(this, m_app);
    m_ptzPreset = new FormParamCustomerPtzPreset(this, m_app);
    tabWidget->addTab(m_sysinfo, tr("Sysinfo"));
    tabWidget->addTab(m_oem, tr("OEM"));
    tabWidget->addTab(m_ptzPreset, tr("PtzPreset"));
}

void FormParamCustomer::UpdateInfo(const QString& mac, int channel)
{
    m_sysinfo->UpdateInfo(mac);
    m_oem->UpdateInfo(mac);
    m_ptzPreset->UpdateInfo(mac);
    // Names the camera and runs Load() 10 ms later.
    CameraPopup::UpdateInfo(mac, channel);
}

void FormParamCustomer::Load()
{
    emit m_sysinfo->RequestParam();
}

void FormParamCustomer::on_tabWidget_currentChanged(int index)
{
    // With no current tab the index is -1, widget() returns null and nothing is requested.
    if (auto* tab = qobject_cast<FormParamCustomerTab*>(tabWidget->widget(index)))
        emit tab->RequestParam();
}
