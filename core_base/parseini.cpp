/*
 * Reads INI text into a two-level map, section then key, and writes that map back as text. Loading
 * from a file only fetches and decodes the bytes before handing them to loadFromString, and saving
 * writes what generateIniContent builds. Loads and setValue change the same map, so loading
 * several sources in turn layers the later values over the earlier ones.
 */
#include "parseini.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTextStream>

bool ParseIni::loadFromString(const QString& text)
{
    // The stream reads from this array through a pointer, so the array has to outlive it. The
    // codec set below must match the UTF-8 encoding chosen here.
    QByteArray bytes = text.toUtf8();
    QTextStream stream(&bytes, QIODevice::ReadOnly);
    stream.setCodec("UTF-8");

    QString section;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A header such as "[ ]" trims to an empty name, which switches key lines off until
            // the next named section.
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        if (section.isEmpty() || !line.contains(QLatin1Char('=')))
            continue;
        // "a=b" and "a==b" both store b under a, while "a=" gives one part and "a=b=c" three, so
        // both of those are skipped.
        const QStringList parts = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        // The section entry is created by its first stored key, so a header without usable keys
        // leaves no trace in the map.
        m_data[section][parts.at(0).trimmed()] = parts.at(1).trimmed();
    }
    return true;
}

bool ParseIni::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = file.readAll();
    int end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    return loadFromString(QString::fromUtf8(bytes.constData(), end));
}

bool ParseIni::saveToFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << generateIniContent();
    // The stream buffers its text, so it must be flushed before its status can reflect a failed
    // write.
    stream.flush();
    const bool written = stream.status() == QTextStream::Ok;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString ParseIni::generateIniContent() const
{
    // Every line, the empty one after each section included, ends with LF.
    QString text;
    for (auto section = m_data.constBegin(); section != m_data.constEnd(); ++section) {
        text += QLatin1Char('[') + section.key() + QLatin1String("]\n");
        const QMap<QString, QString>& keys = section.value();
        for (auto key = keys.constBegin(); key != keys.constEnd(); ++key)
            text += key.key() + QLatin1Char('=') + key.value() + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

QString ParseIni::getValue(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto found = m_data.constFind(section);
    if (found == m_data.constEnd())
        return defaultValue;
    return found.value().value(key, defaultValue);
}

void ParseIni::setValue(const QString& section, const QString& key, const QString& value)
{
    // Names and values are stored as given, without the trimming that parsing applies.
    m_data[section][key] = value;
}

bool ParseIni::hasKey(const QString& section, const QString& key) const
{
    const auto found = m_data.constFind(section);
    return found != m_data.constEnd() && found.value().contains(key);
}
