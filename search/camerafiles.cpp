/*
 * Builds the request for a camera file and turns the camera's answers into text. Names and
 * contents are handled as raw bytes and become QString last, after the length and character
 * checks. OemNames() relies on IsListableOemName() to drop names that could lead out of the OEM
 * folder.
 */
#include "camerafiles.h"

#include <QTextCodec>

#include <cstring>

namespace camerafiles {

const char* const kSysinfoPath = "/customer/fixed/sysinfo.ini";
const char* const kPtzPresetPath = "/customer/fixed/ptz_preset.xml";
const char* const kOemFolder = "/customer/config/OEM/000/";

namespace {

// Going byte by byte is sound for UTF-8: bytes of multi-byte characters are 0x80 or above and
// match no case. The name a'b becomes a&apos;b, which keeps FileRequest()'s single-quoted
// attribute whole.
QByteArray EscapeAttribute(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// remainingChars catches a character cut off at the end, such as a lone final 0xC3.
bool IsUtf8(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    codec->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

}  // namespace

QByteArray FileRequest(const QByteArray& path)
{
    QByteArray request("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file filename='");
    request += EscapeAttribute(path);
    request += "' />\n</root>\n";
    return request;
}

bool IsListableOemName(const QByteArray& name)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(".."))
        return false;
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return IsUtf8(name);
}

QStringList OemNames(const _ZVK_OEMFILES_CFG_S& list)
{
    QStringList names;
    for (const _ZVK_OEMFILE_S& entry : list.file) {
        // A name that fills its whole array has no zero; its length is then the array size.
        const void* end = std::memchr(entry.name, 0, sizeof entry.name);
        const int n = end ? int(static_cast<const char*>(end) - entry.name) : int(sizeof entry.name);
        const QByteArray name(entry.name, n);
        if (name.isEmpty() || !IsListableOemName(name))
            continue;
        names.append(QString::fromUtf8(name));
    }
    return names;
}

QString ShownText(const char* buffer, uint32_t received)
{
    if (!buffer || received == 0)
        return QString();
    const QByteArray copy(buffer, int(received));
    // For the five bytes "ab", zero, "cd", zero is 2 and "ab" is shown.
    const int zero = copy.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? copy : copy.left(zero));
}

}  // namespace camerafiles
