#include "errortext.h"

#include "sdk/zvknet.h"

#include <QCoreApplication>

const char* const kZvkErrorContext = "FennickApp";

namespace {

struct CodeText
{
    quint32 code;
    const char* text;
};

// The camera's own answers (root/code of a reply).
const CodeText kTexts[] = {
    {0x81F01, QT_TRANSLATE_NOOP("FennickApp", "Parameter error")},
    {0x81F02, QT_TRANSLATE_NOOP("FennickApp", "Command error")},
    {0x81F03, QT_TRANSLATE_NOOP("FennickApp", "Authentication failure")},
    {0x81F04, QT_TRANSLATE_NOOP("FennickApp", "URL path error")},
    {0x81F05, QT_TRANSLATE_NOOP("FennickApp", "No such option")},
    {0x81F06, QT_TRANSLATE_NOOP("FennickApp", "Expired Forensics")},
    {0x81F32, QT_TRANSLATE_NOOP("FennickApp", "Setting parameter error")},
    {0x81F33, QT_TRANSLATE_NOOP("FennickApp", "Parameters are null")},
    {0x81F34, QT_TRANSLATE_NOOP("FennickApp", "Channel Error")},
    {0x81F64, QT_TRANSLATE_NOOP("FennickApp", "Get parameter error")},
    {0x81F96, QT_TRANSLATE_NOOP("FennickApp", "Insufficient Permissions")},
    {0x81F97, QT_TRANSLATE_NOOP("FennickApp", "User rights already exist")},
    {0x81F98, QT_TRANSLATE_NOOP("FennickApp", "Change of Permissions")},
    {0x81F99, QT_TRANSLATE_NOOP("FennickApp", "Execution Status")},
    {0x81F9A, QT_TRANSLATE_NOOP("FennickApp", "Idle status")},
    {0x81FC8, QT_TRANSLATE_NOOP("FennickApp", "File error")},
    {0x81FC9, QT_TRANSLATE_NOOP("FennickApp", "Out of capacity")},
    // The library's: nothing came back from the camera before the request's
    // deadline (also a connection that was never made), or the binary
    // channel's wait ran out.
    {quint32(ZVK_ERR_NO_CONNECTION), QT_TRANSLATE_NOOP("FennickApp", "The device did not answer in time")},
    {quint32(ZVK_ERR_TRANSPORT_TIMEOUT), QT_TRANSLATE_NOOP("FennickApp", "The device did not answer in time")},
    // The application's: the camera answered a change with a code that does
    // not confirm it (0 to a password change, whose only success is
    // 0x81F98).
    {kZvkNotConfirmed, QT_TRANSLATE_NOOP("FennickApp", "The device did not confirm the change")},
};

const char* const kUnknown = QT_TRANSLATE_NOOP("FennickApp", "Unknown error:0x%1");

}  // namespace

const char* ZvkErrorSourceText(quint32 code)
{
    for (const CodeText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

QString GetZvkErrorInfo(int, quint32 code)
{
    if (const char* text = ZvkErrorSourceText(code))
        return QCoreApplication::translate(kZvkErrorContext, text);
    return QCoreApplication::translate(kZvkErrorContext, kUnknown)
        .arg(code, 8, 16, QLatin1Char('0'));
}
