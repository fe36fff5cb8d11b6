// ThreadSanitizer support for the test programs of the TSan build
// (VANTREL_TSAN). ThreadSanitizer sees the synchronisation of instrumented
// code and of the C library calls it intercepts. It cannot see:
//  - Qt's own: Qt is not built with it, and QMutex, QWaitCondition, the
//    hand-over of a job to a QThreadPool thread and the end of a QThread
//    synchronise through atomics and futexes inside libQt5Core;
//  - pthread_mutex_clocklock, which this run-time (clang 14) does not
//    intercept and libstdc++'s std::timed_mutex::try_lock_for uses.
// The wrappers below state what those functions guarantee, at their own
// boundary, with the run-time's annotations; project code is not touched.
// The Qt functions are wrapped with the linker's --wrap (see
// tests/CMakeLists.txt), so every call the program's own objects make goes
// through them.
#include <QDeadlineTimer>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QWaitCondition>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

extern "C" {

// ---- QMutex: a lock acquires what the previous unlock released.
void __real__ZN6QMutex4lockEv(QMutex* mutex);
void __real__ZN6QMutex6unlockEv(QMutex* mutex);
bool __real__ZN6QMutex7tryLockEi(QMutex* mutex, int timeout);

void __wrap__ZN6QMutex4lockEv(QMutex* mutex)
{
    __real__ZN6QMutex4lockEv(mutex);
    __tsan_acquire(mutex);
}

void __wrap__ZN6QMutex6unlockEv(QMutex* mutex)
{
    __tsan_release(mutex);
    __real__ZN6QMutex6unlockEv(mutex);
}

bool __wrap__ZN6QMutex7tryLockEi(QMutex* mutex, int timeout)
{
    const bool locked = __real__ZN6QMutex7tryLockEi(mutex, timeout);
    if (locked)
        __tsan_acquire(mutex);
    return locked;
}

// ---- QWaitCondition: wait() unlocks the caller's mutex and locks it again
// before it returns, both inside libQt5Core, where the QMutex wrappers
// above never see it. For the caller the mutex is released when the wait
// begins and acquired when it returns (woken or timed out alike), as a
// lock that its unlock and lock would state. Nothing more is stated: a
// wake alone orders nothing (a waker that changes the shared state under
// the mutex is ordered by the mutex; one that does not is a real race).
bool __real__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(QWaitCondition* condition,
                                                             QMutex* mutex, QDeadlineTimer deadline);
bool __real__ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition* condition, QMutex* mutex,
                                               unsigned long time);

bool __wrap__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(QWaitCondition* condition,
                                                             QMutex* mutex, QDeadlineTimer deadline)
{
    __tsan_release(mutex);
    const bool woken = __real__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(condition, mutex, deadline);
    __tsan_acquire(mutex);
    return woken;
}

bool __wrap__ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition* condition, QMutex* mutex,
                                               unsigned long time)
{
    __tsan_release(mutex);
    const bool woken = __real__ZN14QWaitCondition4waitEP6QMutexm(condition, mutex, time);
    __tsan_acquire(mutex);
    return woken;
}

}  // extern "C"

// ---- QThreadPool: what a caller did before it started a job happens
// before the job runs on a pool thread. The pool hands the job over under
// its own mutex, inside libQt5Core; so the job is wrapped in one that
// acquires, on the pool thread, what the start released, before anything
// of the job (the caller's QRunnable and what it holds) is read there.
namespace {

class OrderedRunnable final : public QRunnable
{
public:
    explicit OrderedRunnable(QRunnable* job) : m_job(job) {}
    ~OrderedRunnable() override
    {
        if (m_job->autoDelete())
            delete m_job;
    }
    void run() override
    {
        __tsan_acquire(this);
        m_job->run();
    }

private:
    QRunnable* m_job;
};

}  // namespace

extern "C" {

void __real__ZN11QThreadPool5startEP9QRunnablei(QThreadPool* pool, QRunnable* job, int priority);

void __wrap__ZN11QThreadPool5startEP9QRunnablei(QThreadPool* pool, QRunnable* job, int priority)
{
    if (!job) {
        __real__ZN11QThreadPool5startEP9QRunnablei(pool, job, priority);
        return;
    }
    auto* ordered = new OrderedRunnable(job);
    __tsan_release(ordered);
    __real__ZN11QThreadPool5startEP9QRunnablei(pool, ordered, priority);
}

// ---- QThread: everything the thread did before it finished happens before
// a caller learns that it finished (wait() true, isFinished() true,
// isRunning() false). The thread releases when it emits finished(), which
// QThread does on the thread after run() and before wait() returns.
// isFinished() and isRunning() report the end a little earlier, as soon as
// run() has returned; after such an answer the wrapper waits (bounded) for
// the thread to complete its finish, so that the release has happened.
void __real__ZN7QThread5startENS_8PriorityE(QThread* thread, QThread::Priority priority);
bool __real__ZN7QThread4waitE14QDeadlineTimer(QThread* thread, QDeadlineTimer deadline);
bool __real__ZN7QThread4waitEm(QThread* thread, unsigned long time);
bool __real__ZNK7QThread10isFinishedEv(const QThread* thread);
bool __real__ZNK7QThread9isRunningEv(const QThread* thread);

}  // extern "C"

namespace {

void acquireEndOf(const QThread* thread)
{
    auto* self = const_cast<QThread*>(thread);
    if (QThread::currentThread() != self
        && __real__ZN7QThread4waitE14QDeadlineTimer(self, QDeadlineTimer(10000)))
        __tsan_acquire(self);
}

}  // namespace

extern "C" {

void __wrap__ZN7QThread5startENS_8PriorityE(QThread* thread, QThread::Priority priority)
{
    static const char kHooked[] = "_vantrel_tsan_finished_hook";
    if (!thread->property(kHooked).toBool()) {
        thread->setProperty(kHooked, true);
        // Without a capture: the slot runs last on the ending thread, after
        // a queued deleteLater() may already have let the owner delete the
        // thread and this connection; the slot reads nothing of its own.
        // finished() is emitted on the thread itself, so currentThread() is
        // the QThread being ended.
        QObject::connect(thread, &QThread::finished, thread,
                         [] { __tsan_release(QThread::currentThread()); },
                         Qt::DirectConnection);
    }
    __real__ZN7QThread5startENS_8PriorityE(thread, priority);
}

bool __wrap__ZN7QThread4waitE14QDeadlineTimer(QThread* thread, QDeadlineTimer deadline)
{
    const bool ended = __real__ZN7QThread4waitE14QDeadlineTimer(thread, deadline);
    if (ended)
        __tsan_acquire(thread);
    return ended;
}

bool __wrap__ZN7QThread4waitEm(QThread* thread, unsigned long time)
{
    const bool ended = __real__ZN7QThread4waitEm(thread, time);
    if (ended)
        __tsan_acquire(thread);
    return ended;
}

bool __wrap__ZNK7QThread10isFinishedEv(const QThread* thread)
{
    const bool finished = __real__ZNK7QThread10isFinishedEv(thread);
    if (finished)
        acquireEndOf(thread);
    return finished;
}

bool __wrap__ZNK7QThread9isRunningEv(const QThread* thread)
{
    const bool running = __real__ZNK7QThread9isRunningEv(thread);
    if (!running)
        acquireEndOf(thread);
    return running;
}

// ---- pthread_mutex_clocklock: a lock like pthread_mutex_timedlock, which
// the run-time knows; the C library's function does the locking.
int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* abstime)
{
    using Fn = int (*)(pthread_mutex_t*, clockid_t, const struct timespec*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_clocklock"));
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    const int result = real(mutex, clock, abstime);
    __tsan_mutex_post_lock(mutex, result == 0 ? __tsan_mutex_try_lock
                                              : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed,
                           0);
    return result;
}

}  // extern "C"
