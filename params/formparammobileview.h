// "P2P Mobile View" (Services Security group): the camera's mobile viewing
// service, configuration type 79. While the service is on, the page polls
// the camera's cloud id (type 173) every second until one arrives and shows
// it as a QR code that a mobile viewer scans to add the camera, with the
// service's id text beside it. The code always shows the current camera's
// id: a change of camera hides and clears it.
#pragma once

#include "paramform.h"

#include <QImage>

class CameraPoller;
class QCheckBox;
class QLabel;
class QLineEdit;
class TipLabel;

class FormParamMobileView : public ParamForm
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;
    // The white margin around the symbol, in modules.
    static constexpr int kQuietModules = 4;

    explicit FormParamMobileView(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamMobileView() override;

    void UpdateMac(const QString& mac) override;

    // The picture of text's QR code at size (version 2 at least, level H,
    // 8-bit mode), dark modules black on white with a quiet zone; a null
    // image when text is empty or cannot be encoded.
    static QImage QrImage(const QByteArray& text, const QSize& size);
    // The content of a cloud id: its base64 text decoded, up to the first
    // zero byte.
    static QByteArray CuidContent(const QString& cuid);

    // The poller of the cloud id (tests).
    CameraPoller* Poller() const { return m_poller; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_checkBox_open_clicked();
    void OnStopUpdateCuidInfo();

private:
    void StartPolling();
    void OnUpdateCuidInfo(const QString& cuid);
    void GenerateQRcode(const QByteArray& text);
    void ClearCode();

    ParamRecord<ZVK_CFG_MOBILE> m_mobile;
    // The service read again when an id arrives (the id text shown).
    ParamRecord<ZVK_CFG_MOBILE> m_recheck;
    // The id that arrived for the current camera (empty: none yet).
    QString m_cuid;

    CameraPoller* m_poller = nullptr;
    QCheckBox* m_open = nullptr;
    QWidget* m_qrArea = nullptr;
    QLineEdit* m_uid = nullptr;
    QLabel* m_qrcode = nullptr;
    TipLabel* m_tip = nullptr;
};
