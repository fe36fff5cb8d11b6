// A configuration tab on a controller that runs on the fake device library,
// routed as the main window routes it, with cameras whose login-time answers
// (capabilities, system information, model, AI abilities, firmware) the test
// chooses per camera.
#pragma once

#include "qt_wait.h"
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "params/formparamplaceholder.h"
#include "params/formtabparam.h"
#include "params/paramform.h"
#include "ui/quihelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

// What one camera answers at login.
struct CameraProfile
{
    _ZVK_CAPABILITY_SYS_MODULE_S cap = {};
    _ZVK_SYS_INFO_S sys = {};
    std::string machine = "IPC-B12";
    int ai[4] = {};   // 300 ai_vg, 301 ai_region, 302 ai_face, 303 ai_pv
    std::string firmware = "V1.0.4.4-build:20250801000000";
};

// Every capability, every ability, RS485, external PTZ.
inline CameraProfile FullProfile()
{
    CameraProfile p;
    std::memset(&p.cap, 1, offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_ptzcfg));
    p.cap.sys_cap_sdcard = 1;
    p.cap.sys_cap_digitptz = 1;
    p.sys.rs485 = 1;
    p.sys.externaltype = 1;
    for (int& a : p.ai)
        a = 1;
    return p;
}

// Answered the capability query with nothing set.
inline CameraProfile BareProfile()
{
    CameraProfile p;
    p.cap.valid = 1;
    return p;
}

// Never answered the capability query.
inline CameraProfile UnansweredProfile()
{
    return CameraProfile{};
}

inline QString MacOf(int n)
{
    return QStringLiteral("00:1A:00:00:%1:%2")
        .arg(n >> 8, 2, 16, QLatin1Char('0'))
        .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Placeholder pages for every row, whichever forms the program hosts: the
// tab's own behaviour is tested apart from what the forms do.
inline FormTabParam::FormMaker PlaceholderForms()
{
    return [](const params::PageRow& row, QWidget* parent) -> ParamForm* {
        return new FormParamPlaceholder(row.page, params::Title(row.title), parent);
    };
}

struct TabRig
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;
    QObject window;
    std::unique_ptr<FormTabParam> tab;
    QMutex profileLock;
    std::map<std::string, CameraProfile> profiles;   // by address

    // Placeholders by default; an empty maker builds the program's own forms.
    explicit TabRig(FormTabParam::FormMaker maker = PlaceholderForms())
    {
        VantrelInitResources();
        AppConfig::SetCredentialStore(&store);
        sdk.fillFor = [this](const std::string& ip, int type, void* record) {
            const CameraProfile p = profileOf(ip);
            if (type == ZVK_CFG_SYS_CAPABILITY)
                *static_cast<_ZVK_CAPABILITY_SYS_MODULE_S*>(record) = p.cap;
            else if (type == ZVK_CFG_SYSINFO)
                *static_cast<_ZVK_SYS_INFO_S*>(record) = p.sys;
            else if (type == ZVK_CFG_SYSMODULE)
                std::snprintf(static_cast<_ZVK_SYSMODULE_INFO_S*>(record)->machine_type,
                              sizeof(_ZVK_SYSMODULE_INFO_S::machine_type), "%s", p.machine.c_str());
        };
        sdk.abilityFor = [this](const std::string& ip, const _ZVK_CAPABILITY_HEAD_S& head, char* buffer,
                                unsigned long size) {
            if (head.type[0] != 300)
                return ZVK_OK;
            // One block per AI code: a count of 1 and the value.
            const CameraProfile p = profileOf(ip);
            for (int i = 0; i < 6 && (i + 1) * 8u <= size; ++i) {
                const uint32_t n = 1;
                const int32_t v = i < 4 ? p.ai[i] : 0;
                std::memcpy(buffer + i * 8, &n, 4);
                std::memcpy(buffer + i * 8 + 4, &v, 4);
            }
            return ZVK_OK;
        };
        app.Init(FennickApp::kEnglish, documents.path());
        tab = std::make_unique<FormTabParam>(nullptr, &app, maker);
        FormTabParam* t = tab.get();
        QObject::connect(&app, &FennickApp::NetResult, t, [t](QString mac, int type, int state) {
            if (type == 1)
                t->OnNetEvent(mac, state);
        });
        QObject::connect(&app, &FennickApp::SearchResult, t, [t](QString mac) { t->OnSearchResult(mac); });
        QObject::connect(&app, &FennickApp::RemoveAllDevice, t, [t]() { t->OnRemoveAllDevice(); });
        app.SetMainWnd(&window);
    }
    ~TabRig()
    {
        tab.reset();
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
    }

    CameraProfile profileOf(const std::string& ip)
    {
        QMutexLocker l(&profileLock);
        auto it = profiles.find(ip);
        return it == profiles.end() ? CameraProfile{} : it->second;
    }

    // Camera n (address 10.0.0.n) is discovered with this profile, logs in
    // and is reported logged in.
    QString add(int n, const CameraProfile& profile)
    {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(n, profile.firmware.c_str());
        {
            QMutexLocker l(&profileLock);
            profiles[r.DeviceIp] = profile;
        }
        app.OnSearchEvent(&r, 0);
        const QString mac = MacOf(n);
        EXPECT_TRUE(WaitFor([&] {
            QSharedPointer<DeviceObject> o = app.QueryObject(mac);
            return o && o->IsDeviceOpen();
        })) << "camera " << n << " did not log in";
        if (QSharedPointer<DeviceObject> o = app.QueryObject(mac))
            o->OnLogonEvent(o->ConfigModule(), 0, 1, nullptr);
        QCoreApplication::processEvents();
        return mac;
    }

    // A click on the camera's tree item.
    void click(const QString& mac)
    {
        QTreeWidgetItem* item = tab->DeviceItem(mac);
        ASSERT_NE(item, nullptr) << mac.toStdString();
        emit tab->DeviceTree()->itemClicked(item, 0);
    }

    QTabWidget* pages(params::Group g) const { return tab->PageTabs(g); }

    // The titles of a group's pages, joined by "|".
    QString titles(params::Group g) const
    {
        QStringList out;
        QTabWidget* w = pages(g);
        for (int i = 0; i < w->count(); ++i)
            out << w->tabText(i);
        return out.join('|');
    }

    _TABWIDGET_INFO_S positions(const QString& mac) { return tab->Positions().Of(mac); }
};
