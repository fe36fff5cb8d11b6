// "NAS" (Storage): the camera's network storage, configuration type 33
// (server and exported path; the file system goes back as read), and its
// capacity and free space, read every 1000 ms while the page is shown
// (type 181), from a good read of type 33 until the page is left.
#pragma once

#include "paramform.h"

class CameraPoller;
class QLineEdit;
class TipLabel;

class FormParamNas : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_NAS>;
    static constexpr int kPollMs = 1000;

    explicit FormParamNas(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamNas() override;

    CameraPoller* Poller() const { return m_poller; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    void StartPolling();

    ParamRecord<ZVK_CFG_NAS> m_nas;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_free = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_path = nullptr;
    TipLabel* m_tip = nullptr;
    CameraPoller* m_poller = nullptr;
};
