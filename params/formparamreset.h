// "Reset" (Maintenance group): restores the factory settings of the checked
// cameras with device command 702, either everything but the retained groups
// (followed by a restart) or one module (without). Reads nothing; each
// RequestParam returns the choices to their defaults.
#pragma once

#include "paramform.h"

class QCheckBox;
class QComboBox;
class TipLabel;

class FormParamReset : public ParamForm
{
    Q_OBJECT
public:
    // One row of the module list: what a reset of it sends.
    struct Module
    {
        QString text;
        int value;
        const char* modules;   // the module list; empty resets every module
        bool all;              // the retain list and a restart go with it
    };
    // The modules in display order (texts translated).
    static QVector<Module> Modules();
    // The retain list of the four options, in their fixed order.
    static QByteArray RetainList(bool ip, bool account, bool port, bool ptz);

    explicit FormParamReset(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamReset() override;

protected:
    void Load() override;

private slots:
    void on_comboBox_module_currentIndexChanged(int index);
    void on_pushButton_reset_clicked();

private:
    void InitCtrl();

    QVector<Module> m_modules;
    QComboBox* m_module = nullptr;
    QWidget* m_resetAll = nullptr;
    QCheckBox* m_retainIp = nullptr;
    QCheckBox* m_retainAccount = nullptr;
    QCheckBox* m_retainPort = nullptr;
    QCheckBox* m_retainPtz = nullptr;
    TipLabel* m_tip = nullptr;
};
