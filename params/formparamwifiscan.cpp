/*
 * Runs a Wi-Fi scan as a job, shows the sorted result in a table and passes the ticked entry to a
 * callback. Load fetches the reply, Sorted trims and orders it, and ShowList fills the table and
 * keeps the same entries in m_shown. Table row and m_shown index must stay equal, because OK turns
 * the ticked row straight into an entry. m_shownFrom holds the camera the list came from and is
 * checked before the entry is handed over.
 */
#include "formparamwifiscan.h"

#include "clickablelineedit.h"
#include "paramformhelpers.h"

#include "fennick/cameratext.h"
#include "forms/listtable.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The order is shared by the table's headings, its widths and the cells array in ShowList; a new
// column has to be added in all of them. kIndex stays first, since the cell widgets are placed
// from kSsid on.
enum Column
{
    kIndex,
    kSsid,
    kChannel,
    kMac,
    kAuth,
    kCipher,
    kStrength,
    kColumns
};

// Takes the array by reference, so an array that is not six bytes long does not compile. The zero
// padding keeps each byte two digits wide: 10 gives 0A.
QString MacText(const uint8_t (&mac)[6])
{
    QString text;
    for (int i = 0; i < 6; ++i) {
        if (i)
            text += QLatin1Char(':');
        text += QStringLiteral("%1").arg(mac[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

// One scan: the camera is asked up to kTries times, the first good list (or
// the last try's, an empty one when it failed) is the answer.
struct ScanAnswer
{
    ZVK_RESULT result = ZVK_OK;
    // Copies of the answer share this one buffer. It is never null once the job has run, as each
    // try allocates it before asking.
    std::shared_ptr<_ZVK_WIFI_SCAN> scan;
};

}  // namespace

FormParamWifiScan::FormParamWifiScan(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamWifiScan"));
    FormRows rows(this, new QVBoxLayout(this), 0, FormRows::Ends::Spacers);
    m_table = rows.Table(TableSpec({tr("Index"), tr("SSID"), tr("Channel"), tr("MAC"),
                                    tr("Authentication Type"), tr("Encryption"), tr("Strength(dBm)")})
                             .Sized({70, 240, 70, 180, 180, 80, 80})
                             .Cells(),
                         &m_model, 1);
    QPushButton* refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
    QPushButton* ok = rows.MakeButton("pushButton_sava", tr("OK"));
    QLabel* tip = rows.MakeTip();
    tip->setMinimumWidth(200);
    tip->setAlignment(Qt::AlignCenter);
    rows.Line({refresh, ok, tip});
    m_tip = new TipLabel(tip, this);

    connect(m_model, &QStandardItemModel::itemChanged, this, &FormParamWifiScan::OnItemChanged);
    // Joins the two buttons to their slots by object name, so it must come after they are made,
    // and a button's name and its slot's name must change together. OnItemChanged does not follow
    // that pattern and is connected by hand above.
    QMetaObject::connectSlotsByName(this);
}

FormParamWifiScan::~FormParamWifiScan() = default;

std::vector<FormParamWifiScan::AccessPoint> FormParamWifiScan::Sorted(const _ZVK_WIFI_SCAN& scan)
{
    // The camera's count is capped before it is used as a length, so a count of 200 still copies
    // only 128 entries.
    const std::size_t n = std::min<std::size_t>(scan.count, ZVK_MAX_WIFI_SCAN);
    std::vector<AccessPoint> list(scan.aps, scan.aps + n);
    // Strict comparison with a stable sort: strengths 3, 5, 5 come out as the two 5s in reply
    // order, then 3.
    std::stable_sort(list.begin(), list.end(), [](const AccessPoint& a, const AccessPoint& b) {
        return a.strength > b.strength;
    });
    return list;
}

void FormParamWifiScan::Load()
{
    m_tip->Busy(tr("Scanning..."));
    Call<ScanAnswer>(
        [](DeviceObject& camera) {
            ScanAnswer answer;
            for (int attempt = 0; attempt < kTries; ++attempt) {
                // Each try gets a fresh zeroed buffer, so nothing a refused try may have written
                // mixes with the next one.
                answer.scan = std::make_shared<_ZVK_WIFI_SCAN>();
                std::memset(static_cast<void*>(answer.scan.get()), 0, sizeof(_ZVK_WIFI_SCAN));
                answer.result = camera.GetParam<ZVK_CFG_WIFI_SCAN>(*answer.scan);
                if (answer.result == ZVK_OK)
                    break;
            }
            return answer;
        },
        [this](const ScanAnswer& answer) {
            // After three refusals the list shows what the last read left:
            // nothing.
            if (answer.result != ZVK_OK)
                std::memset(static_cast<void*>(answer.scan.get()), 0, sizeof(_ZVK_WIFI_SCAN));
            // A zeroed reply has count 0, so a failed scan takes this same path and empties the
            // table and m_shown together.
            ShowList(Sorted(*answer.scan));
            m_shownFrom = Mac();
            return true;
        })
        .Done([this](Outcome) { m_tip->Clear(); });
}

void FormParamWifiScan::ShowList(std::vector<AccessPoint> list)
{
    m_model->removeRows(0, m_model->rowCount());
    // The list is moved away here, so the count below is read from m_shown.
    m_shown = std::move(list);
    const int count = int(m_shown.size());
    // The whole list in one step: the rows are inserted at once, then their
    // items and cells placed while the table paints nothing (a scan of 128
    // networks is laid out once, not row by row).
    const BulkFill fill(m_table);
    m_model->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const AccessPoint& ap = m_shown[std::size_t(row)];
        auto* index = new QStandardItem(QString::number(row + 1));
        // The item is completed before setItem puts it in the model, and it enters unticked, so
        // filling the table never sets off the unticking in OnItemChanged.
        index->setCheckable(true);
        index->setCheckState(Qt::Unchecked);
        index->setTextAlignment(Qt::AlignCenter);
        index->setEditable(false);
        m_model->setItem(row, kIndex, index);
        QString cipher;
        // 0 leaves the cell blank; 3 and whatever else is not listed show as CCMP.
        switch (ap.cipher) {
        case 0: break;
        case 1: cipher = QStringLiteral("WEP"); break;
        case 2: cipher = QStringLiteral("TKIP"); break;
        default: cipher = QStringLiteral("CCMP"); break;
        }
        const QString cells[kColumns] = {
            QString(),
            // The network's name in its neutral form (OK hands over the
            // entry itself).
            fennick::ShownCameraText(fieldtext::Get(ap.ssid)),
            QString::number(qint64(int32_t(ap.channel))),
            MacText(ap.mac),
            ap.wpatype ? QStringLiteral("WPA-PSK WPA2-PSK") : QString(),
            cipher,
            QString::number(ap.strength),
        };
        for (int c = kSsid; c < kColumns; ++c) {
            auto* cell = new ClickableLineEdit(cells[c], this);
            // Copyable, never changed: read-only also refuses a middle-click
            // paste and a drop.
            cell->setReadOnly(true);
            cell->setProperty("id", row);
            m_table->setIndexWidget(m_model->index(row, c), cell);
        }
    }
}

void FormParamWifiScan::OnItemChanged(QStandardItem* item)
{
    // Only a tick in the first column goes on from here; unticking a row by hand just leaves
    // nothing chosen.
    if (m_unticking || !item || item->column() != kIndex || !item->isCheckable()
        || item->checkState() != Qt::Checked)
        return;
    // One access point at a time: ticking a row unticks the others.
    m_unticking = true;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* other = m_model->item(row, kIndex);
        if (other && other != item && other->checkState() == Qt::Checked)
            other->setCheckState(Qt::Unchecked);
    }
    m_unticking = false;
}

void FormParamWifiScan::on_pushButton_refresh_clicked()
{
    if (IsBusy())
        return;   // one scan at a time
    // The old rows go before the answer arrives, so a network from the previous scan cannot be
    // ticked meanwhile.
    m_model->removeRows(0, m_model->rowCount());
    Load();
}

void FormParamWifiScan::on_pushButton_sava_clicked()
{
    // OnItemChanged leaves at most one row ticked, so the loop finds that one or none. With none,
    // as while a scan is running, the pop-up closes without calling m_chosen.
    int chosen = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row, kIndex);
        if (item && item->isCheckable() && item->checkState() == Qt::Checked)
            chosen = row;
    }
    if (chosen >= 0 && chosen < int(m_shown.size()) && m_chosen) {
        // If the check refuses the camera, the return skips CloseHost and the pop-up stays open.
        if (!Jobs().RowFromShownCameraOrSay(m_shownFrom))
            return;
        // The callback works on a copy, which stays valid even if m_shown is replaced during the
        // call.
        const AccessPoint ap = m_shown[std::size_t(chosen)];
        m_chosen(ap, m_shownFrom);
    }
    CloseHost();
}
