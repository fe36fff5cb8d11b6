#include "paramform.h"

ParamForm::ParamForm(QWidget* parent) : QWidget(parent) {}

ParamForm::~ParamForm() = default;

void ParamForm::UpdateMac(const QString& mac)
{
    m_mac = mac;
}
