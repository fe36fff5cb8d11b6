/*
 * Fetches files from a camera and shows them read-only, with the slow part away from the window's
 * thread. A load captures the MAC and other plain values, runs its work through Fetch, and gets a
 * CustomerFetch back whose outcome decides between text, tip and nothing. The fixed-file tabs need
 * one such round: version gate, network record for the HTTP port, download. The OEM tab needs two:
 * the first brings port and names, and each file choice then downloads with the port kept from it.
 * m_job marks the round under way, and Fetch refuses another until it is over.
 */
#include "formparamcustomertabs.h"

#include "camerafiles.h"
#include "inforules.h"

#include "fennick/cameratext.h"
#include "fennick/fennickapp.h"
#include "fennick/hcommon.h"
#include "ui/tiplabel.h"

#include <QComboBox>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

// Compared through HCommon::isVersionNewer with the camera's version as first argument and the
// gate as second. The Sysinfo gate also serves the PtzPreset tab.
const char* const kSysinfoGate = "V1.0.3.17-build:20241205154401";
const char* const kOemGate = "V1.0.3.22-build:20250308101721";

QString Version(const _ZVK_EVENT_DEVICE_INFO_EX& record)
{
    return inforules::FieldText(record.SoftwareVer);
}

// Downloads one file into a buffer of its own and keeps what is shown.
void Download(DeviceObject& camera, const QByteArray& path, quint16 port, CustomerFetch& f)
{
    // The buffer starts uninitialised, so nothing past the received count may be read from it.
    const QByteArray request = camerafiles::FileRequest(path);
    std::unique_ptr<char[]> buffer(new char[camerafiles::kDownloadRoom]);
    uint32_t received = 0;
    f.result = int(camera.DownloadFile(request.constData(), buffer.get(), camerafiles::kDownloadRoom,
                                       received, port));
    // A count larger than the buffer cannot describe its contents and is treated as no bytes,
    // which keeps ShownText inside the buffer. The result code is kept as it came.
    f.received = received > camerafiles::kDownloadRoom ? 0 : received;
    f.text = camerafiles::ShownText(buffer.get(), f.received);
    f.outcome = CustomerFetch::Fetched;
}

// The camera's own file name behind a shown list entry.
constexpr int kCameraNameRole = Qt::UserRole + 1;

}  // namespace

// ---------------------------------------------------------------------------
// The common tab

FormParamCustomerTab::FormParamCustomerTab(const char* objectName, QWidget* parent,
                                           FennickApp* app)
    : CameraForm(parent, app), m_app(app ? app : &theApp),
      m_rows(FormRows::Scrolling(this, 120, FormRows::Ends::Spacers))
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(QStringLiteral("Form"));
    m_rows.column()->setObjectName(QStringLiteral("gridLayout_2"));
    // The text area is made here but enters the layout in LayOut, so that each subclass can put
    // its own row above it.
    textEdit = new QTextEdit(m_rows.parent());
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    pushButton_refresh = m_rows.MakeButton("pushButton_refresh", tr("Refresh"));
    label_tipMessage = m_rows.MakeTip();
    m_tip = new ::TipLabel(label_tipMessage, this);

    // The window starts a load by emitting this signal on the tab; the slot then defers the
    // virtual Load, so the subclass's version runs.
    connect(this, &FormParamCustomerTab::RequestParam, this, &FormParamCustomerTab::OnRequestParam);
}

FormParamCustomerTab::~FormParamCustomerTab() = default;

// Called once from a subclass constructor, after its widgets exist. The order in top is the order
// in the row, and the text area follows below.
void FormParamCustomerTab::LayOut(const char* rowName, std::initializer_list<QWidget*> top)
{
    m_rows.Line(top)->setObjectName(QLatin1String(rowName));
    m_rows.column()->addWidget(textEdit);
}

bool FormParamCustomerTab::IsLoading() const
{
    // A read of an earlier camera, or of a closed window, is over even
    // before its answer has come.
    return !m_job.IsEnded() && m_job.Chain()->IsCurrent();
}

void FormParamCustomerTab::OnRequestParam()
{
    // Naming this as the timer's context cancels the call if the tab is destroyed within the 10
    // ms.
    QTimer::singleShot(10, this, &FormParamCustomerTab::Load);
}

void FormParamCustomerTab::on_pushButton_refresh_clicked()
{
    QTimer::singleShot(10, this, &FormParamCustomerTab::Load);
}

void FormParamCustomerTab::slot_failedTip()
{
    // False asks for the red tip.
    m_tip->Show(tr("Failed to get parameters!"), false);
}

void FormParamCustomerTab::slot_failedTipEx()
{
    m_tip->Show(tr("File does not exist."), false);
}

void FormParamCustomerTab::slot_defaultTip()
{
    m_tip->Clear();
}

// Runs job on the camera's lane, then done on the window's thread. True means the read was
// started, not that it succeeded; what it brought is told by the CustomerFetch. The job must
// capture values and never the tab, since it can still be running when the tab is gone.
bool FormParamCustomerTab::Fetch(std::function<void(CustomerFetch&)> job,
                                 std::function<void(const CustomerFetch&)> done)
{
    if (IsLoading())
        return false;
    // Shared by both callbacks, so the result lives as long as either needs it, whatever happens
    // to the tab. The job writes it and done reads it afterwards.
    auto result = std::make_shared<CustomerFetch>();
    // A local copy of the pointer, because naming m_app in the lambda would capture the tab.
    FennickApp* const app = m_app;
    m_job = Job();
    m_job
        .Work<bool>(
            [app, job, result]() {
                // The controller is busy while the tab reads (a language
                // change waits).
                app->BeginBusy();
                job(*result);
                app->EndBusy();
                return true;
            },
            [done, result](const bool&) {
                if (done)
                    done(*result);
                return true;
            })
        .Done([this](FormOutcome) {
            // Reset before Shown is emitted, so that a listener which starts the next load is not
            // refused by IsLoading.
            m_job = FormJob();
            emit Shown();
        });
    return true;
}

void FormParamCustomerTab::ShowDownload(const CustomerFetch& f)
{
    // The two tests are independent: a download that broke off after some bytes shows those bytes
    // and the tip together.
    if (f.received > 0)
        textEdit->setPlainText(f.text);
    if (f.result != 0)
        slot_failedTipEx();
}

// ---------------------------------------------------------------------------
// Sysinfo and PtzPreset

FormParamCustomerFixedFile::FormParamCustomerFixedFile(const char* objectName, const char* path,
                                                       QWidget* parent, FennickApp* app)
    : FormParamCustomerTab(objectName, parent, app), m_path(path)
{
    LayOut("horizontalLayout", {pushButton_refresh, label_tipMessage});
    // Done here once for both fixed-file tabs. A second call in a derived constructor would
    // connect Refresh twice, and each click would then ask for two loads.
    QMetaObject::connectSlotsByName(this);
}

void FormParamCustomerFixedFile::Load()
{
    // The old text goes first, so that an absent camera or a failed read does not leave the
    // previous camera's file on view.
    textEdit->clear();
    FennickApp* app = m_app;
    const QString mac = Mac();
    const QByteArray path(m_path);
    Fetch(
        [app, mac, path](CustomerFetch& f) {
            const QSharedPointer<DeviceObject> camera = app->QueryObject(mac);
            // Leaves the outcome at Absent, which shows nothing.
            if (!camera || !camera->IsDeviceOpen())
                return;
            _ZVK_EVENT_DEVICE_INFO_EX record = {};
            camera->GetSearchInfo(&record);
            // The gate comes before any request to the camera; the version is taken from the
            // camera's search record.
            if (!HCommon::isVersionNewer(Version(record), QLatin1String(kSysinfoGate))) {
                f.outcome = CustomerFetch::NotSupported;
                return;
            }
            _ZVK_NET_CFG_S net = {};
            // The download needs the camera's HTTP port, so without the network record there is no
            // point in trying it.
            if (camera->GetParam<ZVK_CFG_NET>(net) != ZVK_OK) {
                f.outcome = CustomerFetch::ReadFailed;
                return;
            }
            f.httpPort = net.http;
            Download(*camera, path, net.http, f);
        },
        [this](const CustomerFetch& f) {
            switch (f.outcome) {
            case CustomerFetch::Absent: break;
            case CustomerFetch::NotSupported:
                textEdit->setPlainText(tr("Not supported in current version!"));
                break;
            case CustomerFetch::ReadFailed: slot_failedTip(); break;
            case CustomerFetch::Fetched: ShowDownload(f); break;
            }
        });
}

FormParamCustomerSysinfo::FormParamCustomerSysinfo(QWidget* parent, FennickApp* app)
    : FormParamCustomerFixedFile("FormParamCustomerSysinfo", camerafiles::kSysinfoPath, parent, app)
{
}

// The same test that Load makes on the lane, for a caller that already holds a search record.
bool FormParamCustomerSysinfo::IsSupportDownloadFile(const _ZVK_EVENT_DEVICE_INFO_EX& record)
{
    return HCommon::isVersionNewer(Version(record), QLatin1String(kSysinfoGate));
}

FormParamCustomerPtzPreset::FormParamCustomerPtzPreset(QWidget* parent, FennickApp* app)
    : FormParamCustomerFixedFile("FormParamCustomerPtzPreset", camerafiles::kPtzPresetPath, parent,
                                 app)
{
}

bool FormParamCustomerPtzPreset::IsSupportDownloadFile(const _ZVK_EVENT_DEVICE_INFO_EX& record)
{
    return HCommon::isVersionNewer(Version(record), QLatin1String(kSysinfoGate));
}

// ---------------------------------------------------------------------------
// OEM

FormParamCustomerOem::FormParamCustomerOem(QWidget* parent, FennickApp* app)
    : FormParamCustomerTab("FormParamCustomerOem", parent, app)
{
    QLabel* files = Rows().MakeLabel("label_files", tr("File list:"));
    comboBox_files = new QComboBox(Rows().parent());
    comboBox_files->setObjectName(QStringLiteral("comboBox_files"));
    comboBox_files->setMinimumWidth(120);
    // In styles that show the list as a menu-like popup, Qt ignores setMaxVisibleItems; this
    // setting asks for a plain drop-down list, where the limit of 20 holds and the rest scrolls.
    comboBox_files->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    comboBox_files->setMaxVisibleItems(20);
    QLabel* totalTip = Rows().MakeLabel("label_totalTip", tr("Total:"));
    label_total = Rows().MakeLabel("label_total", QStringLiteral("0"));
    label_total->setMinimumWidth(30);
    pushButton_refresh->setMinimumWidth(80);
    LayOut("horizontalLayout_2",
           {files, comboBox_files, totalTip, label_total, pushButton_refresh, label_tipMessage});
    // Has to run in this constructor: in the base constructor the object still has the base's
    // meta-object, and the slot for comboBox_files would not be found.
    QMetaObject::connectSlotsByName(this);
}

bool FormParamCustomerOem::IsSupportOemFiles(const _ZVK_EVENT_DEVICE_INFO_EX& record)
{
    return HCommon::isVersionNewer(Version(record), QLatin1String(kOemGate));
}

void FormParamCustomerOem::Load()
{
    // Tested before anything is cleared, so a load that would be refused leaves text, total and
    // port as they are.
    if (IsLoading())
        return;
    textEdit->clear();
    label_total->setText(QStringLiteral("0"));
    m_httpPort = 0;
    FennickApp* app = m_app;
    const QString mac = Mac();
    Fetch(
        [app, mac](CustomerFetch& f) {
            const QSharedPointer<DeviceObject> camera = app->QueryObject(mac);
            if (!camera || !camera->IsDeviceOpen())
                return;
            _ZVK_EVENT_DEVICE_INFO_EX record = {};
            camera->GetSearchInfo(&record);
            if (!IsSupportOemFiles(record)) {
                f.outcome = CustomerFetch::NotSupported;
                return;
            }
            _ZVK_NET_CFG_S net = {};
            auto list = std::make_unique<_ZVK_OEMFILES_CFG_S>();
            std::memset(list.get(), 0, sizeof *list);
            // The list is not asked for when the network record already failed, as its names would
            // be of no use without the port.
            if (camera->GetParam<ZVK_CFG_NET>(net) != ZVK_OK
                || camera->GetParam<ZVK_CFG_OEM_FILES>(*list) != ZVK_OK) {
                f.outcome = CustomerFetch::ReadFailed;
                return;
            }
            f.httpPort = net.http;
            f.names = camerafiles::OemNames(*list);
            // In this round Fetched means that the port and the list arrived; no file has been
            // downloaded yet.
            f.outcome = CustomerFetch::Fetched;
        },
        [this](const CustomerFetch& f) { showList(f); });
}

void FormParamCustomerOem::showList(const CustomerFetch& f)
{
    {
        // Emptying the list requests nothing; a load that did not bring a
        // list leaves it empty.
        const QSignalBlocker block(comboBox_files);
        comboBox_files->clear();
    }
    switch (f.outcome) {
    case CustomerFetch::Absent: return;
    case CustomerFetch::NotSupported:
        textEdit->setPlainText(tr("Not supported in current version!"));
        return;
    case CustomerFetch::ReadFailed: slot_failedTip(); return;
    case CustomerFetch::Fetched: break;
    }
    // Kept for the file choices that follow, so they need no network record of their own.
    m_httpPort = f.httpPort;
    {
        const QSignalBlocker block(comboBox_files);
        // The list shows each name by the rule for camera text, its tooltip
        // (rich text) the same escaped as plain text; the camera's own name
        // is what a selection asks for.
        for (int n = 0; n < f.names.size(); ++n) {
            comboBox_files->insertItem(n, fennick::ShownCameraText(f.names[n]), n);
            comboBox_files->setItemData(n, fennick::ShownCameraTextRich(f.names[n]),
                                        Qt::ToolTipRole);
            comboBox_files->setItemData(n, f.names[n], kCameraNameRole);
        }
    }
    label_total->setText(QString::number(f.names.size()));
    if (comboBox_files->count() > 0) {
        // Inserting into an empty box has already made item 0 current while signals were blocked,
        // so this call changes nothing and emits nothing. The first file is therefore requested by
        // the timer below, which also lets this callback return before the next Fetch begins.
        comboBox_files->setCurrentIndex(0);
        // The first file is shown as the list's current item.
        QTimer::singleShot(0, this, [this] {
            // Asked again because the list can have been emptied between the timer's start and its
            // firing.
            if (comboBox_files->count() > 0)
                on_comboBox_files_currentIndexChanged(comboBox_files->currentText());
        });
    }
}

// Runs for a choice by the user and for the first file after a list load. The shown text is used
// to find the item, the name stored there makes the path, and the download then goes through Fetch
// like any load.
void FormParamCustomerOem::on_comboBox_files_currentIndexChanged(const QString& shown)
{
    if (shown.isEmpty())
        return;
    // The camera's own name behind the shown one.
    const int index = comboBox_files->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QVariant own = index >= 0 ? comboBox_files->itemData(index, kCameraNameRole) : QVariant();
    const QString name = own.isValid() ? own.toString() : shown;
    textEdit->clear();
    FennickApp* app = m_app;
    const QString mac = Mac();
    const quint16 port = m_httpPort;
    const QByteArray bytes = name.toUtf8();
    // Only names the list accepted are ever requested.
    if (!camerafiles::IsListableOemName(bytes))
        return;
    const QByteArray path = QByteArray(camerafiles::kOemFolder) + bytes;
    Fetch(
        [app, mac, path, port](CustomerFetch& f) {
            const QSharedPointer<DeviceObject> camera = app->QueryObject(mac);
            if (!camera || !camera->IsDeviceOpen())
                return;
            Download(*camera, path, port, f);
        },
        [this](const CustomerFetch& f) {
            if (f.outcome == CustomerFetch::Fetched)
                ShowDownload(f);
        });
}
