// FormJob's camera steps: the read of a record (Read, ReadQuiet), a call on
// the form's camera (Call) and work without a camera (Work). Templates over
// the form's jobs (cameraform_jobs.h includes this file after its class).
#pragma once

#include "cameraform_jobs.h"
#include "formjob.h"

template <_ZVK_CONFIG_TYPE_E T>
FormJob& FormJob::Read(ParamRecord<T>& record, ParamKey key)
{
    if (m_chain && m_chain->Jobs())
        m_chain->Jobs()->AppendRead(m_chain, record, key, true);
    return *this;
}

template <_ZVK_CONFIG_TYPE_E T>
FormJob& FormJob::ReadQuiet(ParamRecord<T>& record, ParamKey key)
{
    if (m_chain && m_chain->Jobs())
        m_chain->Jobs()->AppendRead(m_chain, record, key, false);
    return *this;
}

template <class R>
FormJob& FormJob::AppendWork(std::function<std::function<R()>(CameraFormJobs&)> bind,
                             std::function<bool(const R&)> apply)
{
    if (!m_chain || !m_chain->Jobs())
        return *this;
    CameraFormJobs* self = m_chain->Jobs();
    m_chain->Append(m_chain, [self, bind, apply](const QSharedPointer<FormChain>& c,
                                                 FormChain::Continue next) {
        const std::function<R()> work = bind(*self);
        if (!work)
            return next(FormChain::Step::Fail);
        c->MarkSent();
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
        [work](CameraFormJobs& jobs) -> std::function<R()> {
            const QSharedPointer<DeviceObject> camera = jobs.Camera();
            if (!camera)
                return {};
            return [camera, work]() { return work(*camera); };
        },
        std::move(apply));
}

template <class R>
FormJob& FormJob::Work(std::function<R()> work, std::function<bool(const R&)> apply)
{
    return AppendWork<R>([work](CameraFormJobs&) { return work; }, std::move(apply));
}
