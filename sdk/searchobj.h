// LAN discovery. For each selected local IPv4 address one worker
// (CMultiSocket) runs for the search duration; it owns a send thread that
// multicasts and broadcasts the discovery request every 2000 ms and a receive
// thread that reads replies from the multicast group and raises
// ZVK_EVENT_SEARCH for each valid one. CSearchObj, the one global discovery
// controller, starts and stops the workers.
#pragma once

#include "core_base/delay.h"

#include <QThread>

#include <atomic>
#include <cstddef>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace TARVIK {
class hSocket;
}

namespace NETSDK {

// Timing of discovery, in milliseconds.
constexpr unsigned long kSearchRequestPeriodMs = 2000;
constexpr unsigned long kSearchMinDurationMs = 500;
constexpr int kSearchPollMs = 100;         // worker and send-thread poll
constexpr int kSearchRecvWaitMs = 100;     // one receive wait; a stop is seen after it
constexpr unsigned long kSearchStopWaitMs = 2000;  // StopAllSocket waits at most this long
constexpr int kSearchRecvBufferBytes = 1 << 20;    // kernel receive buffer asked for
// The first request waits at most this long for the receive socket to be
// bound and in the group; after it the requests go out regardless.
constexpr unsigned long kSearchRecvReadyWaitMs = 500;

// Tests only: each receive thread sleeps this long before it opens its
// socket, as a thread started late on a loaded machine would. 0 (the
// default): no delay.
void SetRecvStartDelayForTest(unsigned long ms);

// A discovery reply that cannot be read (bad heads, undecodable or without
// a camera's record) is logged once per sender address, for at most this
// many addresses. True when this call logged it.
constexpr std::size_t kUnreadableLogLimit = 4096;
bool NoteUnreadableReply(const char* fromIp, int length);
void ForgetUnreadableRepliesForTest();

class CSendThread : public QThread
{
public:
    CSendThread() = default;
    ~CSendThread() override;

    // Stores the address, sets the running flag, arms the send timer with
    // 2000 ms and starts the thread unless it runs. Returns 0.
    int StartThread(const std::string& localIp);
    // Clears the running flag. Returns 0.
    int StopThread();

protected:
    void run() override;

private:
    // One request to the group and to 255.255.255.255 (port 60005). Returns
    // the second send's result, ZVK_ERR_GENERAL without a socket.
    int send();

    std::string m_localIp;
    TARVIK::hSocket* m_socket = nullptr;  // the thread's own socket while it runs
    Delay m_timer;
    std::atomic<bool> m_running{true};
};

class CRecvThread : public QThread
{
public:
    CRecvThread() = default;
    ~CRecvThread() override;

    // Stores the address, sets the running flag, clears the ready state and
    // starts the thread unless it runs. Returns 0.
    int StartThread(const std::string& localIp);
    // Clears the running flag and ends a WaitReady. Returns 0.
    int StopThread();

    // Waits until the thread's socket is set up (bound to the reply port and
    // joined to the group, as far as the system allowed) or could not be
    // opened, until the thread is stopped, or at most ms. True when the
    // socket is set up.
    bool WaitReady(unsigned long ms);

protected:
    void run() override;

private:
    enum class Readiness
    {
        Starting,
        Ready,
        Failed
    };
    void SetReadiness(Readiness state);

    // One receive (the whole datagram, up to kSearchRecvSize bytes); a valid
    // reply raises ZVK_EVENT_SEARCH on this thread while the running flag is
    // set, one that cannot be read is logged once per sender. 0 when the
    // heads were valid, ZVK_ERR_SEARCH_RECV otherwise.
    int recv();
    std::vector<char> m_buffer;

    std::string m_localIp;
    TARVIK::hSocket* m_socket = nullptr;  // the thread's own socket while it runs
    std::atomic<bool> m_running{true};
    std::mutex m_readyLock;
    std::condition_variable m_readyChanged;
    Readiness m_readiness = Readiness::Starting;  // guarded by m_readyLock
};

class CMultiSocket : public QThread
{
public:
    CMultiSocket() = default;
    ~CMultiSocket() override;

    // ZVK_ERR_GENERAL when the worker runs; else stores the address, arms the
    // duration timer (at least 500 ms) and starts the thread, which starts
    // the receive thread, waits until its socket is ready (at most
    // kSearchRecvReadyWaitMs) and only then the send thread, so that the
    // replies to the first request find the socket bound and in the group.
    // Returns 0.
    int startMultiGroupThread(const std::string& localIp, unsigned long durationMs);
    // Clears the running flags of the worker and its two threads. Returns 0.
    int stopMultiGroupThread();
    std::string getMultiGroupIP() const { return m_localIp; }

    // Whether thread is this worker or one of its two threads.
    bool OwnsThread(const QThread* thread) const;

protected:
    void run() override;

private:
    std::string m_localIp;
    Delay m_duration;
    CSendThread m_send;
    CRecvThread m_recv;
    std::atomic<bool> m_running{true};
};

class CSearchObj
{
public:
    CSearchObj() = default;
    // Stops every worker and waits for them (bounded).
    ~CSearchObj();

    CSearchObj(const CSearchObj&) = delete;
    CSearchObj& operator=(const CSearchObj&) = delete;

    // Starts one worker per selected local address ("0.0.0.0": all). The
    // context is not used. 0, or ZVK_ERR_SEARCH_ADDRESS for a null address.
    int SearchAllDevice(unsigned long durationMs, void* context, const char* localIp);

    // Stops every worker, waits for them (at most kSearchStopWaitMs in all;
    // the list lock is not held meanwhile) and deletes those that ended. A
    // worker that did not end in time (its receive thread is held up in the
    // event callback) raises no further event and is deleted later. Safe to
    // call from the event callback. Returns 0.
    int StopAllSocket();

    // Workers started and not yet deleted (running or finished).
    std::size_t WorkerCount();

private:
    // Deletes the workers of list that have ended; the others stay.
    static void ReapFinished(std::vector<CMultiSocket*>& list);

    std::mutex m_listLock;
    std::vector<CMultiSocket*> m_workers;
    std::vector<CMultiSocket*> m_retired;  // stopped but not ended in time
};

extern CSearchObj theSearchObj;

}  // namespace NETSDK
