// "DDNS" (Time and Network group): the camera's dynamic DNS client,
// configuration type 26: on or off, the provider and its server port, the
// domain name, the account and its password, the check interval.
#pragma once

#include "paramform.h"
#include "serviceports.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TipLabel;

class FormParamDdns : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamDdns(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override { Read(m_ddns); }

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_DDNS> m_ddns;
    ServicePortCheck m_portCheck{serviceports::Rule::Ddns};
    QCheckBox* m_enable;
    QComboBox* m_server;
    QLineEdit* m_port;
    QLineEdit* m_domain;
    QLineEdit* m_account;
    QLineEdit* m_password;
    QLineEdit* m_interval;
    TipLabel* m_tip;
};
