// main() of the program lab tests: Qt prepared as the program's own main()
// prepares it (desktop settings, high-DPI scaling, shared OpenGL contexts),
// then the application object and the test cases.
#include "ui/quihelper.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
