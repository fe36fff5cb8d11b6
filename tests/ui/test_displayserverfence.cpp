// The display server's fence: on X11 its reply comes without the program
// waiting for it; elsewhere there is nothing to wait for.
#include "support_ui.h"

#include "ui/displayserverfence.h"

#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

TEST(DisplayServerFence, PassesOnceTheServerHasAnsweredAndNeverWaits)
{
    DisplayServerFence notStarted;
    EXPECT_TRUE(notStarted.passed());

    DisplayServerFence fence;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // No X server: nothing is sent and nothing waits.
        EXPECT_FALSE(fence.start());
        EXPECT_TRUE(fence.passed());
        return;
    }
    // A window's picture first, so the server has something to do.
    QWidget window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(fence.start());
    EXPECT_TRUE(waitFor([&]() { return fence.passed(); }, 5000));
    EXPECT_TRUE(fence.passed());  // and stays passed

    // Started again, and let go before its reply is looked at: the
    // connection goes on answering.
    ASSERT_TRUE(fence.start());
    {
        DisplayServerFence dropped;
        ASSERT_TRUE(dropped.start());
    }
    EXPECT_TRUE(waitFor([&]() { return fence.passed(); }, 5000));
    window.update();
    QCoreApplication::processEvents();
}
