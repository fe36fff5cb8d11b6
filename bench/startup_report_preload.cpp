// Preloaded (LD_PRELOAD) into a child of bench_startup that knows nothing of
// the benchmark, the program itself (build/vantrel) or its floor
// (bench_startup_bare): when the application object is made, the start-up's
// end points (startup_paint.h) are watched on the first top-level widget
// that paints and reported on descriptor 3. The picture of the end point is
// saved where VANTREL_STARTUP_PICTURE names, when set. Both sides get the
// same module, so its own loading weighs on both alike.
#include "startup_paint.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

void WatchTheFirstWindow()
{
    // Lives until the child ends (_exit at the last end point).
    auto* report = new bench::StartupPaint;
    const char* picture = std::getenv("VANTREL_STARTUP_PICTURE");
    report->watchWindow(nullptr, picture ? std::string(picture) : std::string());
    QCoreApplication::instance()->installEventFilter(report);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchTheFirstWindow)
