// Shared main for the test programs: a QApplication exists for tests that
// need widgets or images, on the offscreen platform unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>
#include <csignal>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
