// Shared main for the test programs: a QCoreApplication exists for every
// test; the widgets' suite (VANTREL_TEST_WIDGETS) gets a QApplication instead,
// on the offscreen platform unless told otherwise.
#ifdef VANTREL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::signal(SIGPIPE, SIG_IGN);

    // Listing the tests (CTest does it at build time) needs no GUI; skipping
    // the platform plugin keeps that step fast and free of its allocations.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            listing = true;

    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<TestApplication> app;
    if (!listing)
        app = std::make_unique<TestApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
