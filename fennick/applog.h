// The program's log: one line per entry appended to "<data>/log/Vantrel.log"
// (UTF-8, lines ended by "\r\n", never truncated), and debug lines (level 0)
// to Qt's debug log. Nothing secret goes into either: no password, login
// digest, session id or address with credentials.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QtGlobal>

enum _ENUM_WX_DEBUG_TYPE
{
    WX_DEBUG_TRACE = 0,  // Qt debug log only
    WX_DEBUG_ERROR = 1,  // the log file
};

class AppLog
{
public:
    // Longest message, in bytes, after formatting.
    static constexpr int kMaxMessage = 1023;

    // Formats the message (printf rules, cut to 1023 bytes). Level 0: one
    // line "[<time>]Vantrel:<file function LINE:n> <message>" to Qt's debug
    // log. Other levels: one line "<yyyy-MM-dd HH:mm:ss>" + six blanks +
    // message + "\r\n" appended to the log file, each byte of the message
    // taken as one Latin-1 character; a file that cannot be opened loses the
    // line. Safe from any thread; lines of parallel writers never mix. A
    // file line is written with the C library's time and the system's file
    // calls, and the log's state is never destroyed: a thread may log while
    // the process ends, after its statics (Qt's own too) are gone.
    static void writeLog(const char* file, const char* function, int line, _ENUM_WX_DEBUG_TYPE level,
                         const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;

    // The file line for a message already formatted (without the cut).
    static QByteArray FileLine(const QDateTime& when, const QByteArray& message);
    // The debug line for level 0.
    static QString DebugLine(const QDateTime& when, const char* file, const char* function, int line,
                             const QByteArray& message);

    // An address as it may be logged: without user name and password, and
    // with the value of every query item that carries a session id or a
    // password ("auth", "authid", "password", "pwd", "psw") replaced by "*".
    static QString SafeUrl(const QUrl& url);

    // The data folder whose "log/Vantrel.log" receives the lines; set by
    // AppPaths::InitFolders. Empty: file lines are lost.
    static void SetDataFolder(const QString& dataFolder);
    static QString LogFilePath();

    // Failed socket calls of the device library go to the log file instead
    // of standard output: one line for each camera (its address) and cause
    // (the error number) the first time it happens, not one per try; a
    // failure without a camera (a datagram socket) is keyed by its call.
    // The start-up installs it before the first discovery.
    static void RouteSocketErrors();
    // One failed call, as the device library reports it: true when it was
    // written, false when its camera and cause are in the log already.
    static bool LogSocketError(int error, const char* message, const char* call, const char* peerIp,
                               unsigned peerPort);
    // Forgets which camera and cause were logged (tests).
    static void ResetSocketErrors();

    // Where Qt's debug and info messages (the player's diagnostics, the
    // debug lines of level 0) go. toTerminal false: installs a message
    // handler that appends them, one UTF-8 line each ended by "\n", to
    // DebugFilePath(); lines that come before the data folder is set are
    // kept (the first kMaxEarlyDebugLines) and written once it is. Warnings
    // and worse still go to the handler that was installed before
    // (standard error). toTerminal true: nothing changes. The program calls
    // it once, before its start-up.
    static void RouteDebugOutput(bool toTerminal);
    // "<data>/log/debug.log" (a line is lost while the log folder is
    // missing); empty while no data folder is set.
    static QString DebugFilePath();
    // The handler itself, for a test: true when the message was taken (a
    // debug or info message), false when it goes to the previous handler.
    static bool TakeDebugMessage(QtMsgType type, const QString& text);
    static constexpr int kMaxEarlyDebugLines = 256;
    // Most distinct camera-and-cause pairs logged; later new ones are
    // dropped, after one line that says so.
    static constexpr int kMaxSocketErrorKeys = 4096;
};

// Logs with the caller's file, function and line.
#define VANTREL_LOG(level, ...) AppLog::writeLog(__FILE__, __func__, __LINE__, (level), __VA_ARGS__)
