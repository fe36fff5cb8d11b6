// What the forms' lab suites share: the real controller and SDK started
// once per suite against the simulator, each test run only inside the test
// network and only once the cameras it uses are logged in.
#pragma once

#include "sdk_lab/controller_lab.h"
#include "ui/quihelper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

class FormsLabBase : public ControllerLab
{
public:
    static void SetUpTestSuite()
    {
        if (!InLab())
            return;
        VantrelInitResources();
        StartController();
    }
    static void TearDownTestSuite() { StopController(); }

protected:
    // Fails the test outside the test network; else waits until the given
    // cameras are logged in.
    void RequireCameras(std::initializer_list<int> cameras)
    {
        if (!InLab())
            GTEST_FAIL() << "run inside the test network: tools/lab/lab run --cameras 4 -- "
                            "test_params_forms_lab";
        ASSERT_TRUE(WaitOpen(std::vector<int>(cameras)));
    }
};
