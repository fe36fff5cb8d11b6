// ParamForm: the base of every page of the configuration tab.
//
// The tab creates each form once, hands it the key (MAC text) of the camera
// selected in its device tree with UpdateMac, and emits the form's own
// signals to drive it: RequestParam when its page becomes current (the form
// reads its camera), CloseVideo before another page shows (a form with a
// live preview closes it), StopPoller before its group changes page (a form
// with a background poller or test ends it). Every form connects these
// signals to its own handlers, directly, so each emission has run its handler
// when the emitting call returns.
#pragma once

#include <QString>
#include <QWidget>

class ParamForm : public QWidget
{
    Q_OBJECT

public:
    explicit ParamForm(QWidget* parent = nullptr);
    ~ParamForm() override;

    // The camera this form shows from now on; never reads by itself.
    virtual void UpdateMac(const QString& mac);
    QString Mac() const { return m_mac; }

signals:
    void RequestParam();
    void CloseVideo();
    void StopPoller();

private:
    QString m_mac;
};
