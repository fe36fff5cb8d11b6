// The records a camera form edits, and where they live on the camera.
#pragma once

#include "sdk/zvkconfig.hpp"

#include <QString>

#include <cstring>
#include <functional>
#include <utility>

// Where a record lives on the camera: the channel and the index (stream,
// entry) of ZVKNET_GetParam / SetParam.
struct ParamKey
{
    unsigned long channel = 0;
    unsigned long index = 0;

    bool operator==(const ParamKey& o) const { return channel == o.channel && index == o.index; }
    bool operator!=(const ParamKey& o) const { return !(*this == o); }
};

// The tag of a successful read: which camera, type and key filled a record.
struct ReadTag
{
    QString mac;
    int type = -1;
    ParamKey key;

    bool operator==(const ReadTag& o) const
    {
        return mac == o.mac && type == o.type && key == o.key;
    }
};

// One configuration record of type T as a form holds it: the record that the
// controls show and a save sends, and the tag of the read that filled it.
// For the types whose read fills a list (actions, presets, tours...), the
// record is the whole list (a std::array) and a save writes one entry.
template <_ZVK_CONFIG_TYPE_E T>
class ParamRecord
{
public:
    using Record = zvk::ConfigRecordT<T>;
    using Written = typename zvk::ConfigRecord<T>::write_type;
    static constexpr _ZVK_CONFIG_TYPE_E kType = T;
    // Whether a save writes one entry of the list the read fills.
    static constexpr bool kEntries = !std::is_same<Record, Written>::value;

    ParamRecord() { Clear(); }

    Record& operator*() { return m_record; }
    const Record& operator*() const { return m_record; }
    Record* operator->() { return &m_record; }
    const Record* operator->() const { return &m_record; }

    // What the record holds before a read fills it, instead of zeros: the
    // fields the camera's reply does not carry keep it (a record whose unset
    // value is not 0, such as polygon points of -1). Runs on the record
    // whenever it is cleared and on every read's buffer before the read.
    void SetPreset(std::function<void(Record&)> preset)
    {
        m_preset = std::move(preset);
        Clear();
    }
    void Preset(Record& r) const
    {
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        if (m_preset)
            m_preset(r);
    }

    // Whether the record holds a successful read, and of what.
    bool IsRead() const { return m_read; }
    const ReadTag& Tag() const { return m_tag; }
    // What the camera holds as far as the form knows: the record of the last
    // good read, or of the last write the camera accepted since. The record
    // itself (operator*) is that plus the user's edits not yet sent.
    const Record& AsRead() const { return m_asRead; }

    ~ParamRecord()
    {
        // Records may hold passwords (DECISIONS 8).
        WipeBytes(&m_record, sizeof m_record);
        WipeBytes(&m_asRead, sizeof m_asRead);
    }

    // What the form base does to the record (CameraFormRecords: a page
    // never calls these).
    // Cleared (its preset), untagged, before a read.
    void Clear()
    {
        Preset(m_record);
        Preset(m_asRead);
        m_read = false;
        m_tag = ReadTag();
    }
    // Not read now: a read of it is on its way (its answer tags it again).
    void Untag()
    {
        m_read = false;
        m_tag = ReadTag();
    }
    // A good read: the record and the read it keeps are read, tagged with
    // the camera, type and key that filled them.
    void Take(const Record& read, const QString& mac, ParamKey key)
    {
        std::memcpy(static_cast<void*>(&m_record), &read, sizeof read);
        std::memcpy(static_cast<void*>(&m_asRead), &read, sizeof read);
        m_read = true;
        m_tag = ReadTag{mac, int(T), key};
    }
    // A write the camera accepted: the read the record keeps is what was
    // written (for a list type, the entry written). The bytes of the
    // record that written covers, [first, second).
    std::pair<std::size_t, std::size_t> Accepted(const Record& written, int entry)
    {
        std::size_t from = 0;
        std::size_t to = sizeof(Record);
        if constexpr (kEntries) {
            m_asRead[std::size_t(entry)] = written[std::size_t(entry)];
            from = std::size_t(entry) * sizeof(Written);
            to = from + sizeof(Written);
        } else {
            std::memcpy(static_cast<void*>(&m_asRead), &written, sizeof(Record));
        }
        return {from, to};
    }
    // What the record holds before a read fills it (SetPreset).
    const std::function<void(Record&)>& PresetFunction() const { return m_preset; }

private:
    static void WipeBytes(void* data, std::size_t size)
    {
        volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            p[i] = 0;
    }

    Record m_record;
    Record m_asRead;
    std::function<void(Record&)> m_preset;
    bool m_read = false;
    ReadTag m_tag;
};
