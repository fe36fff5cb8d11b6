#include "searchobj.h"

#include "discoverypacket.h"
#include "core_base/hsocket.h"
#include "netapp.h"
#include "sdksettings.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <mutex>
#include <set>
#include <string>

namespace NETSDK {

namespace {
std::atomic<unsigned long> g_recvStartDelayMs{0};
}

void SetRecvStartDelayForTest(unsigned long ms)
{
    g_recvStartDelayMs = ms;
}

namespace {

// Senders whose unreadable reply was logged (shared by every receive thread).
std::mutex g_unreadableLock;
std::set<std::string> g_unreadableFrom;

}  // namespace

bool NoteUnreadableReply(const char* fromIp, int length)
{
    const std::string from = fromIp ? std::string(fromIp) : std::string();
    {
        std::lock_guard<std::mutex> guard(g_unreadableLock);
        // Once per sender; the set is bounded, a flood of senders is not
        // logged beyond it.
        if (g_unreadableFrom.count(from) || g_unreadableFrom.size() >= kUnreadableLogLimit)
            return false;
        g_unreadableFrom.insert(from);
    }
    qWarning("discovery: a reply from %s (%d bytes) could not be read; further replies from "
             "this address that cannot be read are not logged",
             from.c_str(), length);
    return true;
}

void ForgetUnreadableRepliesForTest()
{
    std::lock_guard<std::mutex> guard(g_unreadableLock);
    g_unreadableFrom.clear();
}

// ---------------------------------------------------------------------------
// Send thread

CSendThread::~CSendThread()
{
    m_running = false;
    wait();
}

int CSendThread::StartThread(const std::string& localIp)
{
    m_localIp = localIp;
    m_running = true;
    m_timer.BeginTick_I(kSearchRequestPeriodMs, false);
    if (!isRunning())
        start();
    return ZVK_OK;
}

int CSendThread::StopThread()
{
    m_running = false;
    return ZVK_OK;
}

int CSendThread::send()
{
    if (!m_socket)
        return ZVK_ERR_GENERAL;
    const std::vector<std::uint8_t> packet =
        BuildSearchRequest(SdkSettings::TypeByte(), DrawPacketRandom(), SdkSettings::Keys());
    const char* data = reinterpret_cast<const char*>(packet.data());
    const unsigned length = unsigned(packet.size());
    m_socket->sendTo(data, length, kSearchGroup, kSearchRequestPort);
    return m_socket->sendTo(data, length, kLimitedBroadcast, kSearchRequestPort);
}

void CSendThread::run()
{
    // Nothing may unwind out of the thread.
    try {
        TARVIK::hSocket socket(1, 2);
        if (!socket.open())
            return;
        // Broadcast on; bound to the local address so that broadcast and
        // multicast leave on this address's interface; the group joined on the
        // same address, which is also the outgoing multicast interface.
        socket.setBroadcast(true);
        socket.setReuseAddr(true);  // a second search on the same address binds too
        socket.bind(m_localIp.c_str(), kSearchRequestPort);
        TARVIK::NetAddr group;
        group.setIP(m_localIp.c_str());
        group.setMulticastIP(kSearchGroup);
        group.setPORT(kSearchRequestPort);
        socket.setMulticast(group, true);
        m_socket = &socket;

        while (m_running) {
            if (!m_timer.IsOntime_I())
                send();
            while (m_running && !m_timer.IsOntime_I())
                msleep(kSearchPollMs);
            if (m_running && m_timer.IsOntime_I())
                m_timer.BeginTick_I(kSearchRequestPeriodMs, false);
            msleep(20);
        }

        m_socket = nullptr;
        socket.close();
    } catch (...) {
        m_socket = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Receive thread

CRecvThread::~CRecvThread()
{
    m_running = false;
    wait();
}

int CRecvThread::StartThread(const std::string& localIp)
{
    m_running = true;
    m_localIp = localIp;
    if (!isRunning()) {
        SetReadiness(Readiness::Starting);
        start();
    }
    return ZVK_OK;
}

int CRecvThread::StopThread()
{
    {
        // Under the lock, so that a WaitReady between its test and its
        // sleep cannot miss the wake-up.
        std::lock_guard<std::mutex> guard(m_readyLock);
        m_running = false;
    }
    m_readyChanged.notify_all();
    return ZVK_OK;
}

void CRecvThread::SetReadiness(Readiness state)
{
    {
        std::lock_guard<std::mutex> guard(m_readyLock);
        m_readiness = state;
    }
    m_readyChanged.notify_all();
}

bool CRecvThread::WaitReady(unsigned long ms)
{
    std::unique_lock<std::mutex> lock(m_readyLock);
    m_readyChanged.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return m_readiness != Readiness::Starting || !m_running; });
    return m_readiness == Readiness::Ready;
}

int CRecvThread::recv()
{
    if (!m_socket)
        return ZVK_ERR_SEARCH_RECV;
    // The whole datagram, up to the largest UDP payload.
    if (m_buffer.size() != std::size_t(kSearchRecvSize))
        m_buffer.assign(std::size_t(kSearchRecvSize), 0);
    TARVIK::NetAddr from;
    const int n = m_socket->recvFrom(m_buffer.data(), unsigned(m_buffer.size()), from,
                                     kSearchRecvWaitMs);
    if (n <= 0)
        return ZVK_ERR_SEARCH_RECV;

    _ZVK_EVENT_DEVICE_INFO_EX record;
    const ReplyStatus status = ParseSearchReply(
        reinterpret_cast<const std::uint8_t*>(m_buffer.data()), n, SdkSettings::Keys(), &record);
    if (status != ReplyStatus::Record && m_running)
        NoteUnreadableReply(from.getIP(), n);
    if (status == ReplyStatus::Invalid)
        return ZVK_ERR_SEARCH_RECV;
    // A stopped search raises nothing more.
    if (status == ReplyStatus::Record && m_running)
        theNetApp.DispatchMsg(ZVK_EVENT_SEARCH, &record);
    return ZVK_OK;
}

void CRecvThread::run()
{
    // Nothing may unwind out of the thread.
    try {
        const unsigned long delayMs = g_recvStartDelayMs.load();
        if (delayMs)
            msleep(delayMs);
        TARVIK::hSocket socket(1, 2);
        if (!socket.open()) {
            SetReadiness(Readiness::Failed);
            return;
        }
        // Every receive thread binds the reply port with address reuse and joins
        // the group on its own local address, so each interface is a member
        // (a join on 0.0.0.0 needs a multicast route and covers one interface).
        socket.setReuseAddr(true);
        socket.setRecvBufferSize(kSearchRecvBufferBytes);
        socket.bind("0.0.0.0", kSearchReplyPort);
        TARVIK::NetAddr group;
        group.setIP(m_localIp.c_str());
        group.setMulticastIP(kSearchGroup);
        group.setPORT(kSearchReplyPort);
        socket.setMulticast(group, true);
        m_socket = &socket;
        SetReadiness(Readiness::Ready);

        while (m_running)
            recv();

        m_socket = nullptr;
        socket.close();
    } catch (...) {
        m_socket = nullptr;
        SetReadiness(Readiness::Failed);
    }
}

// ---------------------------------------------------------------------------
// Worker

CMultiSocket::~CMultiSocket()
{
    stopMultiGroupThread();
    wait();
}

int CMultiSocket::startMultiGroupThread(const std::string& localIp, unsigned long durationMs)
{
    if (isRunning())
        return ZVK_ERR_GENERAL;
    m_localIp = localIp;
    m_running = true;
    m_duration.BeginTick_I(durationMs <= kSearchMinDurationMs ? kSearchMinDurationMs : durationMs,
                           false);
    start();
    return ZVK_OK;
}

int CMultiSocket::stopMultiGroupThread()
{
    m_running = false;
    m_send.StopThread();
    m_recv.StopThread();
    return ZVK_OK;
}

bool CMultiSocket::OwnsThread(const QThread* thread) const
{
    return thread == this || thread == &m_send || thread == &m_recv;
}

void CMultiSocket::run()
{
    // Nothing may unwind out of the thread.
    try {
        // The receive socket first: a reply that arrives before it is bound
        // and in the group is lost, and the first request is answered at once.
        if (m_running) {
            m_recv.StartThread(m_localIp);
            m_recv.WaitReady(kSearchRecvReadyWaitMs);
        }
        if (m_running)
            m_send.StartThread(m_localIp);
        while (m_running) {
            if (m_duration.IsOntime_I())
                break;
            msleep(kSearchPollMs);
        }
        m_send.StopThread();
        m_recv.StopThread();
        m_send.wait();
        m_recv.wait();
    } catch (...) {
        m_send.StopThread();
        m_recv.StopThread();
    }
}

// ---------------------------------------------------------------------------
// Discovery controller

CSearchObj::~CSearchObj()
{
    StopAllSocket();
    // At exit: give workers held up in the callback a last, bounded chance;
    // a worker that still runs is left alone rather than destroyed running.
    std::vector<CMultiSocket*> retired;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        retired.swap(m_retired);
    }
    for (CMultiSocket* w : retired) {
        if (w->wait(kSearchStopWaitMs))
            delete w;
    }
}

void CSearchObj::ReapFinished(std::vector<CMultiSocket*>& list)
{
    auto keep = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->isFinished())
            delete *it;
        else
            *keep++ = *it;
    }
    list.erase(keep, list.end());
}

int CSearchObj::SearchAllDevice(unsigned long durationMs, void* context, const char* localIp)
{
    (void)context;
    if (!localIp)
        return ZVK_ERR_SEARCH_ADDRESS;
    const unsigned long duration =
        durationMs <= kSearchMinDurationMs ? kSearchMinDurationMs : durationMs;
    const std::string wanted(localIp);
    const bool all = wanted == "0.0.0.0";

    const std::vector<LocalAddress> addresses = SdkSettings::LocalAddresses();
    std::lock_guard<std::mutex> guard(m_listLock);
    // Workers of earlier searches whose time is over are of no further use.
    ReapFinished(m_workers);
    ReapFinished(m_retired);
    for (const LocalAddress& address : addresses) {
        if (address.ip == "127.0.0.1" || (!all && address.ip != wanted))
            continue;
        auto* worker = new CMultiSocket;
        worker->startMultiGroupThread(address.ip, duration);
        m_workers.push_back(worker);
    }
    return ZVK_OK;
}

int CSearchObj::StopAllSocket()
{
    std::vector<CMultiSocket*> workers;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        workers.swap(m_workers);
    }
    for (CMultiSocket* w : workers)
        w->stopMultiGroupThread();

    // Wait outside the list lock, bounded in all: a receive thread may be
    // inside the event callback, waiting for a lock that our caller holds.
    const QThread* self = QThread::currentThread();
    QElapsedTimer clock;
    clock.start();
    std::vector<CMultiSocket*> late;
    for (CMultiSocket* w : workers) {
        if (w->OwnsThread(self)) {
            late.push_back(w);  // called from its own callback: it ends after it
            continue;
        }
        const qint64 left = qint64(kSearchStopWaitMs) - clock.elapsed();
        if (w->wait(unsigned(left > 0 ? left : 0)))
            delete w;
        else
            late.push_back(w);
    }

    std::lock_guard<std::mutex> guard(m_listLock);
    m_retired.insert(m_retired.end(), late.begin(), late.end());
    ReapFinished(m_retired);
    return ZVK_OK;
}

std::size_t CSearchObj::WorkerCount()
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_workers.size() + m_retired.size();
}

}  // namespace NETSDK
