#include "threadend.h"

#include <QDeadlineTimer>

namespace fennick {

bool WaitThreadEnd(QThread& thread, const QDeadlineTimer& deadline, const char* what)
{
    if (thread.wait(deadline))
        return true;
    qWarning("%s did not end within its bound; it ends on its own", what ? what : "a worker");
    return false;
}

bool WaitThreadEnd(QThread& thread, unsigned long boundMs, const char* what)
{
    return WaitThreadEnd(thread, QDeadlineTimer(qint64(boundMs)), what);
}

void LetThreadGo(QThread* thread)
{
    if (!thread)
        return;
    thread->setParent(nullptr);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Ended between the caller's wait and the connection: finished() has
    // gone out already (deleteLater may be asked twice).
    if (thread->isFinished())
        thread->deleteLater();
}

}  // namespace fennick
