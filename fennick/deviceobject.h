// One camera found on the network: its login thread, the records read at
// login, and every operation the program runs on the camera.
//
// The controller (FennickApp) creates one object per hardware address and
// shares it (QSharedPointer) with whoever uses it; only the disposal thread
// closes it, and it is deleted when the last holder lets it go.
//
// Defined by concern: deviceobject.cpp its life and login thread, the
// discovery record, the small state and the upgrade; deviceobject_login.cpp
// the login's steps and the ability cache; deviceobject_modules.cpp the
// calls through the camera's modules, the SDK's events, talk and broadcast.
#pragma once

#include "abilitycache.h"
#include "deviceevents.h"
#include "deviceupgradethread.h"
#include "sdkseam.h"

#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <vector>

// What the camera answered at login. A login or an ability re-read builds a
// new one and replaces the old one whole; readers hold the one they got.
struct LoginCache
{
    _ZVK_SYS_INFO_S sysInfo = {};
    _ZVK_SYSMODULE_INFO_S sysModule = {};
    _ZVK_RTSP_CFG_S rtsp = {};
    _ZVK_NET_CFG_S net = {};
    _ZVK_CAPABILITY_SYS_MODULE_S sysCap = {};
    _ZVK_AI_AREA_RULE_NUM_S aiRules = {};
    bool newFaceCfg = false;
    bool newPdvdCfg = false;
    int abilityChannel = 0;
    fennick::AbilityCache ability;
};

// Whether a camera has the Meari platform service: not on hardware platform
// 29, nor when its answered capabilities deny it. The configuration tab's
// Meari page and the information window's Meari read follow this one rule.
inline bool HasMeari(const _ZVK_SYS_INFO_S& sys, const _ZVK_CAPABILITY_SYS_MODULE_S& cap)
{
    return sys.hwplatform != 29 && !(cap.valid && !cap.sys_cap_meari);
}

// Result of the login-time reads, besides the SDK's and the camera's codes.
enum LoginStep
{
    kLoginSysInfo = -1,
    kLoginRtsp = -2,
    kLoginNet = -3,
    kLoginAi = -4,
    kLoginVideo = -5,
    kLoginImage = -6,
    kLoginFaceEx = -7,
    kLoginPerimeterDef = -8,
    kLoginAiRules = -9,
    kLoginStopped = -10,   // the run flag went off between two reads
};

// States of the login's step reports (FactoryStep::Login): failed (after an
// attempt failed, or the camera went offline), logged in, logged in with a
// weak password, and logging in (before the first attempt of a login run).
enum LoginState
{
    kLoginStateFailed = 0,
    kLoginStateOnline = 1,
    kLoginStateWeak = 2,
    kLoginStateLoggingIn = 3,
};

// Result of an operation on a camera that is not in the state it needs.
constexpr ZVK_RESULT kNotLoggedIn = ZVK_RESULT(0xFFFFFFFFu);

class DeviceObject : public QThread
{
    Q_OBJECT
public:
    // events is told what happens to the camera (and asked the upload's
    // values); it outlives the object.
    explicit DeviceObject(DeviceEvents* events, QObject* parent = nullptr);
    ~DeviceObject() override;

    // ---- Life and login
    void SetAuth(const QString& user, const QString& password);
    // The user name and password this camera logs in with.
    QString GetUser() const;
    QString GetPassword() const;
    // A new password for this camera alone (after the camera accepted it):
    // stored, and the camera logs in again with it (the login reports run as
    // for any login).
    void SetPassword(const QString& password);
    // A password change whose answer never came (a time-out): the camera may
    // have taken it. The camera logs in again; each login tries the password
    // it logs in with first and, when the camera refuses that one, this new
    // one, which then becomes the camera's password. A login that the old
    // password opens drops it.
    void SetPasswordUnconfirmed(const QString& password);
    QString UnconfirmedPassword() const;
    void StartThread();
    bool SetRunState(bool run);
    bool IsRunState() const { return m_run.load(); }
    // Stops everything of this camera: the login loop (it stops between two
    // reads), the upload, then logs out and closes the talk and broadcast
    // modules. Bounded by the SDK's time-outs; false when the login thread
    // did not end within waitMs (the object must then not be deleted).
    bool Close(unsigned long waitMs = 120000);
    void Logout();
    void OpenHeartBeat();
    void CloseHeartBeat();

    // ---- Discovery record
    int SetSearchInfo(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port);
    int OnChangeSearchInfo(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port);
    int GetSearchInfo(_ZVK_EVENT_DEVICE_INFO_EX* out) const;
    QString GetDeviceID() const;
    QString GetOriginMac() const;
    bool IsSupportOemMac() const;
    bool ExistDoubleNicInfo() const;
    unsigned LoginPortOverride() const;

    // ---- State and login-time cache
    bool IsDeviceOpen() const { return m_open.load(); }
    bool IsEasyPassword() const { return m_weak.load(); }
    void SetNeedNotifyUiLogonStatus(bool on);
    std::shared_ptr<const LoginCache> Cache() const;
    _ZVK_SYS_INFO_S GetSysInfo() const { return Cache()->sysInfo; }
    _ZVK_SYSMODULE_INFO_S GetSysModuleInfo() const { return Cache()->sysModule; }
    _ZVK_CAPABILITY_SYS_MODULE_S GetSysCapabilityInfo() const { return Cache()->sysCap; }
    _ZVK_AI_AREA_RULE_NUM_S GetAiAreaRuleInfo() const { return Cache()->aiRules; }
    _ZVK_NET_CFG_S GetNetInfo() const { return Cache()->net; }
    unsigned short GetRtspPort() const { return Cache()->rtsp.port; }
    bool IsNewFaceCfg() const { return Cache()->newFaceCfg; }
    bool IsNewPdvdCfg() const { return Cache()->newPdvdCfg; }

    // ---- Operations on the configuration module
    template <_ZVK_CONFIG_TYPE_E T>
    ZVK_RESULT GetParam(zvk::ConfigRecordT<T>& record, unsigned long channel = 0,
                        unsigned long index = 0)
    {
        return whenOpen([&](void* m) { return fennick::ReadConfig<T>(m, record, channel, index); });
    }
    // Reaches a camera that is open or logged in with a weak password;
    // reports the result (FactoryStep::Configuration) while the user
    // interface is told.
    template <_ZVK_CONFIG_TYPE_E T>
    ZVK_RESULT SetParam(const typename zvk::ConfigRecord<T>::write_type& record,
                        unsigned long channel = 0, unsigned long index = 0)
    {
        return writeReported(true, [&](void* m) {
            return fennick::WriteConfig<T>(m, record, channel, index);
        });
    }
    // A write whose only success is the camera's answer confirmed (a
    // password change: 0x81F98), as SetParam otherwise. Its report carries
    // the answer, and kZvkNotConfirmed for an answer 0, so that the
    // Status never calls such an answer a success.
    template <_ZVK_CONFIG_TYPE_E T>
    ZVK_RESULT SetParamConfirmed(const typename zvk::ConfigRecord<T>::write_type& record,
                                 ZVK_RESULT confirmed, unsigned long channel = 0,
                                 unsigned long index = 0)
    {
        return writeReported(true, [&](void* m) {
            return fennick::WriteConfig<T>(m, record, channel, index);
        }, confirmed);
    }
    // What SetParam<T> with the same arguments would send otherwise than
    // the camera holds it, without sending anything (fennick::CheckConfig:
    // the members whose camera text goes back cut or changed); for a camera
    // SetParam reaches, not reported. changes is empty unless 0 comes back.
    template <_ZVK_CONFIG_TYPE_E T>
    ZVK_RESULT CheckParam(const typename zvk::ConfigRecord<T>::write_type& record,
                          std::vector<_ZVK_WRITE_CHANGE_S>& changes, unsigned long channel = 0,
                          unsigned long index = 0)
    {
        changes.clear();
        return whenWritable([&](void* m) {
            return fennick::CheckConfig<T>(m, record, changes, channel, index);
        });
    }
    template <_ZVK_CONFIG_TYPE_E T>
    ZVK_RESULT SetPasswordParam(const typename zvk::ConfigRecord<T>::write_type& record,
                                unsigned long channel = 0, unsigned long index = 0)
    {
        return writeReported(false, [&](void* m) {
            return fennick::WriteConfig<T>(m, record, channel, index);
        });
    }
    ZVK_RESULT ProcCmd(ZVK_CMD_TYPE command, void* data1, void* data2, unsigned long number1,
                       unsigned long number2, unsigned long port);
    ZVK_RESULT GetAbility(_ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                          char* request);
    ZVK_RESULT DownloadFile(const char* request, char* buffer, uint32_t size, uint32_t& received,
                            unsigned long port);
    ZVK_RESULT ExportParam(const int* types, int count, unsigned long reserved1,
                           unsigned long reserved2);

    // ---- SDK events (on the raising thread)
    void OnLogonEvent(void* module, unsigned short port, int type, void* extra);
    void OnTalkEvent(int state);
    void OnBroadcastEvent(const _ZVK_EVENT_IPCONFIG_INFO* record);

    // ---- Talk-back and broadcast configuration
    ZVK_RESULT OpenTalk();
    ZVK_RESULT SendDataTalk(const char* data, unsigned int length);
    ZVK_RESULT CloseTalk();
    ZVK_RESULT SetBroadcastParam(void* xml, int command, const char* mac, int extra);
    ZVK_RESULT CloseBroadcast();

    // ---- Ability cache
    ZVK_RESULT GetAbilityEx(int type, int numbering, int channel, int index, void* out, int* count);
    ZVK_RESULT UpdateVideoAbility(int channel);
    ZVK_RESULT UpdateImageAbility(int channel);

    // ---- Small state
    void SetCheckedFlag(bool on);
    bool IsChecked() const;
    int SetConfigStatusInfo(int code);
    int GetConfigStatusInfo() const { return m_configStatus.load(); }
    // Why the last save over several cameras did not write this camera
    // when its own record could not be read first (its status is then
    // kZvkNotReadBeforeWrite): the read's code.
    void SetReadBeforeWriteCode(int code) { m_readBeforeWrite.store(code); }
    int ReadBeforeWriteCode() const { return m_readBeforeWrite.load(); }

    // ---- Firmware upgrade
    int OpenUpgrade();
    int Upgrade(const QString& path);
    void CloseUpgrade();
    void StopUpgrade();
    // Ends this camera's upload now (DeviceUpgradeThread::CancelUpload).
    void CancelUpgrade();
    void SetUpgradeStatus(bool on) { m_upgrading.store(on); }
    bool GetUpgradeStatus() const { return m_upgrading.load(); }
    // An upload thread runs: waiting for its slot, sending, or following the
    // camera.
    bool IsUploadRunning() const { return m_upgrade.isRunning(); }

    // Whether the controller's registry still holds the object (cleared when
    // it is handed to the disposal thread).
    void SetRegistered(bool on) { m_registered.store(on); }
    bool IsRegistered() const { return m_registered.load(); }

    // The MAC text of the discovery record (the registry key).
    QString MacText() const;
    // Test hooks: the configuration module held, and whether a login
    // attempt runs or is wanted.
    void* ConfigModule() const { return m_module.load(); }
    bool IsLoginPending() const { return m_loginPending.load(); }

protected:
    void run() override;

private:
    // What a module of this camera is opened with: the discovery record
    // (and the port given instead of its HTTP port, 0 for none) as one
    // snapshot, its address as NUL-terminated text and its firmware version
    // as text, and the login read under its lock as UTF-8 (the password not
    // yet confirmed only when asked for).
    struct ModuleTarget
    {
        _ZVK_EVENT_DEVICE_INFO_EX record;
        unsigned portOverride = 0;
        char ip[sizeof(_ZVK_EVENT_DEVICE_INFO_EX::DeviceIp) + 1] = {};
        QString version;
        QByteArray user;
        QByteArray password;
        QByteArray unconfirmed;
    };
    ModuleTarget moduleTarget(bool withUnconfirmed = false) const;

    void loop();
    ZVK_RESULT Open();
    // Open's steps: the module opened with the login (a password change
    // whose answer never came is confirmed or dropped here), then the
    // records the login reads into cache (ZVK_OK, or the login code of the
    // first read that failed; kLoginStopped once the object is removed).
    ZVK_RESULT openModule(const ModuleTarget& target, void** module);
    ZVK_RESULT readLoginRecords(void* module, LoginCache& cache);
    void logout();
    void sleepBetweenPasses(unsigned long ms);
    void publish(const LoginCache& cache);
    bool notify() const { return m_notify.load(); }
    bool takeRecord(const _ZVK_EVENT_DEVICE_INFO_EX* record);
    ZVK_RESULT whenOpen(const std::function<ZVK_RESULT(void*)>& op);
    // op on the module of a camera SetParam reaches (open, or logged in
    // with a weak password), else kNotLoggedIn.
    ZVK_RESULT whenWritable(const std::function<ZVK_RESULT(void*)>& op);
    ZVK_RESULT writeReported(bool weakToo, const std::function<ZVK_RESULT(void*)>& op,
                             ZVK_RESULT confirmed = ZVK_OK);
    ZVK_RESULT fetchAi(void* module, LoginCache& cache);
    ZVK_RESULT fetchVideo(void* module, LoginCache& cache);
    ZVK_RESULT fetchImage(void* module, LoginCache& cache);
    // One kind of ability read again for another channel (fetch, on a copy
    // of the cache, published when it succeeded); kNotLoggedIn for a
    // channel the camera has not. With sameChannelHeld, the cache's own
    // channel is not read again.
    ZVK_RESULT refetchAbilities(int channel, bool sameChannelHeld,
                                ZVK_RESULT (DeviceObject::*fetch)(void*, LoginCache&));

    DeviceEvents* const m_events;

    // Login state.
    std::atomic<bool> m_loginWanted{false};
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_closed{false};
    std::atomic<void*> m_module{nullptr};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_loginPending{false};
    std::atomic<bool> m_onlineReported{false};
    // An attempt of the current login run failed: the attempts that follow
    // do not say "logging in" again.
    std::atomic<bool> m_attemptFailed{false};
    std::atomic<bool> m_upgrading{false};
    std::atomic<bool> m_weak{false};
    std::atomic<bool> m_notify{true};
    std::atomic<bool> m_registered{false};
    mutable QMutex m_authLock;
    QString m_user;
    QString m_password;
    QString m_unconfirmedPassword;

    // The login thread's start and end, and its pause between passes.
    std::mutex m_threadLock;
    std::condition_variable m_wake;
    bool m_threadActive = false;

    // Discovery record.
    mutable QMutex m_searchLock;
    _ZVK_EVENT_DEVICE_INFO_EX m_search = {};
    unsigned m_portOverride = 0;
    bool m_nic0Seen = false;
    bool m_nic1Seen = false;

    // Login-time cache.
    mutable QMutex m_cacheLock;
    std::shared_ptr<const LoginCache> m_cache;

    // Small state.
    mutable QMutex m_checkedLock;
    bool m_checked = false;
    std::atomic<int> m_configStatus{0};
    std::atomic<int> m_readBeforeWrite{0};
    std::atomic<void*> m_talk{nullptr};
    std::atomic<void*> m_broadcast{nullptr};

    DeviceUpgradeThread m_upgrade;
};
