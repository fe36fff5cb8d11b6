// The search tab's batch tools: broadcast reset, reboot and all-subnet ONVIF,
// firmware upgrade and talk, address assignment, passwords, and the single
// reboot and reset of the context menu.
#include "formtabsearch.h"
#include "ui_formtabsearch.h"

#include "batchjobs.h"

#include <QDragEnterEvent>
#include <QDropEvent>

void FormTabSearch::on_pushButton_batchReset_clicked() {}
void FormTabSearch::on_pushButton_batchReboot_clicked() {}
void FormTabSearch::on_pushButton_allSubnet_clicked() {}
void FormTabSearch::on_pushButton_firmwareUpgrade_clicked() {}
void FormTabSearch::on_toolButton_firmwareUpgrade_clicked() {}
void FormTabSearch::on_pushButton_ipConfig_clicked() {}
void FormTabSearch::on_pushButton_batchSetPassword_clicked() {}
void FormTabSearch::on_pushButton_talk_clicked() {}
void FormTabSearch::reboot() {}
void FormTabSearch::reset() {}

void FormTabSearch::dragEnterEvent(QDragEnterEvent* event) { QWidget::dragEnterEvent(event); }
void FormTabSearch::dropEvent(QDropEvent* event) { QWidget::dropEvent(event); }

void FormTabSearch::stopBatchJobs()
{
    for (QThread* job : std::initializer_list<QThread*>{m_resetThread.get(), m_rebootThread.get(),
                                                         m_openAllSubnetThread.get(),
                                                         m_closeAllSubnetThread.get(), m_upgradeThread.get()}) {
        if (job)
            job->wait();
    }
}
