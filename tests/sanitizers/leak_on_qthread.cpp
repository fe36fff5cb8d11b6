// A block leaked on a QThread (the SDK's threads are QThreads): with the
// project's LeakSanitizer suppressions it must still be reported. The
// CTest entry passes when the report names the leaking function.
#include <QCoreApplication>
#include <QThread>

#include <cstring>

namespace {

char* volatile g_sink = nullptr;

class LeakOnQThread : public QThread
{
protected:
    void run() override
    {
        char* block = new char[100];
        std::memset(block, 1, 100);
        g_sink = block;
        g_sink = nullptr;  // the only pointer is gone
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LeakOnQThread thread;
    thread.start();
    return thread.wait(10000) ? 0 : 1;
}
