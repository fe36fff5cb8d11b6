// A save of a record (a template; cameraform.h includes this file): the
// checks (CameraForm::MaySave), the copy that goes out (the last read with
// the bytes of the user's edits), the secrets each other camera keeps, the
// write step (AppendWrite, formwrite.cpp), and the record as the camera
// holds it once the write was accepted.
#pragma once

#include "cameraform.h"

#include <QAbstractButton>

#include <cstring>

template <_ZVK_CONFIG_TYPE_E T, class Fill>
FormJob CameraForm::SaveWith(ParamRecord<T>& record, Fill&& fill, const SaveTo& to, bool latest)
{
    // The checks come first: their boxes run the event loop, and the
    // job must not exist (and end) meanwhile.
    RecordBindingBase* bound = BindingOf(&record);
    if (!MaySave(record.m_read, record.m_tag, T, to, bound, latest))
        return RefusedJob();
    // A list type writes one entry: one the list has.
    if constexpr (ParamRecord<T>::kEntries) {
        if (to.entry < 0 || std::size_t(to.entry) >= record->size())
            return RefusedJob();
    }
    const auto chain = NewChain(latest ? FormChain::Kind::Other : FormChain::Kind::Write);
    // A camera that moves is read again by its page once it answers there.
    const bool readAfter = !latest && !to.after;
    if (to.after)
        NoReadAfterWrite();
    FormJob job(chain);
    using Record = typename ParamRecord<T>::Record;
    // What goes out is the last read with the bytes the user's edits
    // changed (ControlChanged) taken from the record, and nothing else of
    // it: whatever else a page did to its record stays on the page. The
    // page adds, on that copy, only what the protocol needs set on
    // every write (fill).
    const std::vector<RecordBindingBase*> carried = Carried(&*record, to);
    const std::shared_ptr<Record> written = recordcopy::Make<Record>(record.m_asRead);
    // What the carried controls show at the click: a control the user
    // changes while the write runs stays an edit after it.
    auto shown = std::make_shared<ControlStates>(ShownStates(carried));
    // The page's own controls go with a save of the whole form that the
    // user's click began (not one a save's end chains on).
    const bool clicked = qobject_cast<QAbstractButton*>(sender()) != nullptr;
    auto unbound = std::make_shared<ControlStates>(to.carry.empty() && clicked ? UnboundMarkedStates()
                                                                                : ControlStates());
    {
        auto* w = reinterpret_cast<unsigned char*>(written.get());
        const auto* m = reinterpret_cast<const unsigned char*>(&*record);
        for (RecordBindingBase* b : carried) {
            const std::vector<unsigned char>& touched = b->Touched();
            for (std::size_t i = 0; i < touched.size() && i < sizeof(Record); ++i) {
                if (touched[i])
                    w[i] = m[i];
            }
        }
        for (RecordBindingBase* b : carried)
            b->Store(written.get());
    }
    fill(*written);
    using Written = typename ParamRecord<T>::Written;
    std::shared_ptr<Written> value;
    if constexpr (ParamRecord<T>::kEntries) {
        value = recordcopy::Make<Written>((*written)[std::size_t(to.entry)]);
    } else {
        value = recordcopy::Make<Written>(*written);
    }
    const ParamKey key = to.WriteKey();
    // A camera other than the one the record was read from gets the
    // secrets the user did not type (service passwords) as it holds
    // them: its own read, made on its lane just before its write. When
    // that read fails, the camera is not written and is reported failed.
    std::function<ZVK_RESULT(DeviceObject&)> other;
    if constexpr (!ParamRecord<T>::kEntries) {
        auto keep = bound ? static_cast<RecordBinding<Record>*>(bound)->UntypedSecrets()
                          : std::function<void(Record&, const Record&)>();
        if (keep) {
            const ParamKey readKey = to.read;
            const std::function<void(Record&)> preset = record.m_preset;
            other = [value, key, readKey, keep, preset](DeviceObject& o) {
                auto own = recordcopy::Make<Record>();
                std::memset(static_cast<void*>(own.get()), 0, sizeof(Record));
                if (preset)
                    preset(*own);
                const ZVK_RESULT read =
                    o.template GetParam<T>(*own, readKey.channel, readKey.index);
                if (read != ZVK_OK)
                    return read;
                auto mine = recordcopy::Make<Written>(*value);
                keep(*mine, *own);
                return o.template SetParam<T>(*mine, key.channel, key.index);
            };
        }
    }
    AppendWrite(chain, to, latest ? QStringLiteral("%1:%2:%3").arg(int(T)).arg(key.channel).arg(key.index) : QString(),
                [value, key](DeviceObject& o) {
                    return o.template SetParam<T>(*value, key.channel, key.index);
                },
                std::move(other), record.m_tag.mac);
    // Accepted: the camera holds what was written, and the edits it
    // carried are over. Edits the user made meanwhile stay.
    QPointer<CameraForm> self(this);
    ParamRecord<T>* target = &record;
    const ReadTag tag = record.m_tag;
    const int entry = to.entry;
    chain->Append(chain, [self, target, tag, written, entry, carried, shown, unbound, readAfter](
                             const QSharedPointer<FormChain>&, FormChain::Continue next) {
        if (self && target->m_read && target->m_tag == tag) {
            std::size_t from = 0;
            std::size_t to = sizeof(Record);
            if constexpr (ParamRecord<T>::kEntries) {
                target->m_asRead[std::size_t(entry)] = (*written)[std::size_t(entry)];
                from = std::size_t(entry) * sizeof(Written);
                to = from + sizeof(Written);
            } else {
                std::memcpy(static_cast<void*>(&target->m_asRead), written.get(), sizeof(Record));
            }
            self->EndMarksAfterWrite(carried, from, to, &**target, written.get(), sizeof(Record),
                                     *shown);
            self->EndUnboundMarksAfterWrite(*unbound);
            if (readAfter)
                self->ReadAfterWrite();
        }
        next(FormChain::Step::Go);
    });
    return job;
}
