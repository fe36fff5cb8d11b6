#include "formparammask.h"

FormParamMask::FormParamMask(QWidget* parent, FennickApp* controller)
    : RectAreaForm(parent, controller, kAreas, MediaPreview::StreamRule::SubFromThree)
{
    setObjectName(QStringLiteral("FormParamMask"));
    Build();
}

void FormParamMask::ReadAreas(FormJob& job)
{
    job.Read(m_mask, Key());
}

FormJob FormParamMask::SaveAreas(std::function<void()> fill)
{
    return Save(m_mask, [fill](R&) { fill(); }, SaveTo::At(Key()).Tip(m_tip));
}
