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
    // What the user drew or switched goes into the record as an edit.
    Bind(m_mask).Edit([fill](R&) { fill(); });
    return Save(m_mask, SaveTo::At(Key()).Tip(m_tip));
}
