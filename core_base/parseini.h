// Simple INI text: named sections holding key=value lines.
//
// Sections and keys are kept in QString order (case-sensitive, by UTF-16
// code units). Parsing trims names and values, skips empty lines and lines
// that begin with "#" or ";", and ignores key lines before the first
// non-empty section. A key line is stored only when splitting it at every
// "=" (empty parts dropped) leaves exactly two parts.
#ifndef VANTREL_CORE_BASE_PARSEINI_H
#define VANTREL_CORE_BASE_PARSEINI_H

#include <QMap>
#include <QString>

class ParseIni
{
public:
    // Parses text into the map and returns true. Entries already present
    // stay; an equal section and key replace the value.
    bool loadFromString(const QString& text);
    // False when the file does not exist or cannot be opened for reading;
    // otherwise parses its UTF-8 text (up to a first zero byte) and returns
    // true.
    bool loadFromFile(const QString& path);
    // Writes generateIniContent() as UTF-8, replacing an existing file. False
    // when the file cannot be opened or the text could not be written.
    bool saveToFile(const QString& path) const;
    // "[section]" then "key=value" per key, then an empty line, for every
    // section; lines end with LF. An empty map gives the empty text.
    QString generateIniContent() const;

    // The stored value, or defaultValue when the section or key is missing.
    QString getValue(const QString& section, const QString& key,
                     const QString& defaultValue = QString()) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool hasKey(const QString& section, const QString& key) const;

private:
    QMap<QString, QMap<QString, QString>> m_data;
};

#endif
