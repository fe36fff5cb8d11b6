/*
 * Limits what a port field accepts and tests texts against fixed patterns; each check compiles its
 * pattern once, at its first call.
 */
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
    // Each number is 250-255, 200-249, 100-199 or 0-99, so "256" and "010" both fail.
    static const QRegularExpression ip(QRegularExpression::anchoredPattern(QStringLiteral(
        "(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)")));
    return ip.match(text).hasMatch();
}

bool HasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FA5}]"));
    return text.contains(cjk);
}

}  // namespace serviceforms
