/*
 * Builds the package path row and the upgrade button, and handles their two clicks. The browse
 * click runs the chosen path through CheckHead and puts it in the path box only when the head is
 * valid; otherwise a message gives the reason and the box keeps its old text. The upgrade click
 * takes its path from that box, the one thing the two clicks share.
 */
#include "formparamupgrade.h"

#include "paramformhelpers.h"

#include "fennick/fennickapp.h"
#include "ui/quimessagebox.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

FormParamUpgrade::Head FormParamUpgrade::CheckHead(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Head::NotOpened;
    const QByteArray head = file.read(kHeadBytes);
    // The read returns at most 48 bytes, so a 47-byte file stops here even if it starts with
    // "ABUF", while one of exactly 48 goes on to the test below. A failed read returns no bytes
    // and ends here too.
    if (head.size() < kHeadBytes)
        return Head::TooShort;
    return head.startsWith("ABUF") ? Head::Valid : Head::NotPackage;
}

FormParamUpgrade::FormParamUpgrade(QWidget* parent, FennickApp* controller)
    : CameraForm(parent, controller)
{
    using namespace formlayout;
    setObjectName(QStringLiteral("FormParamUpgrade"));
    auto* column = new QVBoxLayout(this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("lineEdit_update_file"));
    m_path->setMinimumWidth(300);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("toolButton_firmwareUpgrade"));
    browse->setText(tr("Browse..."));
    AddRow(column, {RowLabel(this, QStringLiteral("label_firmwarePath"), tr("Package Path:"), 180),
                    m_path, browse});
    auto* upgrade = new QPushButton(tr("Upgrade Firmware"), this);
    upgrade->setObjectName(QStringLiteral("pushButton_firmwareUpgrade"));
    auto* tipLabel = new QLabel(this);
    tipLabel->setObjectName(QStringLiteral("label_tipMessage"));
    tipLabel->setMinimumWidth(150);
    tipLabel->setWordWrap(true);
    AddRow(column, {RowLabel(this, QStringLiteral("label_2"), QString(), 180), upgrade, tipLabel});
    column->addStretch(1);
    m_tip = new TipLabel(tipLabel, this);
    // Qt pairs each on_<objectName>_clicked slot with a child by name, so this must follow the
    // creation and naming of both buttons. Renaming one without its slot still compiles, but the
    // click then does nothing.
    QMetaObject::connectSlotsByName(this);
}

FormParamUpgrade::~FormParamUpgrade() = default;

QString FormParamUpgrade::ChooseFile()
{
    return QFileDialog::getOpenFileName(this, tr("Vantrel"), App().GetPublicDocumentsPath(),
                                        tr("Update Files (*.dev);;All File (*.*)"));
}

void FormParamUpgrade::on_toolButton_firmwareUpgrade_clicked()
{
    const QString path = ChooseFile();
    QString problem;
    switch (CheckHead(path)) {
    // The one case that returns; the others break out to the shared message below.
    case Head::Valid: m_path->setText(path); return;
    case Head::NotOpened: problem = tr("File opening failed!"); break;
    case Head::TooShort: problem = tr("Failed to parse file!"); break;
    case Head::NotPackage: problem = tr("Not upgrade package file!"); break;
    }
    QUIMessageBox::showMessage(tr("Vantrel"), problem, QUIMessageBox::Information, this);
}

void FormParamUpgrade::on_pushButton_firmwareUpgrade_clicked()
{
    if (App().GetCheckedCount() <= 0) {
        QUIMessageBox::showMessage(tr("Setup Parameters"), tr("Please check the device!"),
                                   QUIMessageBox::Information, this);
        return;
    }
    if (m_path->text().isEmpty()) {
        QUIMessageBox::showMessage(tr("ERROR"), tr("Please select the upgrade package!"),
                                   QUIMessageBox::Error, this);
        return;
    }
    // The uploads start on a worker; each camera's progress reaches the
    // window through the controller's signals.
    FennickApp* app = &App();
    // The text is read here, on the window's thread, and captured by value, because widgets must
    // not be touched from a worker.
    const QString path = m_path->text();
    Job().Work<int>([app, path]() { return app->Upgrade(path); },
                    [this](const int& result) {
                        // Only 0 counts as success; every other code gives the same failure tip.
                        if (result == 0)
                            m_tip->Success();
                        else
                            m_tip->Failure();
                        return true;
                    });
}
