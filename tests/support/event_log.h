// The SDK's events as a test sees them: one decoder of the event records
// (session, upload and talk events) into plain entries, and one log per
// test program that the SDK's callback fills. The SDK keeps one callback per
// process: a test that needs the events installs recordEvent (every code)
// or recordKnownEvent (only the codes the decoder knows) in its SetUp.
#pragma once

#include "sdk/zvknet.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace testsupport {

struct EventEntry
{
    unsigned code;
    void* module;
    void* context;
    std::uint16_t port;
    int stage;
    int percent;
};

// Fills *out from an event's record; false for a code it does not know (the
// entry then carries the code alone).
inline bool decodeEvent(unsigned int code, long record, EventEntry* out)
{
    *out = EventEntry{code, nullptr, nullptr, 0, 0, 0};
    switch (code) {
    case ZVK_EVENT_ONLINE:
    case ZVK_EVENT_OFFLINE:
    case ZVK_EVENT_WEAK_PASSWORD: {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_LOGON_INFO*>(record);
        out->module = info->module;
        out->context = info->context;
        out->port = info->port;
        return true;
    }
    case ZVK_EVENT_UPDATE: {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_UPDATE_INFO*>(record);
        out->context = info->context;
        out->stage = info->stage;
        out->percent = info->percent;
        return true;
    }
    case ZVK_EVENT_TALK_OPEN:
    case ZVK_EVENT_TALK_CLOSE: {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_TALK_INFO*>(record);
        out->module = info->module;
        out->context = info->context;
        return true;
    }
    default:
        return false;
    }
}

struct EventLog
{
    using Entry = EventEntry;

    std::mutex lock;
    std::vector<Entry> entries;
    std::function<void(const Entry&)> hook;  // called on the raising thread

    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.clear();
        hook = nullptr;
    }
    void add(const Entry& e)
    {
        std::function<void(const Entry&)> call;
        {
            std::lock_guard<std::mutex> guard(lock);
            entries.push_back(e);
            call = hook;
        }
        if (call)
            call(e);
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
    // Waits at most ms for cond on the entries so far (no event loop served).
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

// The test program's log.
inline EventLog& eventLog()
{
    static EventLog log;
    return log;
}

// SDK event callbacks that fill eventLog(): every event, or only those the
// decoder knows (the discovery replies of a whole subnet stay out).
inline int recordEvent(unsigned int code, long record)
{
    EventEntry e;
    decodeEvent(code, record, &e);
    eventLog().add(e);
    return 0;
}

inline int recordKnownEvent(unsigned int code, long record)
{
    EventEntry e;
    if (decodeEvent(code, record, &e))
        eventLog().add(e);
    return 0;
}

}  // namespace testsupport
