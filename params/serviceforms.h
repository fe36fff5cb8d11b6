// What the stream-service and platform-access pages (ONVIF, RTSP, RTP, RTMP,
// mobile view, HIK, MEARI) share: the port field's validator and the address
// and character checks. Their service-port check is the one of every page
// with a port, ServicePortCheck (serviceports.h).
#pragma once

#include "paramform.h"
#include "serviceports.h"

#include <QString>

#include <functional>

class QLineEdit;
class QObject;
class TipLabel;

// The save of a stream service page (RTSP, RTP), written once: the
// record's bound fields (a refusal on tip), the camera in focus logged in
// ("Configuration failure!"), the port against the camera's other service
// ports, read on its lane ("Port in use!"), then save.
class StreamServiceForm : public ParamForm
{
public:
    using ParamForm::ParamForm;

protected:
    // The record is built from the screen at the click (to: where it goes);
    // it goes out once the port check passed and mayGo (when given) says
    // yes, and sent then runs on the save's job.
    template <_ZVK_CONFIG_TYPE_E T>
    void SaveAfterPortCheck(ParamRecord<T>& record, ServicePortCheck& check, const QLineEdit* port,
                            const SaveTo& to, std::function<bool()> mayGo = {},
                            std::function<void(FormJob)> sent = {})
    {
        if (Writes().QueuedBehindWrite() || !Writes().FieldsOrSay(record, to.tip))
            return;
        const auto save = Writes().Prepare(record, to);
        if (!save)
            return;
        check.AddTo(Job(), !Camera().isNull(), port, to.tip).Then([save, mayGo, sent]() {
            if (mayGo && !mayGo())
                return;
            FormJob job = save.Send();
            if (sent)
                sent(job);
        });
    }
};

namespace serviceforms {

// 1 to 65535 in decimal, without leading zeros (the port fields and the
// RTSP and RTP MTU).
void InstallPortValidator(QLineEdit* edit);

// Four decimal numbers 0 to 255 without leading zeros, joined by dots,
// nothing before or after (so no octal reading of "010").
bool IsDottedIPv4(const QString& text);

// A character of the range U+4E00 to U+9FA5 anywhere in text.
bool HasCjk(const QString& text);

}  // namespace serviceforms
