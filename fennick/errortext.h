// Texts of camera result codes for the user interface, translated with the
// controller's context ("FennickApp") through the application's translator.
#pragma once

#include <QString>

// The translated text of a result code (the first argument is not used):
// the camera's own answers, every code the device library returns
// (ZVK_RESULT_CODES of sdk/zvknet.h but ZVK_OK) and the codes of the
// application core (kNotLoggedIn shares ZVK_ERR_TRANSPORT's value) each have
// a text. Any other code, and 0, gives "Unknown error:0x%1" with the code as
// eight lower-case hexadecimal digits.
QString GetZvkErrorInfo(int unused, quint32 code);

// The source (untranslated) text of a code; null for codes without one.
const char* ZvkErrorSourceText(quint32 code);
// The translation context of the texts.
extern const char* const kZvkErrorContext;
