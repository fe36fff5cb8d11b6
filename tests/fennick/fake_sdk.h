// A stand-in for the device SDK behind the application's SDK backend: every
// call is answered from the test's script, nothing reaches the network.
#pragma once

#include "fennick/sdkseam.h"
#include "support/reports.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class FakeSdk : public fennick::SdkBackend
{
public:
    struct Module
    {
        int type;
        std::string ip;
        uint16_t port;
    };

    FakeSdk() { fennick::SetSdkBackend(this); }
    ~FakeSdk() override { fennick::SetSdkBackend(nullptr); }

    // ---- Script (set before the calls)
    // Login result by camera address (default 0).
    std::map<std::string, ZVK_RESULT> loginResult;
    // Reads: result by type (default 0) and a filler for the record.
    std::map<int, ZVK_RESULT> readResult;
    std::function<void(int type, void* record)> fill;
    // Per camera (its address), run after fill.
    std::function<void(const std::string& ip, int type, void* record)> fillFor;
    // Delay of every read, in ms.
    std::atomic<int> readDelayMs{0};
    // Delay of every write and command, in ms (counted as slow calls, as
    // the reads' delay is).
    std::atomic<int> writeDelayMs{0};
    // Delay of every module close (the camera's logout), in ms.
    std::atomic<int> closeDelayMs{0};
    // Writes and commands: result by camera address (default 0).
    std::map<std::string, ZVK_RESULT> writeResult;
    // Runs first in every write and command, on the caller's thread, with
    // the camera's address (a test holds a camera's answer here).
    std::function<void(const std::string& ip)> beforeWrite;
    // Ability buffers: the filler gets the head.
    std::function<ZVK_RESULT(const _ZVK_CAPABILITY_HEAD_S&, char*, unsigned long)> ability;
    // Per camera (its address), used instead of ability when set.
    std::function<ZVK_RESULT(const std::string& ip, const _ZVK_CAPABILITY_HEAD_S&, char*, unsigned long)>
        abilityFor;
    // Upload: duration and result by address.
    std::atomic<int> uploadMs{0};
    std::map<std::string, ZVK_RESULT> uploadResult;

    // ---- What happened
    std::atomic<int> calls{0};
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
    std::atomic<int> heartbeatsOpened{0};
    std::atomic<int> heartbeatsClosed{0};
    // Slow calls (reads, downloads) made on the application's own thread,
    // and how many are running right now.
    std::atomic<int> slowCallsOnGuiThread{0};
    std::atomic<int> slowCallsInFlight{0};

    // Counts one slow call while it lasts (see slowCallsInFlight).
    struct SlowCall
    {
        explicit SlowCall(FakeSdk& sdk) : m_sdk(sdk)
        {
            const QCoreApplication* app = QCoreApplication::instance();
            if (app && QThread::currentThread() == app->thread())
                ++m_sdk.slowCallsOnGuiThread;
            ++m_sdk.slowCallsInFlight;
        }
        ~SlowCall() { --m_sdk.slowCallsInFlight; }
        FakeSdk& m_sdk;
    };
    std::atomic<int> uploadsNow{0};
    std::atomic<int> uploadsPeak{0};
    std::atomic<int> searches{0};
    std::atomic<int> searchStops{0};
    std::map<int, int> readsByType;
    std::map<std::string, int> writesByIp;
    std::map<std::string, uint16_t> portMoves;
    QMutex lock;

    Module moduleOf(void* handle)
    {
        QMutexLocker l(&lock);
        auto it = m_modules.find(handle);
        return it == m_modules.end() ? Module{0, "", 0} : it->second;
    }
    int openModules()
    {
        QMutexLocker l(&lock);
        return int(m_modules.size());
    }

    ZVK_RESULT SetEventCallback(ZVKNET_EVENT_CALLBACK) override { return ++calls, ZVK_OK; }
    ZVK_RESULT SearchAllDevice(unsigned long, void*, const char*) override
    {
        ++calls;
        ++searches;
        return ZVK_OK;
    }
    ZVK_RESULT StopSearchAllDevice() override
    {
        ++calls;
        ++searchStops;
        return ZVK_OK;
    }
    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char*,
                          const char*, void*, void** handle) override
    {
        ++calls;
        ZVK_RESULT r = ZVK_OK;
        {
            QMutexLocker l(&lock);
            if (type == NET_MODULE_PARAM) {
                auto it = loginResult.find(ip);
                if (it != loginResult.end())
                    r = it->second;
            }
            if (r != ZVK_OK && r != ZVK_DEV_WEAK_PASSWORD)
                return r;
            void* h = reinterpret_cast<void*>(++m_next);
            m_modules[h] = Module{int(type), ip, port};
            *handle = h;
        }
        ++opened;
        return r;
    }
    ZVK_RESULT CloseModule(void* handle) override
    {
        ++calls;
        const Module m = moduleOf(handle);
        if (m.type == NET_MODULE_TALK)
            Observe("talk close " + m.ip);
        if (const int ms = closeDelayMs.load())
            QThread::msleep(ms);
        {
            QMutexLocker l(&lock);
            if (m_modules.erase(handle))
                ++closed;
        }
        if (m.type == NET_MODULE_PARAM)
            Observe("closed " + m.ip);
        return ZVK_OK;
    }
    ZVK_RESULT UpdateConnPort(void* handle, uint16_t port) override
    {
        ++calls;
        QMutexLocker l(&lock);
        portMoves[m_modules[handle].ip] = port;
        return ZVK_OK;
    }
    ZVK_RESULT GetCapability(void* handle, _ZVK_CAPABILITY_HEAD_S* head, char* buffer,
                             unsigned long size, char*) override
    {
        ++calls;
        if (abilityFor)
            return abilityFor(moduleOf(handle).ip, *head, buffer, size);
        return ability ? ability(*head, buffer, size) : ZVK_OK;
    }
    ZVK_RESULT GetParam(void* handle, ZVK_CONFIG_TYPE type, void* record, unsigned long,
                        unsigned long) override
    {
        ++calls;
        if (const int ms = readDelayMs.load()) {
            SlowCall slow(*this);
            QThread::msleep(ms);
        }
        ZVK_RESULT r = ZVK_OK;
        std::string ip;
        {
            QMutexLocker l(&lock);
            if (!m_modules.count(handle))
                return ZVK_ERR_GENERAL;
            ip = m_modules[handle].ip;
            ++readsByType[int(type)];
            auto it = readResult.find(int(type));
            if (it != readResult.end())
                r = it->second;
        }
        if (r == ZVK_OK && fill)
            fill(int(type), record);
        if (r == ZVK_OK && fillFor)
            fillFor(ip, int(type), record);
        return r;
    }
    ZVK_RESULT SetParam(void* handle, ZVK_CONFIG_TYPE, void*, unsigned long, unsigned long) override
    {
        ++calls;
        if (beforeWrite) {
            std::string ip;
            {
                QMutexLocker l(&lock);
                ip = m_modules[handle].ip;
            }
            beforeWrite(ip);
        }
        if (const int ms = writeDelayMs.load()) {
            SlowCall slow(*this);
            QThread::msleep(ms);
        }
        std::string ip;
        ZVK_RESULT r = ZVK_OK;
        {
            QMutexLocker l(&lock);
            ip = m_modules[handle].ip;
            ++writesByIp[ip];
            auto it = writeResult.find(ip);
            if (it != writeResult.end())
                r = it->second;
        }
        Observe("write " + ip);
        return r;
    }
    // A write changes nothing of what the camera sent.
    ZVK_RESULT CheckParam(void*, ZVK_CONFIG_TYPE, const void*, unsigned long, unsigned long,
                          _ZVK_WRITE_CHANGE_S*, uint32_t, uint32_t* count) override
    {
        if (count)
            *count = 0;
        return ZVK_OK;
    }
    ZVK_RESULT ProcCmd(void* handle, ZVK_CMD_TYPE, void*, void*, unsigned long, unsigned long,
                       unsigned long) override
    {
        return SetParam(handle, ZVK_CFG_SYSINFO, nullptr, 0, 0);
    }
    ZVK_RESULT OpenHeartBeat(void*) override
    {
        ++calls;
        ++heartbeatsOpened;
        return ZVK_OK;
    }
    ZVK_RESULT CloseHeartBeat(void*) override
    {
        ++calls;
        ++heartbeatsClosed;
        return ZVK_OK;
    }
    ZVK_RESULT Upload(void* handle, const char*, void* context) override
    {
        ++calls;
        const int now = ++uploadsNow;
        int peak = uploadsPeak.load();
        while (now > peak && !uploadsPeak.compare_exchange_weak(peak, now)) {
        }
        QThread::msleep(uploadMs.load());
        --uploadsNow;
        QMutexLocker l(&lock);
        auto it = uploadResult.find(m_modules[handle].ip);
        return it == uploadResult.end() ? ZVK_OK : it->second;
    }
    ZVK_RESULT GetUpgradeLogin(char* user, uint32_t, char* password, uint32_t) override
    {
        ++calls;
        std::strcpy(user, "u");
        std::strcpy(password, "p");
        return ZVK_OK;
    }
    ZVK_RESULT OpenUdpSocket() override { return ++calls, ZVK_OK; }
    ZVK_RESULT CloseUdpSocket() override { return ++calls, ZVK_OK; }
    ZVK_RESULT SendTalkData(void* handle, const char*, unsigned long length) override
    {
        ++calls;
        lastTalkLength = length;
        ++talkSends;
        Observe("talk data " + moduleOf(handle).ip);
        return ZVK_OK;
    }
    std::atomic<unsigned long> lastTalkLength{0};
    std::atomic<int> talkSends{0};
    // Told, on the caller's thread, of every talk block sent ("talk data
    // <ip>"), talk channel closed ("talk close <ip>"), write or command
    // answered ("write <ip>") and camera logged out ("closed <ip>"), in
    // order. Set before the calls.
    std::function<void(const std::string& event)> observe;
    void Observe(const std::string& event)
    {
        if (observe)
            observe(event);
    }

private:
    std::map<void*, Module> m_modules;
    uintptr_t m_next = 0x1000;
};

// A discovery reply of camera n (MAC 00:1A:00:00:00:n, address 10.0.0.n).
inline _ZVK_EVENT_DEVICE_INFO_EX FakeReply(int n, const char* version = "V1.0.3.20-build:20250101000000")
{
    _ZVK_EVENT_DEVICE_INFO_EX r;
    std::memset(&r, 0, sizeof r);
    const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, uint8_t(n >> 8), uint8_t(n)};
    std::memcpy(r.MacAddress, mac, 6);
    std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "10.0.%d.%d", n >> 8, n & 0xFF);
    std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "%s", version);
    r.HttpPort = 80;
    return r;
}

#include "fennick/fennickapp.h"

#include <vector>

// The controller's login and step reports, recorded on whatever thread
// emits them (QSignalSpy is not safe against several emitting threads).
class ReportLog
{
public:
    struct Entry
    {
        bool net;   // NetResult, else FactoryResult
        QString mac;
        int step;   // FactoryResult's step, NetResult's type
        int state;
        QString hex;
    };

    explicit ReportLog(FennickApp* app)
    {
        m_reports.keep(QObject::connect(app, &FennickApp::NetResult, app,
                         [add = m_reports.adder()](QString mac, int type, int state) {
                             add(Entry{true, mac, type, state, QString()});
                         },
                         Qt::DirectConnection));
        m_reports.keep(QObject::connect(app, &FennickApp::FactoryResult, app,
                         [add = m_reports.adder()](QString mac, int step, int state, QString hex) {
                             add(Entry{false, mac, step, state, hex});
                         },
                         Qt::DirectConnection));
    }
    std::vector<Entry> entries() { return m_reports.all(); }
    std::vector<Entry> take() { return m_reports.take(); }
    int count(bool net, int step, int state)
    {
        int n = 0;
        for (const Entry& e : entries())
            n += (e.net == net && e.step == step && e.state == state) ? 1 : 0;
        return n;
    }

private:
    testsupport::Reports<Entry> m_reports;
};
