#include "formparammask.h"

FormParamMask::FormParamMask(QWidget* parent, FennickApp* controller)
    : RectAreaForm(parent, controller, kAreas, MediaPreview::StreamRule::SubFromThree)
{
    setObjectName(QStringLiteral("FormParamMask"));
    Build();
    BindSwitch(Bind(m_mask), &R::on);
}

void FormParamMask::ReadAreas(FormJob& job)
{
    job.Read(m_mask, Key());
}

FormJob FormParamMask::SaveAreas(std::function<void()> fill)
{
    // What the user drew or switched goes into the record as an edit.
    // An area is the user's whole once drawn or cleared.
    using B = RecordBinding<R>;
    B::Ranges fields;
    for (const _ZVK_AREA_S& area : m_mask->area)
        fields.push_back(B::FieldOf(*m_mask, area));
    Bind(m_mask).Edit([fill](R&) { fill(); }, fields);
    return Save(m_mask, SaveTo::At(Key()).Tip(m_tip));
}
