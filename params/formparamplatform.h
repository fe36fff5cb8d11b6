// "HIK" and "MEARI" (Services Security group): the camera's two platform
// access services, configuration types 81 and 82. The twins share their
// controls and steps: on or off, identity authentication and the service's
// port, saved to every checked camera after a check of the port against the
// camera's service ports (each reads the other platform's port for it).
#pragma once

#include "paramform.h"
#include "serviceports.h"

class QCheckBox;
class QLineEdit;
class TipLabel;

class FormParamPlatform : public ParamForm
{
    Q_OBJECT
public:
    // rule: the twin's port check (its reserved table and the camera ports
    // it reads, among them the other platform's).
    FormParamPlatform(serviceports::Rule rule, QWidget* parent, FennickApp* controller);
    ~FormParamPlatform() override;

protected:
    // The twin's steps over its own record.
    // The bound fields of the twin's record, a refusal said on the tip.
    virtual bool FieldsOrSayOwn() = 0;
    // The page's record, prepared from the screen at the click.
    virtual CameraFormWrite::PreparedSave PrepareRecord() = 0;

    // Binds the three controls to a record of either twin.
    template <class Binding, class Acc8, class Acc16>
    void BindControls(Binding& b, Acc8 on, Acc8 authorized, Acc16 port)
    {
        b.Check(m_enable, on);
        b.Check(m_authorized, authorized);
        // An emptied port gets the one last read back.
        b.Port(m_port, port, tr("The port in error!"));
    }

    TipLabel* m_tip = nullptr;

private slots:
    void on_pushButton_save_clicked();

private:
    ServicePortCheck m_portCheck;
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
    bool FieldsOrSayOwn() override;
    CameraFormWrite::PreparedSave PrepareRecord() override;

private:
    ParamRecord<ZVK_CFG_HIK> m_hik;
};

class FormParamMeari : public FormParamPlatform
{
    Q_OBJECT
public:
    explicit FormParamMeari(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override;
    bool FieldsOrSayOwn() override;
    CameraFormWrite::PreparedSave PrepareRecord() override;

private:
    ParamRecord<ZVK_CFG_MEARI> m_meari;
};
