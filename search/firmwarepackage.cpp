/*
 * Judges a firmware file by its first bytes alone: CheckFile() reads them and CheckHead() compares
 * them, so Ok says nothing about the rest of the file. ChooseFile() picks the path, through a
 * replaceable chooser.
 */
#include "firmwarepackage.h"

#include <QFile>
#include <QFileDialog>

namespace firmware {

HeadCheck CheckHead(const QByteArray& head)
{
    if (head.size() < kHeadSize)
        return HeadCheck::TooShort;
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    // Lowest byte first, whatever the host's byte order: 01 02 03 04 gives 0x04030201.
    const quint32 magic = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16
                          | quint32(b[3]) << 24;
    return magic == kHeadMagic ? HeadCheck::Ok : HeadCheck::WrongMagic;
}

HeadCheck CheckFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return HeadCheck::CannotOpen;
    // A short or failed read yields fewer bytes and ends as TooShort.
    return CheckHead(file.read(kHeadSize));
}

namespace {
FileChooser g_chooser;
}

void SetFileChooser(FileChooser chooser)
{
    // An empty chooser brings the Qt dialog back.
    g_chooser = std::move(chooser);
}

QString ChooseFile(QWidget* parent, const QString& caption, const QString& folder,
                   const QString& filter)
{
    if (g_chooser)
        return g_chooser(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

}  // namespace firmware
