// The search tab's tests: a controller on the scripted device library, the
// tab built on it, and discovery records made at 127.0.0.1 (nothing reaches
// the network).
#pragma once

#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "search/formtabsearch.h"
#include "search/searchseams.h"
#include "ui/quihelper.h"
#include "widget_support.h"
#include "fennick/mactext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

// Camera n: MAC 00:1A:00:00:<n>, at 127.0.0.1 unless another address is
// given, HTTP port 80.
inline _ZVK_EVENT_DEVICE_INFO_EX SearchRecord(int n, const char* ip = "127.0.0.1")
{
    _ZVK_EVENT_DEVICE_INFO_EX r;
    std::memset(&r, 0, sizeof r);
    const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, uint8_t(n >> 8), uint8_t(n)};
    std::memcpy(r.MacAddress, mac, 6);
    std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "%s", ip);
    std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "V1.0.3.26-build:20250513154401");
    std::snprintf(r.MachineType, sizeof r.MachineType, "IPC-%d", n);
    std::snprintf(r.SN, sizeof r.SN, "SN%05d", n);
    std::snprintf(r.DeviceName, sizeof r.DeviceName, "Camera %d", n);
    std::snprintf(r.MachineInfo, sizeof r.MachineInfo, "Dome");
    std::snprintf(r.AFVer, sizeof r.AFVer, "AF2.1");
    r.HttpPort = 80;
    r.RunningTime = 3661;
    return r;
}

inline QString MacOf(int n)
{
    return QStringLiteral("00:1A:00:00:%1:%2")
        .arg(n >> 8, 2, 16, QLatin1Char('0'))
        .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A controller after Init on the fake library and a search tab on it. The
// settings file lives in a temporary folder, the password in memory.
struct SearchFixture
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;
    std::unique_ptr<FormTabSearch> tab;

    SearchFixture()
    {
        VantrelInitResources();
        AppConfig::ResetToDefaults();
        AppConfig::SetCredentialStore(&store);
        app.Init(FennickApp::kEnglish, documents.path());
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
        tab = std::make_unique<FormTabSearch>(nullptr, &app);
    }
    ~SearchFixture()
    {
        tab.reset();
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
        AppConfig::ResetToDefaults();
        search::SetUrlOpener({});
        search::SetNetInterfaceSource({});
    }

    // A discovery reply entered into the registry and handed to the tab, as
    // the main window does.
    void discover(const _ZVK_EVENT_DEVICE_INFO_EX& record)
    {
        app.OnSearchEvent(&record, 0);
        tab->OnSearchResult(toStdMacString(record.MacAddress));
    }
    void discover(int n, const char* ip = "127.0.0.1") { discover(SearchRecord(n, ip)); }

    SearchTableModel* model() const { return tab->model(); }
    // A click on a row's check box: the view sets the index cell's mark.
    void setCheckState(const QString& mac, Qt::CheckState state) const
    {
        model()->setData(model()->index(tab->rowOfMac(mac), FormTabSearch::ColIndex), state, Qt::CheckStateRole);
    }
    QString cell(const QString& mac, int column) const
    {
        const int row = tab->rowOfMac(mac);
        return row < 0 ? QStringLiteral("<no row>") : model()->index(row, column).data().toString();
    }
    Qt::CheckState checkState(const QString& mac) const
    {
        const int row = tab->rowOfMac(mac);
        return Qt::CheckState(model()->index(row, FormTabSearch::ColIndex).data(Qt::CheckStateRole).toInt());
    }
};
