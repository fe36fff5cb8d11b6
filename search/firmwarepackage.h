// Firmware packages (".dev"): the check of the head the search tab makes
// before it takes a package. The package begins with a 48-byte head whose
// first 32-bit word, little-endian, is 0x46554241 (the bytes "ABUF"); the
// SDK reads the head's other fields when it uploads the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace firmware {

constexpr int kHeadSize = 48;
constexpr quint32 kHeadMagic = 0x46554241u;

enum class HeadCheck
{
    Ok,
    CannotOpen,   // the file cannot be opened for reading
    TooShort,     // fewer than 48 bytes
    WrongMagic,   // the first word is not 0x46554241
};

// The check of a head read from a file (head: the first bytes, up to 48).
HeadCheck CheckHead(const QByteArray& head);
// Opens path, reads its first 48 bytes and checks them; the file is left as
// it is.
HeadCheck CheckFile(const QString& path);

// The file chooser of "Browse..." (QFileDialog::getOpenFileName unless a test
// installed its own; empty: the dialog again). Empty result: cancelled.
using FileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                          const QString& folder, const QString& filter)>;
void SetFileChooser(FileChooser chooser);
QString ChooseFile(QWidget* parent, const QString& caption, const QString& folder,
                   const QString& filter);

}  // namespace firmware
