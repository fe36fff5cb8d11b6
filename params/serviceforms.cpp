#include "serviceforms.h"

#include "ntpsettings.h"

#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>
#include <QRegularExpression>

namespace serviceforms {

void InstallPortValidator(QLineEdit* edit)
{
    edit->setValidator(
        new QRegExpValidator(QRegExp(QString::fromLatin1(ntpsettings::kPortPattern)), edit));
    edit->setMaxLength(5);
}

bool IsDottedIPv4(const QString& text)
{
    static const QRegularExpression ip(QRegularExpression::anchoredPattern(QStringLiteral(
        "(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)")));
    return ip.match(text).hasMatch();
}

bool HasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FA5}]"));
    return text.contains(cjk);
}

bool ServicePortInUse(int port, const QVector<int>& reserved, const QVector<int>& cameraPorts)
{
    return reserved.contains(port) || cameraPorts.contains(port);
}

const QVector<int>& ReservedRtsp()
{
    static const QVector<int> ports = {22,   65500, 3001, 3702, 60001, 60002, 60005,
                                       60006, 9876, 1234, 2234, 1235,  2235,  1236,
                                       1237, 1238,  2238, 1239, 8200,  3704,  8045};
    return ports;
}

const QVector<int>& ReservedRtp()
{
    static const QVector<int> ports = {22,   65500, 3001, 3702, 60001, 60002, 60005, 60006, 9876,
                                       1234, 2234,  1235, 2235, 1236,  1237,  1238,  2238,  1239};
    return ports;
}

const QVector<int>& ReservedHik()
{
    static const QVector<int> ports = {22,    443,   65500, 3001, 3702, 60001, 60002, 60005,
                                       60006, 9876,  1234,  2234, 1235, 2235,  1236,  1237,
                                       1238,  2238,  1239,  8200, 3704, 8045};
    return ports;
}

}  // namespace serviceforms
