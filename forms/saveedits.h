// What a save sends, fixed at its click: the record read from the camera in
// focus with the user's edits, and the edits alone, as an operation that
// sets them into any camera's own record. It holds no widget and no form:
// the copy for the camera the record was read from is made on the GUI
// thread at the click, and the same edits are set into each other checked
// camera's own record on that camera's lane (DECISIONS 21).
#pragma once

#include "fieldbinding.h"
#include "recordcopy.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class Record>
struct SaveEdits
{
    // The read with the user's edits, before the page's fill.
    std::shared_ptr<Record> edited;
    // The fields the edits changed (each whole), whose values differ from
    // what the camera in focus holds: a field put back is no edit.
    RecordBindingBase::Ranges fields;
    // The page's fill: what the protocol needs set on every write, and a
    // list edit as an operation on the list it is given. False: no room
    // for the edit in that record (a full list).
    std::function<bool(Record&)> fill;
    // The secrets no one typed (service passwords): from a camera's own
    // record into the one written to it.
    std::function<void(Record&, const Record&)> keep;

    // own with the edits set in: the fields, then the fill, then the
    // secrets kept. False when the fill found no room.
    bool ApplyTo(Record& out, const Record& own) const
    {
        std::memcpy(static_cast<void*>(&out), &own, sizeof(Record));
        auto* m = reinterpret_cast<unsigned char*>(&out);
        const auto* e = reinterpret_cast<const unsigned char*>(edited.get());
        for (const auto& f : fields)
            std::memcpy(m + f.first, e + f.first, f.second);
        if (fill && !fill(out))
            return false;
        if (keep)
            keep(out, own);
        return true;
    }

    // The edits of a save: the copy that goes to the camera the record was
    // read from (the read with the touched bytes of the carried bindings
    // and what their rows add at every save), and the fields those edits
    // changed against the read (asRead).
    static SaveEdits Take(const Record& asRead, const Record& record,
                          const std::vector<RecordBindingBase*>& carried)
    {
        SaveEdits edits;
        edits.edited = recordcopy::Make<Record>(asRead);
        auto* w = reinterpret_cast<unsigned char*>(edits.edited.get());
        const auto* m = reinterpret_cast<const unsigned char*>(&record);
        for (RecordBindingBase* b : carried) {
            const std::vector<unsigned char>& touched = b->Touched();
            for (std::size_t i = 0; i < touched.size() && i < sizeof(Record); ++i) {
                if (touched[i])
                    w[i] = m[i];
            }
        }
        for (RecordBindingBase* b : carried)
            b->Store(edits.edited.get());
        const auto* a = reinterpret_cast<const unsigned char*>(&asRead);
        for (RecordBindingBase* b : carried)
            for (const auto& f : b->EditedFields())
                if (f.first + f.second <= sizeof(Record) && std::memcmp(w + f.first, a + f.first, f.second) != 0)
                    edits.fields.push_back(f);
        return edits;
    }

    // A page's fill as the form base runs it: one that returns nothing
    // always finds room.
    template <class Fill>
    static std::function<bool(Record&)> FillOf(Fill&& fill)
    {
        if constexpr (std::is_same<decltype(fill(std::declval<Record&>())), bool>::value) {
            return std::function<bool(Record&)>(std::forward<Fill>(fill));
        } else {
            return [f = std::decay_t<Fill>(std::forward<Fill>(fill))](Record& r) mutable {
                f(r);
                return true;
            };
        }
    }
};
