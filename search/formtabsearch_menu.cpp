// The search tab's context menu: what it offers on a camera's row (the web
// page, the camera's texts copied).
#include "formtabsearch.h"
#include "ui_formtabsearch.h"

#include "searchseams.h"
#include "searchtablemodel.h"

#include "fennick/appconfig.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

// Keeps the index under the pointer in m_contextIndex, which the chosen action's handler reads
// back through contextCell. The index is stored before it is tested, so a click on empty space
// opens no menu but still replaces the previous index.
void FormTabSearch::contextMenu(const QPoint& pos)
{
    m_contextIndex = ui->treeView->indexAt(pos);
    if (!m_contextIndex.isValid() || m_contextIndex.row() < 0 || m_contextIndex.column() < 0)
        return;
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("menu_device"));
    menu->addAction(tr("Web"), this, &FormTabSearch::intoWeb);
    menu->addSeparator();
    menu->addAction(tr("Reboot"), this, &FormTabSearch::reboot);
    menu->addAction(tr("Reset"), this, &FormTabSearch::reset);
    menu->addSeparator();
    menu->addAction(tr("Information"), this, &FormTabSearch::information);
    // Customization is offered only while this flag is set; the other entries are there for every
    // valid row.
    if (AppConfig::Administrator)
        menu->addAction(tr("Customization"), this, &FormTabSearch::customerInformation);
    menu->addSeparator();
    QMenu* copy = menu->addMenu(tr("Copy"));
    copy->addAction(tr("Copy OriginMAC"), this, &FormTabSearch::copyOriginMac);
    copy->addAction(tr("Copy MAC"), this, &FormTabSearch::copyMac);
    copy->addAction(tr("Copy Serial"), this, &FormTabSearch::copySerial);
    copy->addAction(tr("Copy Version"), this, &FormTabSearch::copyVersion);
    copy->addAction(tr("Copy All"), this, &FormTabSearch::copyAllInfo);
    menu->addSeparator();
    // setWindowFlags hides a widget that is already visible, so the flags are completed before
    // exec shows the menu.
    menu->setWindowFlags(menu->windowFlags() | Qt::Popup | Qt::WindowStaysOnTopHint);
    menu->raise();
    // exec returns only once the menu has closed, and the chosen handler runs before that, while
    // m_contextIndex still names the clicked row. The global cursor position is used because pos
    // is in the view's own coordinates.
    menu->exec(QCursor::pos());
    // The menu has no parent to delete it, so each call disposes of its own menu here.
    menu->deleteLater();
}

// The text is read when an action asks for it, not when the menu opens. An invalid index gives an
// empty string.
QString FormTabSearch::contextCell(int column) const
{
    if (!m_contextIndex.isValid())
        return QString();
    return cellText(m_contextIndex.row(), column);
}

QString FormTabSearch::contextMac() const { return contextCell(ColMac); }

void FormTabSearch::intoWeb()
{
    // The address comes from an unauthenticated discovery reply: only a
    // plain IPv4 address and port make a URL.
    const QUrl url = WebPageUrl(contextCell(ColIp), contextCell(ColHttpPort));
    if (url.isValid() && !url.isEmpty())
        search::OpenUrl(url);
}

void FormTabSearch::copyText(const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); }

void FormTabSearch::copyOriginMac()
{
    const QString mac = contextMac();
    // The row's MAC is the key for the lookup; with no registered object for it, that same MAC is
    // copied instead.
    const QSharedPointer<DeviceObject> object = m_app->QueryObject(mac);
    copyText(object ? object->GetOriginMac() : mac);
}

void FormTabSearch::copyMac() { copyText(contextCell(ColMac)); }
void FormTabSearch::copySerial() { copyText(contextCell(ColSn)); }
void FormTabSearch::copyVersion() { copyText(contextCell(ColSoftwareVersion)); }

void FormTabSearch::copyAllInfo()
{
    // QT_TR_NOOP only marks the labels for the translation catalogue; tr in the loop below
    // translates them. The order here is the order in the copied text.
    const struct
    {
        int column;
        const char* label;
    } kFields[] = {
        {ColIp, QT_TR_NOOP("IP:")},
        {ColHttpPort, QT_TR_NOOP("HTTP Port:")},
        {ColModel, QT_TR_NOOP("Mode:")},
        {ColSoftwareVersion, QT_TR_NOOP("Software Version:")},
        {ColMac, QT_TR_NOOP("Mac:")},
        {ColSn, QT_TR_NOOP("SN:")},
        {ColDeviceName, QT_TR_NOOP("Device name:")},
        {ColRunningTime, QT_TR_NOOP("Running time:")},
        {ColMachineType, QT_TR_NOOP("Machine type:")},
        {ColPtzType, QT_TR_NOOP("PTZ type:")},
        {ColAfVersion, QT_TR_NOOP("AF version:")},
    };
    QString text;
    // Each field becomes label, cell and four spaces, the last one included. An empty cell still
    // leaves its label, so the layout of the text stays the same.
    for (const auto& field : kFields)
        text += tr(field.label) + contextCell(field.column) + QStringLiteral("    ");
    copyText(text);
}
