// The camera steps of a form's jobs (templates; cameraform.h includes this
// file): the read of a record (CameraForm::AppendRead, its answer applied
// by ApplyRead on the GUI thread), and FormJob's Read, ReadQuiet, Call and
// Work. The job's own machinery (the chain, the GUI steps) is formjob.cpp;
// the write step is formwrite.cpp.
#pragma once

#include "cameraform.h"

#include <cstring>

template <_ZVK_CONFIG_TYPE_E T>
void CameraForm::AppendRead(const QSharedPointer<FormChain>& chain, ParamRecord<T>& record,
                            ParamKey key, bool formRead)
{
    QPointer<CameraForm> self(this);
    ParamRecord<T>* target = &record;
    // From now until its answer the record is no read: a job that ends
    // before this step leaves nothing of an earlier read to be saved.
    record.Untag();
    chain->Append(chain, [self, target, key, formRead](const QSharedPointer<FormChain>& c,
                                                       FormChain::Continue next) {
        target->Clear();
        const QSharedPointer<DeviceObject> camera = self->Camera();
        if (!camera)
            return next(formRead ? FormChain::Step::Refuse : FormChain::Step::Go);
        const QString mac = self->m_mac;
        // The buffer the worker reads into, prepared here on the GUI
        // thread (the worker never touches the form's record).
        auto read = recordcopy::Make<typename ParamRecord<T>::Record>();
        target->Preset(*read);
        self->PostStep(c, next, [self, camera, target, key, formRead, mac, read]() {
            const ZVK_RESULT result =
                camera->template GetParam<T>(*read, key.channel, key.index);
            return std::function<FormChain::Step()>(
                [self, target, key, formRead, mac, read, result]() {
                    return self->ApplyRead(*target, *read, result, key, formRead, mac);
                });
        });
    });
}

template <_ZVK_CONFIG_TYPE_E T>
FormChain::Step CameraForm::ApplyRead(ParamRecord<T>& record,
                                      const typename ParamRecord<T>::Record& read, ZVK_RESULT result,
                                      ParamKey key, bool formRead, const QString& mac)
{
    record.Clear();
    if (result != ZVK_OK) {
        if (!formRead)
            return FormChain::Step::Go;
        ReportReadFailure(result);
        return FormChain::Step::Fail;
    }
    std::memcpy(static_cast<void*>(&*record), &read, sizeof read);
    std::memcpy(static_cast<void*>(&record.m_asRead), &read, sizeof read);
    record.m_read = true;
    record.m_tag = ReadTag{mac, int(T), key};
    if (formRead) {
        EndMarksAfterRead(&*record);
        ReadSucceeded();
    }
    FillBound(&record, &*record);
    return FormChain::Step::Go;
}

// ---------------------------------------------------------------------------
// FormJob's camera steps

template <_ZVK_CONFIG_TYPE_E T>
FormJob& FormJob::Read(ParamRecord<T>& record, ParamKey key)
{
    if (m_chain && m_chain->form())
        m_chain->form()->AppendRead(m_chain, record, key, true);
    return *this;
}

template <_ZVK_CONFIG_TYPE_E T>
FormJob& FormJob::ReadQuiet(ParamRecord<T>& record, ParamKey key)
{
    if (m_chain && m_chain->form())
        m_chain->form()->AppendRead(m_chain, record, key, false);
    return *this;
}

template <class R>
FormJob& FormJob::AppendWork(std::function<std::function<R()>(CameraForm&)> bind,
                             std::function<bool(const R&)> apply)
{
    if (!m_chain || !m_chain->form())
        return *this;
    QPointer<CameraForm> self(m_chain->form());
    m_chain->Append(m_chain, [self, bind, apply](const QSharedPointer<FormChain>& c,
                                                 FormChain::Continue next) {
        const std::function<R()> work = bind(*self);
        if (!work)
            return next(FormChain::Step::Fail);
        c->m_sent = true;
        self->PostStep(c, next, [work, apply]() {
            auto result = std::make_shared<R>(work());
            return std::function<FormChain::Step()>([apply, result]() {
                return !apply || apply(*result) ? FormChain::Step::Go : FormChain::Step::Fail;
            });
        });
    });
    return *this;
}

template <class R>
FormJob& FormJob::Call(std::function<R(DeviceObject&)> work, std::function<bool(const R&)> apply)
{
    // The camera is looked up when the step comes, on the GUI thread.
    return AppendWork<R>(
        [work](CameraForm& form) -> std::function<R()> {
            const QSharedPointer<DeviceObject> camera = form.Camera();
            if (!camera)
                return {};
            return [camera, work]() { return work(*camera); };
        },
        std::move(apply));
}

template <class R>
FormJob& FormJob::Work(std::function<R()> work, std::function<bool(const R&)> apply)
{
    return AppendWork<R>([work](CameraForm&) { return work; }, std::move(apply));
}
