/*
 * Turns checked pop-up entries into the add record, the record into hexadecimal text and back, and
 * reads its texts out again. CheckEntries comes first: it refuses what MakeRecord would otherwise
 * have to cut. RecordText and ParseRecordText share one fixed byte layout, so a change of an
 * offset in one has to be made in the other. The functions keep no state between calls.
 */
#include "adddevicerecord.h"

#include "core_base/iphelper.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cstring>

namespace adddevice {

namespace {

QByteArray RecordBytes(const _ZVK_ADDDEVICE_CFG_S& r)
{
    QByteArray bytes(kRecordBytes, '\0');
    char* b = bytes.data();
    std::memcpy(b, r.username, sizeof r.username);
    std::memcpy(b + 32, r.password, sizeof r.password);
    for (int i = 0; i < 4; ++i)
        b[48 + i] = char((r.ip >> (8 * i)) & 0xFF);
    b[52] = char(r.port & 0xFF);
    b[53] = char(r.port >> 8);
    b[54] = char(r.reserved & 0xFF);
    b[55] = char(r.reserved >> 8);
    return bytes;
}

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Copies the UTF-8 bytes of text into a field of width bytes (at most width,
// cut on a character boundary); the rest stays zero.
void CopyUtf8(char* field, int width, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    int n = qMin(bytes.size(), width);
    // bytes[n] is the first byte left out; while it is a continuation byte, the cut would split a
    // character. With width 16, 15 ASCII letters and a two-byte letter make 17 bytes: n goes from
    // 16 to 15 and the letter is dropped whole.
    while (n > 0 && n < bytes.size() && (uchar(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, bytes.constData(), std::size_t(n));
}

QString FieldUtf8(const char* field, int width)
{
    // A text that fills its field has no zero, so memchr finds none and the width is the length.
    const void* end = std::memchr(field, 0, std::size_t(width));
    const int n = end ? int(static_cast<const char*>(end) - field) : width;
    return QString::fromUtf8(field, n);
}

}  // namespace

QString RecordText(const _ZVK_ADDDEVICE_CFG_S& record)
{
    return QString::fromLatin1(RecordBytes(record).toHex().toUpper());
}

bool ParseRecordText(const QString& text, _ZVK_ADDDEVICE_CFG_S& record)
{
    // A longer text is accepted; what follows the first 112 characters is ignored.
    if (text.size() < kRecordTextLength)
        return false;
    unsigned char b[kRecordBytes];
    for (int i = 0; i < kRecordBytes; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        b[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    _ZVK_ADDDEVICE_CFG_S r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.username, b, 32);
    std::memcpy(r.password, b + 32, 16);
    // Each byte is widened before its shift: a first address part of 128 or more, shifted by 24,
    // would not fit a signed int.
    r.ip = quint32(b[48]) | (quint32(b[49]) << 8) | (quint32(b[50]) << 16) | (quint32(b[51]) << 24);
    r.port = quint16(b[52] | (b[53] << 8));
    r.reserved = quint16(b[54] | (b[55] << 8));
    record = r;
    return true;
}

_ZVK_ADDDEVICE_CFG_S MakeRecord(quint32 ip, quint16 port, const QString& user,
                                const QString& password)
{
    _ZVK_ADDDEVICE_CFG_S r;
    std::memset(&r, 0, sizeof r);
    CopyUtf8(r.username, kUserBytes, user);
    CopyUtf8(r.password, kPasswordBytes, password);
    r.ip = ip;
    r.port = port;
    return r;
}

QString RecordUser(const _ZVK_ADDDEVICE_CFG_S& record)
{
    return FieldUtf8(record.username, kUserBytes);
}

QString RecordPassword(const _ZVK_ADDDEVICE_CFG_S& record)
{
    return FieldUtf8(record.password, kPasswordBytes);
}

bool HasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FA5}]"));
    return cjk.match(text).hasMatch();
}

CheckResult CheckEntries(const Entries& e)
{
    CheckResult result;
    result.port = e.port;
    unsigned int ip = 0;
    const QByteArray ipText = e.ip.toLatin1();
    // 15 characters is the longest dotted form, as in 255.255.255.255.
    if (e.ip.size() > 15 || !IPHelper::ParseIPv4(ipText.constData(), ip)) {
        result.check = Check::AddressError;
        return result;
    }
    // Digits only (the field's validator), 1 to 65535: a number beyond the
    // range, however long, is refused (the camera is never tried on another
    // port than the one typed).
    const QString digits = e.port.trimmed();
    bool ok = !digits.isEmpty();
    // isDigit also accepts the decimal digits of other scripts; the bound of 128 leaves only 0 to
    // 9.
    for (const QChar c : digits)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok) {
        result.check = Check::PortError;
        return result;
    }
    QString significant = digits;
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    // Starts out of range, so a number of more than five significant digits is refused without
    // being converted. "0000080" becomes "80" and passes; "000" becomes "0" and is refused.
    quint32 port = 65536;
    if (significant.size() <= 5)
        port = significant.toUInt();
    if (port == 0 || port > 65535) {
        result.check = Check::PortError;
        return result;
    }
    if (HasCjk(e.user)) {
        result.check = Check::UserCjk;
        return result;
    }
    // Counts bytes, not characters: 17 two-byte letters are 34 bytes and too long.
    if (e.user.toUtf8().size() > kUserBytes) {
        result.check = Check::UserTooLong;
        return result;
    }
    if (HasCjk(e.password)) {
        result.check = Check::PasswordCjk;
        return result;
    }
    if (e.password.toUtf8().size() > kPasswordBytes) {
        result.check = Check::PasswordTooLong;
        return result;
    }
    result.ip = quint32(ip);
    result.portValue = quint16(port);
    return result;
}

}  // namespace adddevice
