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
    // Login accepted, but the camera calls its password weak.
    {0x81F9B, QT_TRANSLATE_NOOP("FennickApp", "Weak password")},
    // The device library's own codes (sdk/zvknet.h). ZVK_ERR_TRANSPORT's
    // value is also the core's "camera not logged in" (kNotLoggedIn).
    {0xFFFFFFFFu, QT_TRANSLATE_NOOP("FennickApp", "Device not connected")},
    // Nothing came back before the deadline (also a connection that was
    // never made), or the binary channel's wait ran out.
    {0xFFFFFFFEu, QT_TRANSLATE_NOOP("FennickApp", "The device did not answer in time")},
    {0x80008F01u, QT_TRANSLATE_NOOP("FennickApp", "Operation failed")},
    {0x80008F04u, QT_TRANSLATE_NOOP("FennickApp", "The device did not answer in time")},
    {0x80008F05u, QT_TRANSLATE_NOOP("FennickApp", "Failed to send the upgrade file")},
    {0x80008F06u, QT_TRANSLATE_NOOP("FennickApp", "No valid search reply")},
    {0x80008F08u, QT_TRANSLATE_NOOP("FennickApp", "No local address to search from")},
    {0x80008F0Eu, QT_TRANSLATE_NOOP("FennickApp", "Internal error")},
    {0x80008F10u, QT_TRANSLATE_NOOP("FennickApp", "Cannot open the upgrade file")},
    {0x80008F12u, QT_TRANSLATE_NOOP("FennickApp", "The upgrade file is too short")},
    {0x80008F14u, QT_TRANSLATE_NOOP("FennickApp", "Not an upgrade file")},
    {0x80008F6Au, QT_TRANSLATE_NOOP("FennickApp", "Operation not supported")},
    // The application's: the camera answered a change with a code that does
    // not confirm it (0 to a password change, whose only success is
    // 0x81F98).
    {kZvkNotConfirmed, QT_TRANSLATE_NOOP("FennickApp", "The device did not confirm the change")},
    // A save over several cameras: the camera's own record, read just
    // before its write, could not be read; nothing was written to it.
    {kZvkNotReadBeforeWrite, QT_TRANSLATE_NOOP("FennickApp", "Not written: its settings could not be read")},
    // A save over several cameras: the entry added finds no free place in
    // the camera's own list; nothing was written to it.
    {kZvkListFull, QT_TRANSLATE_NOOP("FennickApp", "Not written: its list is full")},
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
