// The add, information and customization tests: the scripted device library
// with credentials and file downloads recorded, a controller on it and a
// logged-in camera whose records the test chooses (nothing reaches the
// network).
#pragma once

#include "qt_wait.h"
#include "widget_support.h"
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"
#include "fennick/mactext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The fake library with what the windows need besides reads: logins are
// recorded with their credentials, downloads answered from a file table.
class InfoSdk : public FakeSdk
{
public:
    struct Login
    {
        std::string ip;
        uint16_t port;
        std::string user;
        std::string password;
    };
    // Logins refused unless the password is this one (empty: any).
    std::string wantPassword;
    // Downloaded files by path; a missing path is refused with fileError.
    std::map<std::string, QByteArray> files;
    ZVK_RESULT fileError = ZVK_RESULT(0x81F0A);
    std::atomic<int> downloadDelayMs{0};

    std::vector<Login> logins()
    {
        QMutexLocker l(&lock);
        return m_logins;
    }
    std::vector<std::string> requests()
    {
        QMutexLocker l(&lock);
        return m_requests;
    }
    std::vector<unsigned long> downloadPorts()
    {
        QMutexLocker l(&lock);
        return m_ports;
    }

    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        {
            QMutexLocker l(&lock);
            m_logins.push_back({ip, port, user ? user : "", password ? password : ""});
            if (type == NET_MODULE_PARAM && !wantPassword.empty() && wantPassword != password)
                return ZVK_RESULT(0x81F03);
        }
        return FakeSdk::OpenModule(type, ip, port, user, password, context, handle);
    }
    ZVK_RESULT DownloadFile(void*, const char* request, char* buffer, uint32_t size,
                            uint32_t* received, unsigned long port) override
    {
        ++calls;
        if (const int ms = downloadDelayMs.load()) {
            SlowCall slow(*this);
            QThread::msleep(ms);
        }
        const std::string text(request);
        QMutexLocker l(&lock);
        m_requests.push_back(text);
        m_ports.push_back(port);
        const std::size_t a = text.find("filename='");
        const std::size_t b = text.find("' />");
        // The attribute value as an XML reader gives it.
        QString path = QString::fromStdString(
            a == std::string::npos || b == std::string::npos ? "" : text.substr(a + 10, b - a - 10));
        path.replace("&apos;", "'").replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">")
            .replace("&amp;", "&");
        auto it = files.find(path.toStdString());
        *received = 0;
        if (it == files.end())
            return fileError;
        if (uint32_t(it->second.size()) > size)
            return ZVK_ERR_GENERAL;
        std::memcpy(buffer, it->second.constData(), std::size_t(it->second.size()));
        *received = uint32_t(it->second.size());
        return ZVK_OK;
    }

private:
    std::vector<Login> m_logins;
    std::vector<std::string> m_requests;
    std::vector<unsigned long> m_ports;
};

// A controller after Init on the fake library; the settings in a temporary
// folder, the password in memory, the staff mode on.
struct InfoFixture
{
    InfoSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;

    InfoFixture()
    {
        VantrelInitResources();
        AppConfig::ResetToDefaults();
        AppConfig::SetCredentialStore(&store);
        AppConfig::Administrator = true;
        app.Init(FennickApp::kEnglish, documents.path());
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
    }
    ~InfoFixture()
    {
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
        AppConfig::ResetToDefaults();
    }

    // Camera n (MAC 00:1A:00:00:00:n at 127.0.0.1) registered and logged in.
    QString addCamera(int n, const char* version = "V1.0.4.4-build:20250801000000",
                      quint32 externalType = 0, const char* machineInfo = "Dome")
    {
        _ZVK_EVENT_DEVICE_INFO_EX r;
        std::memset(&r, 0, sizeof r);
        const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, uint8_t(n >> 8), uint8_t(n)};
        std::memcpy(r.MacAddress, mac, 6);
        std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "127.0.0.1");
        std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "%s", version);
        std::snprintf(r.MachineInfo, sizeof r.MachineInfo, "%s", machineInfo);
        r.ExternalType = externalType;
        r.HttpPort = 80;
        app.OnSearchEvent(&r, 0);
        const QString key = toStdMacString(r.MacAddress);
        EXPECT_TRUE(WaitFor([&] {
            auto o = app.QueryObject(key);
            return o && o->IsDeviceOpen();
        }));
        return key;
    }
};

