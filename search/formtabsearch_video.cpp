// The search tab's live view: the "Video" button's layout menu, the double
// click on a row, and the frameless host the view lives in. Only rows whose
// camera is logged in, whose IP cell is a strict dotted IPv4 address and
// whose RTSP port lies in 1-65535 reach the view: the view's stream address
// carries the login, so a row with any other address text (a forged
// discovery reply) never receives it.
#include "formtabsearch.h"
#include "ui_formtabsearch.h"

#include "core_base/iphelper.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "ui/framelesswindow.h"
#include "ui/quihelper.h"
#include "liveview/formparamvideoview.h"
#include "liveview/videobox.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

bool IsStrictIpv4(const QString& ip)
{
    // Four numbers of three digits and three dots make 4 * 3 + 3 = 15 characters, so longer text
    // is refused before it is parsed.
    unsigned int address = 0;
    const QByteArray text = ip.toLatin1();
    return ip.size() <= 15 && IPHelper::ParseIPv4(text.constData(), address);
}

}  // namespace

FormParamVideoView* FormTabSearch::videoView() const { return m_pVideoView.data(); }

// The five lists are parallel: entry i of each describes the same picture. All checks come before
// the first append, so a refused row returns false and leaves the lists as they were. A new list
// must be filled in both branches below, or the entries no longer line up.
bool FormTabSearch::appendLiveViewRow(int row, bool fromMenu, LiveViewLists& lists) const
{
    if (row < 0 || row >= m_model->recordCount())
        return false;
    const QSharedPointer<DeviceObject> object = m_app->QueryObject(cellText(row, ColMac));
    if (!object || !object->IsDeviceOpen())
        return false;
    const QString ip = cellText(row, ColIp);
    const int port = object->GetRtspPort();
    if (!IsStrictIpv4(ip) || port < 1 || port > 65535)
        return false;
    const _ZVK_SYS_INFO_S info = object->GetSysInfo();
    const int streams = info.streamnum;
    // A reported count of 0 is treated like a single channel. From the menu the reported count (0
    // or 1) is passed on, from a double click always 1.
    if (info.channelnum < 2) {
        lists.ips.append(ip);
        lists.ports.append(port);
        lists.streamNums.append(streams);
        lists.channelNums.append(fromMenu ? int(info.channelnum) : 1);
        lists.channels.append(1);
        return true;
    }
    // A camera with two or more channels shows its first two.
    for (int channel = 1; channel <= 2; ++channel) {
        // Two entries with the same address, port and stream count differ only in the channel: a
        // camera with 4 channels adds channels 1 and 2, each with a channel count of 1.
        lists.ips.append(ip);
        lists.ports.append(port);
        lists.streamNums.append(streams);
        lists.channelNums.append(1);
        lists.channels.append(channel);
    }
    return true;
}

// Entries follow the table's row order. Checked rows that appendLiveViewRow refuses are skipped
// without a message, so the lists can come back empty.
FormTabSearch::LiveViewLists FormTabSearch::checkedLiveViewLists() const
{
    LiveViewLists lists;
    for (int row = 0; row < m_model->recordCount(); ++row) {
        if (m_model->record(row).checked)
            appendLiveViewRow(row, true, lists);
    }
    return lists;
}

void FormTabSearch::on_pushButton_videoWin_clicked()
{
    QMenu menu(this);
    menu.addAction(tr("Close"), this, &FormTabSearch::slot_closeVideoView);
    struct Entry
    {
        const char* text;
        int id;
        const char* layout;
    };
    // "1" and "2x2" share the layout "1_4" and differ only in the number handed to show_video, 1
    // or 4.
    static const Entry kEntries[] = {
        {QT_TR_NOOP("1"), 1, "1_4"},    {QT_TR_NOOP("2x2"), 4, "1_4"},   {QT_TR_NOOP("3x3"), 9, "1_9"},
        {QT_TR_NOOP("4x4"), 16, "1_16"}, {QT_TR_NOOP("5x5"), 25, "1_25"},
    };
    for (const Entry& e : kEntries) {
        QAction* action = menu.addAction(tr(e.text), this, &FormTabSearch::slot_openVideoView);
        // The slot takes no arguments, so the action itself carries the choice: the count as a
        // property, the layout as its object name. slot_openVideoView reads both back.
        action->setProperty("id", e.id);
        action->setObjectName(QString::fromLatin1(e.layout));
    }
    menu.exec(QCursor::pos());
}

void FormTabSearch::slot_openVideoView()
{
    // sender() is null when the slot is called directly instead of through a signal; there is no
    // choice to read then.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    openVideoView(action->property("id").toInt(), action->objectName());
}

// Without a usable checked row the lists are empty, and a view that is not yet open is still
// created.
void FormTabSearch::openVideoView(int count, const QString& layout)
{
    const LiveViewLists lists = checkedLiveViewLists();
    // An open view keeps its cameras; only its layout changes.
    if (!m_pVideoViewHost || !m_pVideoView)
        createVideoView(lists);
    if (m_pVideoView) {
        m_pVideoView->GetVideoBox()->setVideoType(layout);
        m_pVideoView->GetVideoBox()->show_video(count, 0);
    }
}

// Hiding keeps the host and its view for later use, whereas slot_closeVideoView destroys the host,
// because it is created with WA_DeleteOnClose.
void FormTabSearch::hideVideoView()
{
    if (m_pVideoViewHost)
        m_pVideoViewHost->hide();
}

QStringList FormTabSearch::videoRecordings() const
{
    return m_pVideoView ? m_pVideoView->openRecordings() : QStringList();
}

void FormTabSearch::endVideoRecordings()
{
    if (m_pVideoView)
        m_pVideoView->stopRecordings();
}

void FormTabSearch::slot_closeVideoView()
{
    if (m_pVideoViewHost)
        m_pVideoViewHost->close();
}

void FormTabSearch::on_treeView_doubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Unlike the menu, a double click ignores the check boxes and hands its camera to a view that
    // is already open.
    LiveViewLists lists;
    if (!appendLiveViewRow(index.row(), false, lists))
        return;
    // A camera with two channels has two entries and is shown with a count of 4; a single entry
    // gets a count of 1.
    const int count = lists.ips.size() > 1 ? 4 : 1;
    if (m_pVideoViewHost && m_pVideoView)
        m_pVideoView->UpdateInfoEx(lists.ips, lists.ports, lists.streamNums, lists.channelNums, lists.channels);
    else
        createVideoView(lists);
    if (m_pVideoView && m_pVideoViewHost) {
        m_pVideoView->GetVideoBox()->setVideoType(QStringLiteral("1_4"));
        m_pVideoView->GetVideoBox()->show_video(count, 0);
    }
}

void FormTabSearch::createVideoView(const LiveViewLists& lists)
{
    auto* host = new FramelessWindow(this);
    m_pVideoViewHost = host;
    // Closing the window destroys the host. Clearing both pointers here makes the next request
    // build a new view instead of using the old one. With the tab as context, the connection ends
    // when the tab does.
    connect(host, &QObject::destroyed, this, [this] {
        m_pVideoViewHost = nullptr;
        m_pVideoView = nullptr;
    });
    host->setWindowFlags(host->windowFlags() | Qt::Dialog);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->setWindowTitle(tr("Video Window"));
    auto* view = new FormParamVideoView(this);
    m_pVideoView = view;
    host->setContent(view);
    QUIHelper::setFormInCenter(host);
    view->UpdateInfo(lists.ips, lists.ports, lists.streamNums, lists.channelNums, lists.channels);
    host->resize(704, 576);
    host->show();
    host->removeOptionBtn();
}
