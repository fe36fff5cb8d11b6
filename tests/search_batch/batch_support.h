// Support of the batch tools' tests: the fake device library with broadcast
// sends, password writes and login passwords recorded, and a controller with
// logged-in cameras (the waits and the message-box answers are those of
// tests/support/widget_support.h). Nothing here reaches the network.
#pragma once

#include "fennick/fake_sdk.h"
#include "fennick/fennickapp.h"

#include <gtest/gtest.h>

#include "widget_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSet>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <string>
#include <vector>

class BatchSdk : public FakeSdk
{
public:
    struct Sent
    {
        std::string ip;      // the camera's address when it was sent
        std::string mac;
        int command;
        int extra;
        QByteArray body;
        bool socketsOpen;    // the broadcast sockets were open at the send
    };
    struct UserWrite
    {
        std::string ip;
        std::string name, oldpwd, newpwd;
    };

    // ---- Script
    // Broadcast result by MAC (default 0).
    std::map<std::string, ZVK_RESULT> broadcastResult;
    // Duration of every broadcast send, in ms.
    std::atomic<int> broadcastMs{0};
    // Runs first in every broadcast send, on the sender's thread, with the
    // camera's MAC (a test holds a send here).
    std::function<void(const std::string& mac)> beforeBroadcast;
    // While set, every write and command (configuration module) waits for
    // a release of writeGate; writesHeld counts those waiting.
    std::atomic<bool> holdWrites{false};
    QSemaphore writeGate;
    std::atomic<int> writesHeld{0};
    // Lets held writes go (and the ones to come).
    void releaseWrites()
    {
        holdWrites.store(false);
        writeGate.release(1000);
    }

    // ---- What happened
    std::vector<Sent> sent()
    {
        QMutexLocker l(&lock);
        return m_sent;
    }
    std::vector<UserWrite> userWrites()
    {
        QMutexLocker l(&lock);
        return m_userWrites;
    }
    // Password of every login (configuration module), by address, in order.
    std::vector<std::string> loginPasswords(const std::string& ip)
    {
        QMutexLocker l(&lock);
        return m_logins[ip];
    }
    std::atomic<int> udpOpens{0};
    std::atomic<int> udpCloses{0};
    std::atomic<bool> udpOpen{false};

    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        if (type == NET_MODULE_PARAM) {
            QMutexLocker l(&lock);
            m_logins[ip].push_back(password ? password : "");
        }
        return FakeSdk::OpenModule(type, ip, port, user, password, context, handle);
    }
    ZVK_RESULT SetParam(void* handle, ZVK_CONFIG_TYPE type, void* record, unsigned long channel,
                        unsigned long index) override
    {
        if (holdWrites.load()) {
            ++writesHeld;
            writeGate.acquire();
            --writesHeld;
        }
        if (type == ZVK_CFG_USER && record) {
            const auto* u = &static_cast<const _ZVK_USER_CFG_S*>(record)->user[0];
            UserWrite w{moduleOf(handle).ip, std::string(u->name, strnlen(u->name, sizeof u->name)),
                        std::string(u->oldpwd, strnlen(u->oldpwd, sizeof u->oldpwd)),
                        std::string(u->newpwd, strnlen(u->newpwd, sizeof u->newpwd))};
            QMutexLocker l(&lock);
            m_userWrites.push_back(w);
        }
        return FakeSdk::SetParam(handle, type, record, channel, index);
    }
    ZVK_RESULT BroadCastParam(void* handle, void* xml, int command, const char* mac, int extra,
                              int) override
    {
        ++calls;
        if (beforeBroadcast)
            beforeBroadcast(mac ? mac : "");
        if (const int ms = broadcastMs.load())
            QThread::msleep(ms);
        const Sent s{moduleOf(handle).ip, mac ? mac : "", command, extra,
                     QByteArray(static_cast<const char*>(xml)), udpOpen.load()};
        QMutexLocker l(&lock);
        m_sent.push_back(s);
        auto it = broadcastResult.find(s.mac);
        return it == broadcastResult.end() ? ZVK_OK : it->second;
    }
    ZVK_RESULT OpenUdpSocket() override
    {
        ++udpOpens;
        udpOpen.store(true);
        return ZVK_OK;
    }
    ZVK_RESULT CloseUdpSocket() override
    {
        ++udpCloses;
        udpOpen.store(false);
        return ZVK_OK;
    }

private:
    std::vector<Sent> m_sent;
    std::vector<UserWrite> m_userWrites;
    std::map<std::string, std::vector<std::string>> m_logins;
};

inline QString MacOf(int n)
{
    return QString::asprintf("00:1A:00:00:%02X:%02X", (n >> 8) & 0xFF, n & 0xFF);
}

// A controller after Init, with a main window, and cameras 1..n logged in
// (camera n at 10.0.0.n, MAC 00:1A:00:00:00:n).
struct Controller
{
    BatchSdk sdk;
    FennickApp app;
    QObject window;
    QTemporaryDir documents;

    explicit Controller(int cameras = 0)
    {
        sdk.fill = [](int type, void* record) {
            if (type == ZVK_CFG_SYSINFO) {
                static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
                static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
            }
        };
        app.Init(FennickApp::kEnglish, documents.path());
        app.SetMainWnd(&window);
        app.SetAuth("admin", "Old#pass1");
        for (int i = 1; i <= cameras; ++i)
            add(i);
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& o : app.Objects())
                if (!o->IsDeviceOpen())
                    return false;
            return true;
        }));
    }
    void add(int n, const char* ip = nullptr)
    {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(n);
        if (ip)
            std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "%s", ip);
        std::snprintf(r.Submask, sizeof r.Submask, "255.255.255.0");
        std::snprintf(r.Gateway, sizeof r.Gateway, "10.0.0.254");
        app.OnSearchEvent(&r, 0);
    }
    ~Controller() { app.UnInit(); }
};
