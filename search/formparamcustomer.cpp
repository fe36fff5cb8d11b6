#include "formparamcustomer.h"

#include "formparamcustomertabs.h"

#include "fennick/fennickapp.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QTimer>

FormParamCustomer::FormParamCustomer(QWidget* parent, FennickApp* app)
    : QWidget(parent), m_app(app ? app : &theApp)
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
    QMetaObject::connectSlotsByName(this);
}

void FormParamCustomer::InitForm()
{
    const QSignalBlocker block(tabWidget);
    m_sysinfo = new FormParamCustomerSysinfo(this, m_app);
    m_oem = new FormParamCustomerOem(this, m_app);
    m_ptzPreset = new FormParamCustomerPtzPreset(this, m_app);
    tabWidget->addTab(m_sysinfo, tr("Sysinfo"));
    tabWidget->addTab(m_oem, tr("OEM"));
    tabWidget->addTab(m_ptzPreset, tr("PtzPreset"));
}

void FormParamCustomer::UpdateInfo(const QString& mac)
{
    m_mac = mac;
    m_sysinfo->UpdateInfo(mac);
    m_oem->UpdateInfo(mac);
    m_ptzPreset->UpdateInfo(mac);
    QTimer::singleShot(10, this, &FormParamCustomer::Load);
}

void FormParamCustomer::Load()
{
    emit m_sysinfo->RequestParam();
}

void FormParamCustomer::on_tabWidget_currentChanged(int index)
{
    if (auto* tab = qobject_cast<FormParamCustomerTab*>(tabWidget->widget(index)))
        emit tab->RequestParam();
}
