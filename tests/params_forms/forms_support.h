// The parameter forms' tests: a controller on a scripted device library that
// keeps one configuration store per camera and records every read, write and
// command, and a message-box answerer. Nothing reaches the network.
#pragma once

#include "fennick/fake_sdk.h"
#include "widget_support.h"

#include "fennick/appconfig.h"
#include "fennick/cameralanes.h"
#include "fennick/fennickapp.h"
#include "params/mediapreview.h"
#include "params/paramform.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// The size of type T's record, for any type number.
inline std::size_t RecordSize(int type)
{
    switch (type) {
#define VANTREL_FORMS_SIZE(cfg, ...) \
    case cfg: return sizeof(zvk::ConfigRecordT<cfg>);
        VANTREL_ZVK_CONFIG_TYPES(VANTREL_FORMS_SIZE)
#undef VANTREL_FORMS_SIZE
    default: return 0;
    }
}

// The size a write of type T sends: the record, or one entry of a list.
inline std::size_t WriteSize(int type)
{
    switch (type) {
#define VANTREL_FORMS_WSIZE(cfg, ...) \
    case cfg: return sizeof(zvk::ConfigRecord<cfg>::write_type);
        VANTREL_ZVK_CONFIG_TYPES(VANTREL_FORMS_WSIZE)
#undef VANTREL_FORMS_WSIZE
    default: return 0;
    }
}

// Holds the camera calls of one kind where they are (on their worker) until
// the test opens it: a slow camera whose answer comes exactly when the test
// says. A call waits at most 20 s, and then counts as having timed out (the
// test fails on that, so a call held by mistake shows).
class CallGate
{
public:
    void Close()
    {
        QMutexLocker l(&m_lock);
        m_open = false;
    }
    void Open()
    {
        QMutexLocker l(&m_lock);
        m_open = true;
        m_changed.wakeAll();
    }
    // Called by the fake camera: waits while the gate is closed.
    void Pass()
    {
        QMutexLocker l(&m_lock);
        if (m_open)
            return;
        ++m_waiting;
        m_changed.wakeAll();
        QDeadlineTimer deadline(20000);
        while (!m_open) {
            if (!m_changed.wait(&m_lock, deadline)) {
                m_timedOut = true;
                break;
            }
        }
        --m_waiting;
    }
    // Calls waiting at the gate now.
    int Waiting()
    {
        QMutexLocker l(&m_lock);
        return m_waiting;
    }
    bool TimedOut()
    {
        QMutexLocker l(&m_lock);
        return m_timedOut;
    }
    bool IsClosed()
    {
        QMutexLocker l(&m_lock);
        return !m_open;
    }

private:
    QMutex m_lock;
    QWaitCondition m_changed;
    bool m_open = true;
    int m_waiting = 0;
    bool m_timedOut = false;
};

// The device library of the forms' tests. Each camera (by address) has a
// store of records by (type, channel, index): a read copies the stored
// record (zeros when none), a write that succeeds replaces it.
class FormsSdk : public FakeSdk
{
public:
    struct Read
    {
        std::string ip;
        int type;
        unsigned long channel, index;
        unsigned long seq = 0;   // the order of the camera's reads and writes
    };
    struct Write
    {
        std::string ip;
        int type;
        std::vector<char> bytes;
        unsigned long channel, index;
        unsigned long seq = 0;
    };
    struct Command
    {
        std::string ip;
        int command;
        std::string input, output;
        unsigned long value;
        unsigned long first = 0;   // the command's first number
        // The PTZ control record of commands 703 to 705 and 740 to 742.
        int ptzCmd = -1, ptzData1 = -1, ptzData2 = -1;
    };
    using Key = std::tuple<std::string, int, unsigned long, unsigned long>;

    // Stores type T's record for camera ip.
    template <_ZVK_CONFIG_TYPE_E T>
    void Put(const std::string& ip, const zvk::ConfigRecordT<T>& record, unsigned long channel = 0,
             unsigned long index = 0)
    {
        QMutexLocker l(&lock);
        const char* p = reinterpret_cast<const char*>(&record);
        store[Key{ip, int(T), channel, index}] = std::vector<char>(p, p + sizeof record);
    }
    // Stores the raw bytes of a record of type for camera ip.
    void PutBytes(const std::string& ip, int type, const std::vector<char>& bytes,
                  unsigned long channel = 0, unsigned long index = 0)
    {
        QMutexLocker l(&lock);
        store[Key{ip, type, channel, index}] = bytes;
    }
    template <_ZVK_CONFIG_TYPE_E T>
    zvk::ConfigRecordT<T> Get(const std::string& ip, unsigned long channel = 0,
                              unsigned long index = 0)
    {
        zvk::ConfigRecordT<T> r;
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        QMutexLocker l(&lock);
        auto it = store.find(Key{ip, int(T), channel, index});
        if (it != store.end())
            std::memcpy(static_cast<void*>(&r), it->second.data(), sizeof r);
        return r;
    }
    // A read of type from camera ip answers result (nothing is copied).
    void FailRead(const std::string& ip, int type, ZVK_RESULT result)
    {
        QMutexLocker l(&lock);
        readFailures[{ip, type}] = result;
    }

    std::vector<Read> reads()
    {
        QMutexLocker l(&lock);
        return m_reads;
    }
    // The reads made before the first write since the log was cleared (a
    // save's own reads, without the read that follows its write).
    std::vector<Read> readsBeforeWrites()
    {
        QMutexLocker l(&lock);
        if (m_writes.empty())
            return m_reads;
        std::vector<Read> out;
        for (const Read& r : m_reads)
            if (r.seq < m_writes.front().seq)
                out.push_back(r);
        return out;
    }
    std::vector<Write> writes()
    {
        QMutexLocker l(&lock);
        return m_writes;
    }
    std::vector<Command> commands()
    {
        QMutexLocker l(&lock);
        return m_commands;
    }
    void clearLog()
    {
        QMutexLocker l(&lock);
        m_reads.clear();
        m_writes.clear();
        m_commands.clear();
        m_checks.clear();
    }

    // Changes the system information of every login (alarm inputs, serial
    // ports...); set before the cameras log in. sysInfoOf runs after it,
    // with the camera's address.
    std::function<void(_ZVK_SYS_INFO_S&)> sysInfo;
    std::function<void(const std::string& ip, _ZVK_SYS_INFO_S&)> sysInfoOf;
    // A read of a record the store does not hold asks this (any worker
    // thread) for one: what it puts in bytes is stored and read. Unset, or
    // false: the read copies nothing.
    std::function<bool(const std::string& ip, int type, unsigned long channel, unsigned long index,
                       std::vector<char>& bytes)>
        generate;
    // Every read answers as stored again (FailRead undone).
    void ClearReadFailures()
    {
        QMutexLocker l(&lock);
        readFailures.clear();
    }
    // What camera ip holds, by (type, channel, index).
    std::map<std::tuple<int, unsigned long, unsigned long>, std::vector<char>> StoreOf(const std::string& ip)
    {
        QMutexLocker l(&lock);
        std::map<std::tuple<int, unsigned long, unsigned long>, std::vector<char>> out;
        for (const auto& s : store)
            if (std::get<0>(s.first) == ip)
                out[{std::get<1>(s.first), std::get<2>(s.first), std::get<3>(s.first)}] = s.second;
        return out;
    }
    // What every camera holds, by (address, type, channel, index).
    std::map<Key, std::vector<char>> Stores()
    {
        QMutexLocker l(&lock);
        return store;
    }
    // What the camera does with a write it took besides keeping it under
    // its key (called under the library's lock, with the store): a record
    // it gives back at another key.
    std::function<void(const Write&, std::map<Key, std::vector<char>>&)> taken;
    // Reads and writes (and commands) pass these gates first.
    CallGate readGate;
    CallGate writeGate;
    // Runs after a read has copied the stored record (any worker thread):
    // n counts the reads of this library from 0.
    std::function<void(int n, int type, void* record)> afterRead;

    // A gate is closed: calls may be held.
    bool Holding() { return readGate.IsClosed() || writeGate.IsClosed() || replyGate.IsClosed(); }
    // Calls held at a gate now, and calls in this library now (held or
    // not). Read in this order, a call that moves on between the two reads
    // is counted as running, never as held.
    int CallsHeld() { return readGate.Waiting() + writeGate.Waiting() + replyGate.Waiting(); }
    int CallsInside() { return m_inside.load(); }

    ZVK_RESULT GetParam(void* handle, ZVK_CONFIG_TYPE type, void* record, unsigned long channel,
                        unsigned long index) override
    {
        const Inside inside(m_inside);
        if (type != ZVK_CFG_SYSINFO)
            readGate.Pass();
        ++calls;
        const std::string ip = moduleOf(handle).ip;
        QMutexLocker l(&lock);
        m_reads.push_back(Read{ip, int(type), channel, index, ++m_seq});
        if (type == ZVK_CFG_SYSINFO) {
            // Enough for the login to succeed.
            static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
            static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
            if (sysInfo)
                sysInfo(*static_cast<_ZVK_SYS_INFO_S*>(record));
            if (sysInfoOf)
                sysInfoOf(ip, *static_cast<_ZVK_SYS_INFO_S*>(record));
        }
        auto failure = readFailures.find({ip, int(type)});
        if (failure != readFailures.end())
            return failure->second;
        auto it = store.find(Key{ip, int(type), channel, index});
        if (it == store.end() && generate && type != ZVK_CFG_SYSINFO) {
            std::vector<char> bytes;
            if (generate(ip, int(type), channel, index, bytes))
                it = store.emplace(Key{ip, int(type), channel, index}, std::move(bytes)).first;
        }
        if (it != store.end())
            std::memcpy(record, it->second.data(), it->second.size());
        if (afterRead && type != ZVK_CFG_SYSINFO)
            afterRead(m_readCount++, int(type), record);
        return ZVK_OK;
    }
    ZVK_RESULT SetParam(void* handle, ZVK_CONFIG_TYPE type, void* record, unsigned long channel,
                        unsigned long index) override
    {
        const Inside inside(m_inside);
        writeGate.Pass();
        const ZVK_RESULT result = FakeSdk::SetParam(handle, type, record, channel, index);
        const std::string ip = moduleOf(handle).ip;
        const char* p = static_cast<const char*>(record);
        std::vector<char> bytes(p, p + WriteSize(int(type)));
        QMutexLocker l(&lock);
        m_writes.push_back(Write{ip, int(type), bytes, channel, index, ++m_seq});
        if (result == ZVK_OK) {
            store[Key{ip, int(type), channel, index}] = bytes;
            if (taken)
                taken(m_writes.back(), store);
        }
        return result;
    }
    ZVK_RESULT ProcCmd(void* handle, ZVK_CMD_TYPE command, void* data1, void* data2,
                       unsigned long number1, unsigned long number2, unsigned long) override
    {
        const Inside inside(m_inside);
        writeGate.Pass();
        const std::string ip = moduleOf(handle).ip;
        const bool ptz = (command >= 703 && command <= 705) || (command >= 740 && command <= 742);
        Command c{ip, int(command),
                  data1 && !ptz ? static_cast<const char*>(data1) : "<null>",
                  data2 ? static_cast<const char*>(data2) : "<null>", number2, number1};
        if (ptz && data1) {
            const auto* r = static_cast<const _ZVK_PTZ_CTRL_S*>(data1);
            c.ptzCmd = r->cmd;
            c.ptzData1 = r->data1;
            c.ptzData2 = r->data2;
        }
        // No connection could be made: the camera never sees the request.
        if (unreachable && unreachable(c))
            return ZVK_ERR_NO_CONNECTION;
        const ZVK_RESULT result = FakeSdk::SetParam(handle, ZVK_CFG_SYSINFO, nullptr, 0, 0);
        {
            QMutexLocker l(&lock);
            m_commands.push_back(c);
        }
        // The camera has the request; what follows is its reply. A camera
        // that answers at once gives the same outcome with or without the
        // notice, but with it a command's reply races the next urgent call
        // (PTZ starts hand their lane on): the notice is given where a test
        // holds the reply, or asks for it.
        const bool held = holdReply && holdReply(c);
        if (held || sentNotices.load())
            fennick::NotifyRequestSent();
        if (held)
            replyGate.Pass();
        return result;
    }

    // The camera's kept texts that a write would not send as the camera
    // holds them (ZVKNET_CheckParam): for camera ip and type, the member of
    // size bytes at offset goes with change (ZVK_WRITE_CUT: too long for
    // the request; ZVK_WRITE_UNCARRIED: it holds control characters). The
    // check names it while the record handed in holds there what the
    // camera holds (a member the save changed goes as the record holds it);
    // it sends nothing.
    void KeepText(const std::string& ip, int type, std::size_t offset, std::size_t size,
                  int32_t change)
    {
        QMutexLocker l(&lock);
        keptTexts[{ip, type}].push_back(KeptText{offset, size, change});
    }
    // The checks asked, in order: camera and type.
    std::vector<std::pair<std::string, int>> checks()
    {
        QMutexLocker l(&lock);
        return m_checks;
    }
    ZVK_RESULT CheckParam(void* handle, ZVK_CONFIG_TYPE type, const void* record,
                          unsigned long channel, unsigned long index, _ZVK_WRITE_CHANGE_S* changes,
                          uint32_t capacity, uint32_t* count) override
    {
        const std::string ip = moduleOf(handle).ip;
        QMutexLocker l(&lock);
        m_checks.emplace_back(ip, int(type));
        std::vector<_ZVK_WRITE_CHANGE_S> found;
        const auto stored = store.find(Key{ip, int(type), channel, index});
        const auto kept = keptTexts.find({ip, int(type)});
        if (stored != store.end() && kept != keptTexts.end()) {
            const auto* now = static_cast<const char*>(record);
            for (const KeptText& k : kept->second) {
                if (k.offset + k.size <= std::min(stored->second.size(), WriteSize(int(type)))
                    && std::memcmp(now + k.offset, stored->second.data() + k.offset, k.size) == 0)
                    found.push_back(_ZVK_WRITE_CHANGE_S{uint32_t(k.offset), k.change});
            }
        }
        for (std::size_t i = 0; i < found.size() && i < capacity; ++i)
            changes[i] = found[i];
        *count = uint32_t(found.size());
        return ZVK_OK;
    }

    // Ability queries: answered by this when set (with the query's request
    // document, or null), else as the device library's stand-in answers.
    std::function<ZVK_RESULT(const std::string& ip, const _ZVK_CAPABILITY_HEAD_S& head, const char* request,
                             char* buffer, unsigned long size)>
        abilityOf;
    ZVK_RESULT GetCapability(void* handle, _ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                             char* request) override
    {
        if (!abilityOf)
            return FakeSdk::GetCapability(handle, head, buffer, size, request);
        ++calls;
        return abilityOf(moduleOf(handle).ip, *head, request, buffer, size);
    }

    // The reply of a command this says yes to waits at replyGate, after the
    // command was logged (the camera has it and acts on it, its answer is
    // late).
    std::function<bool(const Command&)> holdReply;
    CallGate replyGate;
    // Every command's request is reported sent (fennick::NotifyRequestSent).
    std::atomic<bool> sentNotices{false};
    // A command this says yes to finds no connection (nothing is logged, no
    // notice given): 0x80008F04.
    std::function<bool(const Command&)> unreachable;

private:
    // Counts a call from its entry to its return.
    struct Inside
    {
        explicit Inside(std::atomic<int>& n) : count(n) { ++count; }
        ~Inside() { --count; }
        std::atomic<int>& count;
    };
    std::atomic<int> m_inside{0};
    std::map<Key, std::vector<char>> store;
    std::map<std::pair<std::string, int>, ZVK_RESULT> readFailures;
    struct KeptText
    {
        std::size_t offset, size;
        int32_t change;
    };
    std::map<std::pair<std::string, int>, std::vector<KeptText>> keptTexts;
    std::vector<std::pair<std::string, int>> m_checks;
    std::vector<Read> m_reads;
    std::vector<Write> m_writes;
    std::vector<Command> m_commands;
    int m_readCount = 0;
    unsigned long m_seq = 0;
};

// The abilities of a camera made from a seed and its address, valid as a
// camera reports them: the video page's encoders (H.264, MJPEG, H.265 in a
// random order and choice, each with its bit-rate types and profiles), the
// resolutions of each encoder, the frame-rate range and recommended bit rate
// of each size, the bit-rate, GOP and quality ranges, and the audio page's
// sampling rates, encoders and inputs. Lists differ between encoders, sizes,
// streams and cameras, so that a choice refills the lists that depend on it.
// Other queries answer no entry. Set as FormsSdk::abilityOf.
inline ZVK_RESULT SeededAbility(std::uint32_t seed, const std::string& ip, const _ZVK_CAPABILITY_HEAD_S& head,
                                const char* request, char* buffer, unsigned long size)
{
    std::vector<char> out;
    auto put = [&out](const void* p, std::size_t n) {
        const char* c = static_cast<const char*>(p);
        out.insert(out.end(), c, c + n);
    };
    auto block = [&put](const auto& entries) {
        const uint32_t count = uint32_t(entries.size());
        put(&count, sizeof count);
        for (const auto& e : entries)
            put(&e, sizeof e);
    };
    auto range = [&block](uint32_t min, uint32_t max) { block(std::vector<_ZVK_RANGE_S>{{min, max}}); };
    // A number of the request document ("name='n'"), 0 when absent.
    auto number = [request](const char* name) {
        if (!request)
            return 0u;
        const std::string text(request), key = std::string(name) + "='";
        const std::size_t at = text.find(key);
        return at == std::string::npos ? 0u : uint32_t(std::strtoul(text.c_str() + at + key.size(), nullptr, 10));
    };
    const uint32_t place = uint32_t(ip.empty() ? 0 : ip.back()) * 131u + head.channel * 17u + head.stream;
    // A random non-empty choice of pool, in a random order.
    auto choose = [](std::mt19937& rng, auto pool) {
        std::shuffle(pool.begin(), pool.end(), rng);
        pool.resize(1 + rng() % pool.size());
        return pool;
    };
    auto encoders = [&]() {
        std::mt19937 rng(seed * 2654435761u + place);
        std::vector<_ZVK_VENC_ABILITY_S> out;
        for (uint16_t type : choose(rng, std::vector<uint16_t>{1, 2, 6})) {
            _ZVK_VENC_ABILITY_S e;
            std::memset(&e, 0xFF, sizeof e);
            e.encodetype = type;
            e.reserved[0] = e.reserved[1] = 0;
            const auto rates = choose(rng, std::vector<uint8_t>{1, 2});
            std::copy(rates.begin(), rates.end(), e.bitratetype);
            if (type != 2) {
                const auto profiles = choose(rng, std::vector<uint8_t>{1, 2, 3});
                std::copy(profiles.begin(), profiles.end(), e.profile);
            }
            out.push_back(e);
        }
        return out;
    };
    auto sizes = [&](uint32_t encoder) {
        std::mt19937 rng(seed * 40503u + place * 7u + encoder);
        return choose(rng, std::vector<_ZVK_RES_ABILITY_S>{
                               {2560, 1440}, {1920, 1080}, {1280, 720}, {704, 576}, {640, 480}, {352, 288}});
    };
    switch (head.type[0]) {
    case ZVK_CAP_VI: {
        // The login's query: input size, encoders, sizes, then the ranges.
        _ZVK_VI_ABILITY_S vi{};
        vi.width = 2560;
        vi.height = 1440;
        block(std::vector<_ZVK_VI_ABILITY_S>{vi});
        const auto list = encoders();
        block(list);
        block(sizes(list.front().encodetype));
        std::mt19937 rng(seed * 69069u + place);
        range(32, 4096 + rng() % 12288);
        range(1, 50 + rng() % 150);
        range(1, 6 + rng() % 95);
        break;
    }
    case ZVK_CAP_RES:
        block(sizes(number("enc_type")));
        break;
    case ZVK_CAP_FRAMERATE: {
        std::mt19937 rng(seed * 1664525u + place + number("width") * 3u + number("height"));
        range(1, 10 + rng() % 21);
        if (head.type[1] == ZVK_CAP_RECOMMEND_VBITRATE)
            range(256, 512 + rng() % 7680);
        break;
    }
    case ZVK_CAP_SAMPLE: {
        std::mt19937 rng(seed * 22695477u + place);
        std::vector<_ZVK_FIXED_S> samples, encoders, inputs;
        for (int32_t v : choose(rng, std::vector<int32_t>{8000, 16000, 32000, 44100, 48000}))
            samples.push_back({v});
        for (int32_t v : choose(rng, std::vector<int32_t>{3, 4, 5, 7}))
            encoders.push_back({v});
        for (int32_t v : choose(rng, std::vector<int32_t>{1, 2}))
            inputs.push_back({v});
        block(samples);
        if (head.type[1] == ZVK_CAP_AENC)
            block(encoders);
        if (head.type[2] == ZVK_CAP_AIN)
            block(inputs);
        break;
    }
    default:
        return ZVK_OK;
    }
    std::memcpy(buffer, out.data(), std::min<std::size_t>(size, out.size()));
    return ZVK_OK;
}

// Waits until calls camera calls are queued at gate.
inline bool WaitAtGate(CallGate& gate, int calls = 1)
{
    return QTest::qWaitFor([&] { return gate.Waiting() >= calls; }, 20000);
}

// Camera n: MAC 00:1A:00:00:00:n at 10.0.0.n.
inline QString MacOf(int n)
{
    return QStringLiteral("00:1A:00:00:%1:%2")
        .arg(n >> 8, 2, 16, QLatin1Char('0'))
        .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}
inline std::string IpOf(int n)
{
    return "10.0." + std::to_string(n >> 8) + "." + std::to_string(n & 0xFF);
}

// A controller after Init on FormsSdk with n cameras logged in.
struct FormsFixture
{
    FormsSdk sdk;
    QTemporaryDir documents;
    FennickApp app;
    QObject window;
    BoxAnswerer boxes;
    int failedReports = 0;

    explicit FormsFixture(int cameras = 2, const std::function<void(FormsSdk&)>& script = {})
    {
        VantrelInitResources();
        // Settings a form writes (a chosen file's folder) go to the test's
        // own folder, never to the working directory.
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
        if (script)
            script(sdk);
        app.Init(FennickApp::kEnglish, documents.path());
        app.SetMainWnd(&window);
        app.SetAuth("admin", "secret");
        QObject::connect(&app, &FennickApp::ShowConfigureStatus, &window,
                         [this](DeviceObjectList list) { failedReports += list.size(); });
        for (int i = 1; i <= cameras; ++i) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
            app.OnSearchEvent(&r, 0);
        }
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& o : app.Objects())
                if (!o->IsDeviceOpen())
                    return false;
            return app.ObjectCount() == cameras;
        }));
        sdk.clearLog();
        s_current = this;
    }
    ~FormsFixture()
    {
        app.UnInit();
        AppConfig::ConfigFile = QStringLiteral("config.ini");
        if (s_current == this)
            s_current = nullptr;
    }

    // Checks camera n alone (0: none), as the configuration tab does.
    void checkOnly(int n)
    {
        app.SetCheckedFlagAll(false);
        if (n > 0)
            app.QueryObject(MacOf(n))->SetCheckedFlag(true);
    }
    // The form shows camera n and reads it, as on a page switch.
    void show(ParamForm& form, int n)
    {
        checkOnly(n);
        form.UpdateMac(MacOf(n));
        emit form.RequestParam();
        EXPECT_TRUE(WaitFor([&] { return !form.Jobs().IsReadPending(); }, 20000)) << "the form's read";
        settle();
    }
    // Serves events until the forms are quiet: the deferred reads, the
    // camera calls, their answers and the boxes they show have all run
    // (WaitQuiet: no form has a job scheduled or running, no lane has a
    // call, and the event loop has nothing left but timer ticks). While a
    // gate of the fixture's library is closed, the calls it holds never
    // end by themselves; then quiet means: nothing left on the GUI thread,
    // no read scheduled, and every call that has reached the library waits
    // at a gate. Bounded (20 s), as every wait of these tests.
    static bool settle()
    {
        const bool quiet = WaitQuiet([] { return Busy(); }, 20000);
        EXPECT_TRUE(quiet) << "the forms' jobs and the camera calls did not end";
        return quiet;
    }
    // Whether any camera form or lane still has work that ends by itself.
    static bool Busy()
    {
        FormsSdk* held = s_current && s_current->sdk.Holding() ? &s_current->sdk : nullptr;
        for (QWidget* w : QApplication::allWidgets()) {
            auto* form = qobject_cast<CameraForm*>(w);
            if (form && (held ? form->Jobs().IsReadScheduled() : form->IsBusy()))
                return true;
        }
        if (held)
            return held->CallsInside() > held->CallsHeld();
        return fennick::PendingCalls() > 0;
    }

    // The fixture alive now (settle looks at its library's gates).
    static inline FormsFixture* s_current = nullptr;
};

// Lets every queued camera call end and its answer arrive.
inline void Drain()
{
    EXPECT_TRUE(fennick::WaitCallsIdle(20000)) << "the lanes' calls";
    FormsFixture::settle();
}

template <class W>
W* Find(QWidget& form, const char* name)
{
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Waits until form has no job scheduled or running (its camera calls run on
// workers and their results come back through the event loop).
inline bool WaitIdle(QWidget& form, int timeoutMs = 20000)
{
    auto* camera = qobject_cast<CameraForm*>(&form);
    if (!camera)
        return true;
    return WaitFor([camera] { return !camera->IsBusy(); }, timeoutMs);
}

// A click on the button, then everything it started has run (settle).
inline void Click(QWidget& form, const char* button)
{
    if (auto* b = Find<QAbstractButton>(form, button))
        b->click();
    EXPECT_TRUE(FormsFixture::settle()) << "the form's jobs after a click on " << button;
    EXPECT_TRUE(WaitIdle(form)) << "the form's jobs after a click on " << button;
}

// While alive, the media pages' previews make their video widget and
// address but play nothing.
struct NoPlay
{
    NoPlay() { MediaPreview::SetStarter([](FFmpegWidget&) {}); }
    ~NoPlay() { MediaPreview::SetStarter({}); }
};

// The records of the writes of type, in order; raw, when given, receives
// the writes themselves.
template <class T>
std::vector<T> Written(FormsSdk& sdk, int type, std::vector<FormsSdk::Write>* raw = nullptr)
{
    std::vector<T> out;
    for (const auto& w : sdk.writes()) {
        if (w.type != type)
            continue;
        T r;
        std::memcpy(&r, w.bytes.data(), sizeof r);
        out.push_back(r);
        if (raw)
            raw->push_back(w);
    }
    return out;
}

// The text of a page's tip ("label_tipMessage").
inline QString TipText(QWidget& form)
{
    return Find<QLabel>(form, "label_tipMessage")->text();
}

// Whether a tip of the form will clear itself (its clearing timer runs): a
// passing tip does, one that stays (a note, an operation under way) does
// not. Read off the timers, never waited for.
inline bool TipClearing(QWidget& form)
{
    const QList<TipLabel*> tips = form.findChildren<TipLabel*>();
    EXPECT_FALSE(tips.isEmpty()) << "the form has no tip";
    for (TipLabel* tip : tips)
        for (QTimer* clearing : tip->findChildren<QTimer*>())
            if (clearing->isActive())
                return true;
    return false;
}

// A value typed into a page's line edit and the refusal its save shows.
struct RefusalCase
{
    const char* control;
    QString value;
    QString tip;
};

// For each case: the page shown on camera n again, the value typed and
// saved: nothing is written and the tip says the refusal.
inline void ExpectRefusals(FormsFixture& f, ParamForm& form, const std::vector<RefusalCase>& cases, int n = 1)
{
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = " + c.value.toStdString());
        f.show(form, n);
        Find<QLineEdit>(form, c.control)->setText(c.value);
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(TipText(form), c.tip);
    }
}

// How many writes (reads) of the configuration type the fake logged.
inline int CountWrites(FormsSdk& sdk, int type)
{
    int n = 0;
    for (const auto& w : sdk.writes())
        n += w.type == type;
    return n;
}

inline int CountReads(FormsSdk& sdk, int type)
{
    int n = 0;
    for (const auto& r : sdk.reads())
        n += r.type == type;
    return n;
}

// The writes of type T the fake logged, with the camera each went to, as
// records (zeros beyond what was written).
template <_ZVK_CONFIG_TYPE_E T>
std::vector<std::pair<std::string, zvk::ConfigRecordT<T>>> Sent(FormsSdk& sdk)
{
    std::vector<std::pair<std::string, zvk::ConfigRecordT<T>>> out;
    for (const auto& w : sdk.writes()) {
        if (w.type != int(T))
            continue;
        zvk::ConfigRecordT<T> r;
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        std::memcpy(static_cast<void*>(&r), w.bytes.data(), std::min(w.bytes.size(), sizeof r));
        out.emplace_back(w.ip, r);
    }
    return out;
}

// A cell of a list: a drop and a middle-click paste (where the platform
// has a selection to paste) change nothing; the text can still be copied.
inline void ExpectCellRefusesPasteAndDrop(QLineEdit* cell)
{
    ASSERT_NE(cell, nullptr);
    const QString before = cell->text();
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
    EXPECT_EQ(cell->text(), before);
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(QStringLiteral("pasted"), QClipboard::Selection);
        QTest::mouseClick(cell, Qt::MiddleButton);
        EXPECT_EQ(cell->text(), before);
    }
    EXPECT_TRUE(cell->isReadOnly());
    cell->selectAll();
    QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), before);
}
