// Collects the SDK's session, talk and upload events for the lab suites. The
// SDK keeps one callback per process: a test that needs these events
// installs labEvent in its SetUp.
#pragma once

#include "sdk/zvknet.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace labevents {

struct Entry
{
    unsigned code;
    void* module;
    void* context;
    std::uint16_t port;
    int stage;
    int percent;
};

struct Log
{
    std::mutex lock;
    std::vector<Entry> entries;
    std::function<void(const Entry&)> hook;  // called on the raising thread

    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.clear();
        hook = nullptr;
    }
    std::vector<Entry> snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
    // Codes of the events raised for one module (any module when null).
    std::vector<unsigned> codes(void* module = nullptr)
    {
        std::vector<unsigned> out;
        for (const Entry& e : snapshot())
            if (!module || e.module == module)
                out.push_back(e.code);
        return out;
    }
    int count(unsigned code, void* module = nullptr)
    {
        int n = 0;
        for (unsigned c : codes(module))
            n += c == code;
        return n;
    }
    // Waits at most ms for cond on the entries so far.
    bool waitFor(const std::function<bool(const std::vector<Entry>&)>& cond, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (cond(snapshot()))
                return true;
            QThread::msleep(20);
        }
        return cond(snapshot());
    }
};

inline Log& log()
{
    static Log l;
    return l;
}

inline int labEvent(unsigned int code, long record)
{
    Entry e{code, nullptr, nullptr, 0, 0, 0};
    switch (code) {
    case ZVK_EVENT_ONLINE:
    case ZVK_EVENT_OFFLINE:
    case ZVK_EVENT_WEAK_PASSWORD: {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_LOGON_INFO*>(record);
        e.module = info->module;
        e.context = info->context;
        e.port = info->port;
        break;
    }
    case ZVK_EVENT_UPDATE: {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_UPDATE_INFO*>(record);
        e.context = info->context;
        e.stage = info->stage;
        e.percent = info->percent;
        break;
    }
    case ZVK_EVENT_TALK_OPEN:
    case ZVK_EVENT_TALK_CLOSE: {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_TALK_INFO*>(record);
        e.module = info->module;
        e.context = info->context;
        break;
    }
    default:
        return 0;
    }
    std::function<void(const Entry&)> hook;
    {
        std::lock_guard<std::mutex> guard(log().lock);
        log().entries.push_back(e);
        hook = log().hook;
    }
    if (hook)
        hook(e);
    return 0;
}

}  // namespace labevents
