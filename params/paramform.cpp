#include "paramform.h"

ParamForm::ParamForm(QWidget* parent, FennickApp* controller) : CameraForm(parent, controller)
{
    connect(this, &ParamForm::RequestParam, this, [this]() { ScheduleRead(); });
}

ParamForm::~ParamForm() = default;
