#include "threadend.h"

#include <QDeadlineTimer>

namespace fennick {

bool WaitThreadEnd(QThread& thread, unsigned long boundMs, const char* what)
{
    if (thread.wait(QDeadlineTimer(qint64(boundMs))))
        return true;
    qWarning("%s did not end within %lu ms; waiting for it", what ? what : "a worker", boundMs);
    thread.wait();
    return false;
}

}  // namespace fennick
