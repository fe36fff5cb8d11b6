#pragma once

#include <QString>
#include <QStringList>

// A numbered list of media addresses kept in a small text file, and built-in
// sample addresses by kind. Static functions only; no state.
//
// The file: one entry a line, "<index>,<address>" with a decimal index; a
// line whose first character after trimming is "#" is a comment; empty lines
// are allowed. The caller's list has a fixed length: entry i is the address
// with index i, an empty entry means none.
class VideoUrl
{
public:
    // Kinds of sample addresses, as bits of getUrls' type.
    enum Kind {
        Streams = 1,     // RTSP cameras and HLS playlists
        Files = 2,       // MP4 files over HTTP
        Songs = 4,       // MP3 files over HTTP
        Devices = 32,    // local video capture devices
    };

    // Fills entries of the list from the file; the list keeps its length.
    // Each line is trimmed and loses any carriage return or line feed left
    // in it; empty and "#" lines are skipped, and so is a line that does not
    // split at "," into exactly two parts. The first part is read as a
    // decimal number (not a number reads as 0); an index from 0 to
    // length - 1 sets that entry to the second part unchanged, a later line
    // winning over an earlier one; other indexes are ignored. False when the
    // file cannot be opened (the list is then unchanged).
    static bool readUrls(const QString& fileName, QStringList& urls);

    // Writes "<i>,<entry>\n" for every non-empty entry, in index order,
    // replacing the file's content. False when the file cannot be opened or
    // written. An address holding a comma is written but will not read back.
    static bool writeUrls(const QString& fileName, const QStringList& urls);

    // The sample addresses of the kinds whose bits are set, in the order of
    // the bits 1, 2, 4, 32, without duplicates. Other bits add nothing. The
    // samples point into the project's test network and carry no
    // credentials.
    static QStringList getUrls(int type);

    // Appends the address unless the list already holds it (exact,
    // case-sensitive comparison).
    static void appendUrl(QStringList& urls, const QString& url);
};
