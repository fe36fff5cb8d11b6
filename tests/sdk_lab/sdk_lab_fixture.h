// What the SDK's lab suites share: a lab camera's addresses and ports as the
// simulator reports them, the time of its last request, and a fixture that
// runs only inside the test network and, after each test, closes the
// modules it opened and clears the fault switches it set.
#pragma once

#include "camsim_control.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace camsim {

struct LabCamera
{
    int index = -1;
    std::string ip;
    std::uint16_t http = 0;
    std::uint16_t web2 = 0;
    std::uint16_t talk = 0;
    std::uint16_t update = 0;
};

inline LabCamera labCamera(int index)
{
    const QJsonObject c = camera(index);
    LabCamera cam;
    cam.index = index;
    cam.ip = c.value(QLatin1String("ip")).toString().toStdString();
    cam.http = std::uint16_t(c.value(QLatin1String("http_port")).toInt());
    cam.web2 = std::uint16_t(c.value(QLatin1String("web2_port")).toInt());
    cam.talk = std::uint16_t(c.value(QLatin1String("talk_port")).toInt());
    cam.update = std::uint16_t(c.value(QLatin1String("update_port")).toInt());
    return cam;
}

// The time of camera index's latest logged request (0: none): a test takes
// it before an action and reads the requests since.
inline double lastTime(int index)
{
    double t = 0;
    for (const QJsonObject& r : requests(index))
        t = std::max(t, r.value(QLatin1String("time")).toDouble());
    return t;
}

class SdkLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("VANTREL_LAB") || qEnvironmentVariableIsEmpty("VANTREL_LAB_CAMSIM"))
            GTEST_SKIP() << "runs only inside the test network (tools/lab)";
    }
    // Faults first, so that the logouts meet cameras that answer.
    void TearDown() override
    {
        for (int i : m_faulted)
            clearFaults(i);
        for (void* h : m_open)
            ZVKNET_CloseModule(h);
    }

    // Opens a module of the camera at port (0: its HTTP port); the handle is
    // closed after the test unless close() was called.
    void* open(const LabCamera& cam, int* result, const char* user = "admin",
               const char* password = "admin123", int type = NET_MODULE_PARAM,
               void* context = nullptr, std::uint16_t port = 0)
    {
        void* handle = nullptr;
        *result = ZVKNET_OpenModule(static_cast<_NET_MODULE_TYPE_E>(type), cam.ip.c_str(),
                                    port ? port : cam.http, user, password, context, &handle);
        if (handle)
            m_open.push_back(handle);
        return handle;
    }
    // The same with the factory login, expected to succeed.
    void* mustOpen(const LabCamera& cam, int type = NET_MODULE_PARAM)
    {
        int result = -1;
        void* handle = open(cam, &result, "admin", "admin123", type);
        EXPECT_EQ(result, ZVK_OK);
        return handle;
    }
    void close(void* handle)
    {
        m_open.erase(std::remove(m_open.begin(), m_open.end(), handle), m_open.end());
        EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    }
    // Sets fault switches on camera index; they are cleared after the test.
    void faults(int index, const QJsonObject& f)
    {
        m_faulted.push_back(index);
        setFaults(index, f);
    }

    std::vector<void*> m_open;
    std::vector<int> m_faulted;
};

}  // namespace camsim
