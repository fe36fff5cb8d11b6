// The program's folders: the user's documents folder, the data folder
// "<documents>/Vantrel" below it (settings, log, skins, media) and the
// program folder. The controller's Init caches them once (InitFolders);
// readers on any thread get copies.
#pragma once

#include <QString>

class AppPaths
{
public:
    // The user's writable documents folder as Qt gives it (empty when Qt
    // knows none).
    static QString getPublicDocumentsPath();
    // The folder of the program's executable.
    static QString getExePath();
    // Creates the folder with its parents unless it exists. A path that
    // neither starts with "/" nor contains ":/" is taken relative to the
    // program folder. Nothing is reported.
    static void newDir(const QString& path);

    // "<documents>/Vantrel" and "<documents>/Vantrel/config.ini".
    static QString DataFolderOf(const QString& documents);
    static QString ConfigFileOf(const QString& documents);

    // The folder step of the controller's start-up: caches the documents
    // and program folders (documents: the given one, or Qt's when empty),
    // creates the data folder and its "log" folder, and points the log at
    // it. Returns the data folder.
    static QString InitFolders(const QString& documents = QString());

    // The cached folders; empty before InitFolders.
    static QString DocumentsPath();
    static QString ExePath();
    static QString DataPath();
};
