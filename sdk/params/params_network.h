// Network and services codecs: wired network, serial port, address filter,
// dynamic DNS, FTP and e-mail upload, alarm centre, network storage, HTTPS,
// and the streaming and platform services (ONVIF, RTSP, RTP, RTMP, mobile
// view, Hik, Meari).
//
// Each codec is described by its row of the configuration type table
// (sdk/zvkconfigtypes.h); its base names the record and what its untyped
// slots report.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

class CParamNet final : public CTypedParam<_ZVK_NET_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamEth final : public CTypedParam<_ZVK_ETH_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamOemEth final : public CTypedParam<_ZVK_OEM_ETH_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamIpFilter final : public CTypedParam<_ZVK_IPFILTER_CFG_S, ResultPolicy::WriteZero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamUart final : public CTypedParam<_ZVK_UART_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamDdns final : public CTypedParam<_ZVK_DDNS_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamFtp final : public CTypedParam<_ZVK_FTP_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamFtpTest final : public CTypedParam<_ZVK_FTP_TEST_INFO_S, ResultPolicy::ReadOnlyBase>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamSmtp final : public CTypedParam<_ZVK_SMTP_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamSmtpTest final : public CTypedParam<_ZVK_SMTP_TEST_INFO_S, ResultPolicy::ReadOnlyBase>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamAlarmCenter final : public CTypedParam<_ZVK_ALARM_CENTER_CFG_S, ResultPolicy::Zero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamNas final : public CTypedParam<_ZVK_NAS_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamNasInfo final : public CTypedParam<_ZVK_NAS_INFO_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamHttps final : public CTypedParam<_ZVK_HTTPS_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamHttpsFile final : public CTypedParam<_ZVK_HTTPSFILE_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamOnvif final : public CTypedParam<_ZVK_PLATFORM_ONVIF_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamOnvifEx final : public CTypedParam<_ZVK_ONVIFEX_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamRtsp final : public CTypedParam<_ZVK_RTSP_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamRtp final : public CTypedParam<_ZVK_RTP_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamRTMP final : public CTypedParam<_ZVK_PLATFORM_RTMP_S, ResultPolicy::Zero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamMobile final : public CTypedParam<_ZVK_PLATFORM_MOBILE_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamMobileCUID final : public CTypedParam<_ZVK_MOBILE_CUID_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamHik final : public CTypedParam<_ZVK_PLATFORM_HIK_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamMeari final : public CTypedParam<_ZVK_PLATFORM_MEARI_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

}  // namespace NETSDK
