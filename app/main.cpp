// The vantrel program: finds the network cameras of the LAN and configures
// them. The process ends in the main window's close handler.
#include "vantrelstartup.h"

#include "ui/quihelper.h"
#include "video/freedmemory.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Before any thread: the pictures' large blocks are mapped apart, so
    // that memory freed when the streams close goes back to the system.
    video::PlaceLargeBlocksApart();
    // Before the application object: desktop settings, high-DPI scaling,
    // shared OpenGL contexts.
    QUIHelper::initMain(true);
    QApplication app(argc, argv);

    QString error;
    const VantrelOptions options = ParseVantrelOptions(QCoreApplication::arguments(), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vantrel: %s\n"
                             "usage: vantrel [--documents DIR] [--debug-output]\n",
                     qPrintable(error));
        return 2;
    }
    // Debug lines to "<data>/log/debug.log", unless asked for here.
    RouteDebugOutput(options);
    StartVantrel(options);
    return app.exec();
}
