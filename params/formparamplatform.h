// "HIK" and "MEARI" (Services Security group): the camera's two platform
// access services, configuration types 81 and 82. The twins share their
// controls and steps: on or off, identity authentication and the service's
// port, saved to every checked camera after a check of the port against the
// camera's service ports (each reads the other platform's port for it).
#pragma once

#include "paramform.h"

class QCheckBox;
class QLineEdit;
class TipLabel;

class FormParamPlatform : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPlatform(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPlatform() override;

protected:
    // The twin's steps over its own record.
    virtual unsigned PortRead() const = 0;     // the port as last read (0: none)
    virtual FormJob ReadPorts(FormJob job) = 0; // the fresh reads of the check
    virtual QVector<int> CameraPorts() const = 0;
    virtual const QVector<int>& Reserved() const = 0;
    virtual void SaveRecord() = 0;

    // Binds the three controls to a record of either twin.
    template <class Binding, class Acc8, class Acc16>
    void BindControls(Binding& b, Acc8 on, Acc8 authorized, Acc16 port)
    {
        b.Check(m_enable, on);
        b.Check(m_authorized, authorized);
        b.UInt(m_port, port, 0, 65535, tr("The port in error!"));
    }

    TipLabel* m_tip = nullptr;

private slots:
    void on_pushButton_save_clicked();

private:
    bool VerifyFields();
    bool PortFree();

    QCheckBox* m_enable = nullptr;
    QCheckBox* m_authorized = nullptr;
    QLineEdit* m_port = nullptr;
};

class FormParamHik : public FormParamPlatform
{
    Q_OBJECT
public:
    explicit FormParamHik(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override;
    unsigned PortRead() const override;
    FormJob ReadPorts(FormJob job) override;
    QVector<int> CameraPorts() const override;
    const QVector<int>& Reserved() const override;
    void SaveRecord() override;

private:
    ParamRecord<ZVK_CFG_HIK> m_hik;
    ParamRecord<ZVK_CFG_NET> m_checkNet;
    ParamRecord<ZVK_CFG_RTSP> m_checkRtsp;
    ParamRecord<ZVK_CFG_MEARI> m_checkOther;
};

class FormParamMeari : public FormParamPlatform
{
    Q_OBJECT
public:
    explicit FormParamMeari(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override;
    unsigned PortRead() const override;
    FormJob ReadPorts(FormJob job) override;
    QVector<int> CameraPorts() const override;
    const QVector<int>& Reserved() const override;
    void SaveRecord() override;

private:
    ParamRecord<ZVK_CFG_MEARI> m_meari;
    ParamRecord<ZVK_CFG_NET> m_checkNet;
    ParamRecord<ZVK_CFG_RTSP> m_checkRtsp;
    ParamRecord<ZVK_CFG_HIK> m_checkOther;
};
