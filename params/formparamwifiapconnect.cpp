/*
 * Reads the camera's station record and rebuilds a two-column table from it, with a text cell
 * widget for each address shown. Load starts the read and chains ShowList to it, so the table's
 * content comes from m_stations alone.
 */
#include "formparamwifiapconnect.h"

#include "clickablelineedit.h"
#include "ipv4text.h"
#include "paramformhelpers.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

FormParamWifiApConnect::FormParamWifiApConnect(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamWifiApConnect"));
    FormRows rows(this, new QVBoxLayout(this), 0, FormRows::Ends::Spacers);
    m_table = rows.Table({{tr("IPv4 Address"), tr("MAC")}}, &m_model, 1);
    QPushButton* refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
    rows.Line({refresh});
    connect(refresh, &QPushButton::clicked, this, [this]() { ScheduleRead(); });
}

FormParamWifiApConnect::~FormParamWifiApConnect() = default;

void FormParamWifiApConnect::Load()
{
    Read(m_stations).Then([this]() { ShowList(); });
}

void FormParamWifiApConnect::ShowList()
{
    // Each fill starts from an empty table, so a station that has left does not linger.
    m_model->removeRows(0, m_model->rowCount());
    // Station i stays on row i; an entry without an address leaves its row
    // empty. The record holds at most 16 stations.
    const int n = int(std::min<uint32_t>(m_stations->count, ZVK_MAX_WIFI_STATION));
    for (int i = 0; i < n; ++i) {
        const _ZVK_WIFI_STATION_S& s = m_stations->stations[i];
        if (s.ipaddr == 0)
            continue;
        // The item carries no text: setItem makes the model grow to row i, which gives the cell
        // widgets below a valid index to sit on.
        m_model->setItem(i, 0, new QStandardItem());
        QString mac;
        // Each byte becomes two upper-case hex digits, with a colon before all but the first:
        // bytes 0, 26, 5 begin the text as 00:1A:05.
        for (int b = 0; b < 6; ++b)
            mac += (b ? QStringLiteral(":") : QString())
                   + QStringLiteral("%1").arg(s.mac[b], 2, 16, QLatin1Char('0')).toUpper();
        const QString cells[2] = {ipv4text::Show(s.ipaddr), mac};
        for (int c = 0; c < 2; ++c) {
            auto* cell = new ClickableLineEdit(cells[c], this);
            // Copyable, never changed: read-only also refuses a middle-click
            // paste and a drop.
            cell->setReadOnly(true);
            cell->setProperty("id", i);
            m_table->setIndexWidget(m_model->index(i, c), cell);
        }
    }
}
