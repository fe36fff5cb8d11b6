#include "formparammobileview.h"

#include "paramformhelpers.h"

#include "fennick/cameratext.h"
#include "forms/camerapoller.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <qrencode.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace {

// libqrencode, loaded when the first code is drawn (the program does not
// link it, so that its start-up does not load it): its two functions
// through a checked dlopen. Where the library cannot be loaded, both are
// null and the reason is logged once; no code is drawn and the form says
// so.
struct QrEncodeLibrary
{
    decltype(&::QRcode_encodeString) encodeString = nullptr;
    decltype(&::QRcode_free) free = nullptr;
};

const QrEncodeLibrary& QrEncode()
{
    static const QrEncodeLibrary library = [] {
        QrEncodeLibrary l;
        void* handle = dlopen(VANTREL_QRENCODE_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            l.encodeString = reinterpret_cast<decltype(&::QRcode_encodeString)>(dlsym(handle, "QRcode_encodeString"));
            l.free = reinterpret_cast<decltype(&::QRcode_free)>(dlsym(handle, "QRcode_free"));
        }
        if (!l.encodeString || !l.free) {
            const char* why = dlerror();
            qWarning("%s could not be loaded (no QR codes): %s", VANTREL_QRENCODE_SONAME,
                     why ? why : "a function is missing");
            l = QrEncodeLibrary();
        }
        return l;
    }();
    return library;
}

using R = zvk::ConfigRecordT<ZVK_CFG_MOBILE>;

// The picture's side in pixels.
constexpr int kCodeSide = 200;
// The smallest symbol version.
constexpr int kMinVersion = 2;

}  // namespace

FormParamMobileView::FormParamMobileView(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamMobileView"));
    FormRows rows = FormRows::Scrolling(this);
    m_open = rows.Check("label", QString(), "checkBox_open", tr("Enable Mobile Monitoring"));
    m_tip = AddSaveRow(rows, true, {}, "label_2").tip;

    FormRows area = rows.Group("widget_qrcode", &m_qrArea);
    m_uid = area.Edit("label_uid", tr("UID:"), "lineEdit_uid", 200);
    m_uid->setReadOnly(true);
    m_qrcode = area.MakeLabel("label_qrcode");
    m_qrcode->setFixedSize(kCodeSide, kCodeSide);
    m_qrcode->setAlignment(Qt::AlignCenter);
    area.Row("label_qrcodeRow", QString(), {m_qrcode});
    QLabel* hint = area.MakeLabel("label_4", tr("Scan The QR Code To Add Device"));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hint->setStyleSheet(QStringLiteral("color:rgb(0,170,255)"));
    area.Row("label_hintRow", QString(), {hint});
    m_qrArea->hide();
    rows.Stretch();

    m_poller = new CameraPoller(this);
    connect(this, &ParamForm::StopPoller, this, &FormParamMobileView::OnStopUpdateCuidInfo);

    Bind(m_mobile).Check(m_open, &R::on);
    QMetaObject::connectSlotsByName(this);
}

FormParamMobileView::~FormParamMobileView()
{
    m_poller->Stop();
}

void FormParamMobileView::UpdateMac(const QString& mac)
{
    // The code of another camera must never stay on screen.
    m_poller->Stop();
    ClearCode();
    ParamForm::UpdateMac(mac);
}

void FormParamMobileView::ClearCode()
{
    m_cuid.clear();
    m_uid->clear();
    m_qrcode->clear();
    m_qrArea->hide();
}

void FormParamMobileView::Load()
{
    m_poller->Stop();
    Read(m_mobile).Then([this]() {
        if (m_mobile->on == 1) {
            StartPolling();
        } else {
            m_qrArea->hide();
        }
    });
}

void FormParamMobileView::StartPolling()
{
    // The cloud id at once, then every second until one arrives.
    m_poller->Poll<ZVK_CFG_MOBILE_CUID>(kPollMs, [this](bool ok, const auto& id) {
        const QString cuid = fieldtext::Get(id.cuid);
        if (!ok || cuid.isEmpty())
            return true;   // ask again
        OnUpdateCuidInfo(cuid);
        return false;
    });
}

void FormParamMobileView::OnStopUpdateCuidInfo()
{
    m_poller->Stop();
}

void FormParamMobileView::OnUpdateCuidInfo(const QString& cuid)
{
    // The service is read again: the id is shown only while it is on, with
    // the service record's id text.
    Job().ReadQuiet(m_recheck).Then([this, cuid]() {
        if (!m_recheck.IsRead() || m_recheck->on == 0)
            return;
        m_cuid = cuid;
        m_uid->setText(fennick::ShownCameraText(m_recheck->cuid));
        m_uid->setCursorPosition(0);
        GenerateQRcode(CuidContent(cuid));
        m_qrArea->show();
    });
}

QByteArray FormParamMobileView::CuidContent(const QString& cuid)
{
    QByteArray bytes = QByteArray::fromBase64(cuid.toUtf8());
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

QImage FormParamMobileView::QrImage(const QByteArray& text, const QSize& size)
{
    if (text.isEmpty() || size.isEmpty())
        return QImage();
    const QrEncodeLibrary& qr = QrEncode();
    if (!qr.encodeString)
        return QImage();
    QRcode* code = qr.encodeString(text.constData(), kMinVersion, QR_ECLEVEL_H, QR_MODE_8, 1);
    if (!code)
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(QPoint(0, 0), size));
    const int n = code->width > 0 ? code->width : 1;
    const int side = n + 2 * kQuietModules;
    const double w = double(size.width()) / side;
    const double h = double(size.height()) / side;
    painter.setBrush(Qt::black);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (code->data[r * n + c] & 1)
                painter.drawRect(QRectF((c + kQuietModules) * w, (r + kQuietModules) * h, w, h));
        }
    }
    painter.end();
    qr.free(code);
    return image;
}

void FormParamMobileView::GenerateQRcode(const QByteArray& text)
{
    if (text.isEmpty())
        return;
    const QImage image = QrImage(text, m_qrcode->size());
    if (image.isNull()) {
        Inform(tr("Error"), tr("QR code generation failure!"));
        return;
    }
    m_qrcode->setPixmap(QPixmap::fromImage(image));
}

void FormParamMobileView::on_checkBox_open_clicked()
{
    // The code shows and hides with the box once an id has arrived.
    if (!m_cuid.isEmpty())
        m_qrArea->setVisible(m_open->isChecked());
}

void FormParamMobileView::on_pushButton_save_clicked()
{
    Save(m_mobile, SaveTo::At({}).Tip(m_tip)).Done([this](Outcome outcome) {
        if (outcome == Outcome::Written)
            ScheduleRead();
    });
}
