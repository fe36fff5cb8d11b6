// The screenshot tour: the vantrel program's own start-up (StartVantrel),
// then a walk through its windows that saves each as a picture and closes
// the main window, which ends the process. tools/screenshots.sh runs it in
// the test network under Xvfb.
//   screenshottour --out DIR [--cameras N] [--rtsp-cameras K]
//                  [--param-cameras LABEL=ADDRESS,...] [program options]
#include "screenshottour.h"

#include "vantrelstartup.h"

#include "ui/quihelper.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // As the program's main(): before the application object, desktop
    // settings, high-DPI scaling, shared OpenGL contexts.
    QUIHelper::initMain(true);
    QApplication app(argc, argv);

    QString error;
    QStringList programArguments;
    const ScreenshotTour::Settings tour =
        ScreenshotTour::parseArguments(QCoreApplication::arguments(), &programArguments, &error);
    VantrelOptions options;
    if (error.isEmpty())
        options = ParseVantrelOptions(programArguments, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "screenshottour: %s\n"
                             "usage: screenshottour --out DIR [--cameras N] [--rtsp-cameras K]"
                             " [--param-cameras LABEL=ADDRESS,...] [--documents DIR] [--debug-output]\n",
                     qPrintable(error));
        return 2;
    }
    RouteDebugOutput(options);
    const VantrelWindows windows = StartVantrel(options);
    ScreenshotTour::start(windows.frame, windows.main, tour);
    return app.exec();
}
