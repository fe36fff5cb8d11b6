// Base64Helper: texts to and from Base64 text.
#pragma once

#include <QString>

class Base64Helper
{
public:
    Base64Helper() = delete;

    // Base64 of the text's UTF-8 bytes.
    static QString textToBase64(const QString& text);
    // The decoded bytes read as UTF-8, up to the first zero byte.
    static QString base64ToText(const QString& data);
};
