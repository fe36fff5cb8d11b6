// Texts of camera result codes for the user interface, translated with the
// controller's context ("FennickApp") through the application's translator.
#pragma once

#include <QString>

// The translated text of a camera result code (the first argument is not
// used). Codes without a text of their own, 0, the weak-password answer and
// every library code give "Unknown error:0x%1" with the code as eight
// lower-case hexadecimal digits.
QString GetZvkErrorInfo(int unused, quint32 code);

// The source (untranslated) text of a code; null for codes without one.
const char* ZvkErrorSourceText(quint32 code);
// The translation context of the texts.
extern const char* const kZvkErrorContext;
