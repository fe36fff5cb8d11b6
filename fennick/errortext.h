// Texts of camera result codes for the user interface, translated with the
// controller's context ("FennickApp") through the application's translator.
#pragma once

#include <QString>

// A write whose answer does not confirm it (a password change answered 0):
// the application's own code, outside the camera's and the library's ranges.
constexpr quint32 kZvkNotConfirmed = 0x8000A001u;
// A save over several cameras did not write a camera because its own record
// could not be read just before (DeviceObject::ReadBeforeWriteCode says why).
constexpr quint32 kZvkNotReadBeforeWrite = 0x8000A002u;
// A save over several cameras did not write a camera because the entry the
// user added finds no free place in that camera's own list.
constexpr quint32 kZvkListFull = 0x8000A003u;

// The translated text of a result code (the first argument is not used):
// the camera's own answers, every code the device library returns
// (ZVK_RESULT_CODES of sdk/zvknet.h but ZVK_OK), the codes of the
// application core (kNotLoggedIn shares ZVK_ERR_TRANSPORT's value) and
// kZvkNotConfirmed, kZvkNotReadBeforeWrite and kZvkListFull each have a text. A time-out (ZVK_ERR_NO_CONNECTION,
// ZVK_ERR_TRANSPORT_TIMEOUT) says that the device did not answer in time.
// Any other code, and 0, gives "Unknown error:0x%1" with the code as eight
// lower-case hexadecimal digits.
QString GetZvkErrorInfo(int unused, quint32 code);

// The source (untranslated) text of a code; null for codes without one.
const char* ZvkErrorSourceText(quint32 code);
// The translation context of the texts.
extern const char* const kZvkErrorContext;
