// CameraFormRecords: a camera form's records as the form base keeps them
// (CameraForm holds one): the bindings of each record's fields (Bind), the
// fill of the bound fields by a good read, and the record's own state: its
// tag and the read it keeps (what the camera holds as far as the form
// knows), set by a good read and by a write the camera accepted. The copies
// handed to a camera's worker are recordcopy.h's.
#pragma once

#include "cameraform_watch.h"
#include "fieldbinding.h"
#include "formrecord.h"

#include <QString>

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class CameraFormRecords
{
public:
    explicit CameraFormRecords(CameraFormWatch& watch) : m_watch(watch) {}
    CameraFormRecords(const CameraFormRecords&) = delete;
    CameraFormRecords& operator=(const CameraFormRecords&) = delete;

    // The bindings of record's fields (fieldbinding.h); the first call makes
    // them. Bound fields are filled by every good read of record and copied
    // back by every save of it.
    template <_ZVK_CONFIG_TYPE_E T>
    RecordBinding<typename ParamRecord<T>::Record>& Bind(ParamRecord<T>& record)
    {
        using B = RecordBinding<typename ParamRecord<T>::Record>;
        auto& slot = m_bindings[static_cast<const void*>(&record)];
        if (!slot)
            slot = std::make_unique<B>(&m_watch, &*record);
        return static_cast<B&>(*slot);
    }
    RecordBindingBase* BindingOf(const void* record) const;
    // Fills the bound fields of record from data, under the loading flag.
    void FillBound(const void* record, const void* data);

    // The record's own state: cleared, untagged, a good read taken, a
    // write the camera accepted, the preset (ParamRecord's members for the
    // form base).
    template <_ZVK_CONFIG_TYPE_E T>
    static void Clear(ParamRecord<T>& record)
    {
        record.Clear();
    }
    template <_ZVK_CONFIG_TYPE_E T>
    static void Untag(ParamRecord<T>& record)
    {
        record.Untag();
    }
    template <_ZVK_CONFIG_TYPE_E T>
    static void Take(ParamRecord<T>& record, const typename ParamRecord<T>::Record& read,
                     const QString& mac, ParamKey key)
    {
        record.Take(read, mac, key);
    }
    template <_ZVK_CONFIG_TYPE_E T>
    static std::pair<std::size_t, std::size_t> Accepted(
        ParamRecord<T>& record, const typename ParamRecord<T>::Record& written, int entry)
    {
        return record.Accepted(written, entry);
    }
    template <_ZVK_CONFIG_TYPE_E T>
    static std::function<void(typename ParamRecord<T>::Record&)> PresetOf(
        const ParamRecord<T>& record)
    {
        return record.PresetFunction();
    }

private:
    CameraFormWatch& m_watch;
    // Destroyed before the watch's list of every binding (the watch is
    // declared before this part).
    std::map<const void*, std::unique_ptr<RecordBindingBase>> m_bindings;
};
