// The bindings of a form's records and the fill of their bound fields.
#include "cameraform_records.h"

RecordBindingBase* CameraFormRecords::BindingOf(const void* record) const
{
    auto it = m_bindings.find(record);
    return it == m_bindings.end() ? nullptr : it->second.get();
}

void CameraFormRecords::FillBound(const void* record, const void* data)
{
    if (RecordBindingBase* bound = BindingOf(record)) {
        const CameraFormWatch::LoadingScope filling(m_watch);
        bound->Load(data);
    }
}
