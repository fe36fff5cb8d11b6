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
#include "sdk/params/paramfields.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// Fills one flat record from three elements: "net" and, inside it, "port" and "multicast". The
// oldlisten, broken-link and multicast port values are read but have no write format, so changing
// them in the record sends nothing.
class CParamNet final : public CTableParam<_ZVK_NET_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

// The nested "dns" element has an "ondhcp" of its own, kept in dns_ondhcp so that it does not
// overwrite the interface's ondhcp.
class CParamEth final : public CTableParam<_ZVK_ETH_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamOemEth final : public CTableParam<_ZVK_OEM_ETH_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamIpFilter final : public CTableParam<_ZVK_IPFILTER_CFG_S, ResultPolicy::WriteZero>
{
public:
    const fields::Table& Table() const override;
};

class CParamUart final : public CTableParam<_ZVK_UART_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamDdns final : public CTableParam<_ZVK_DDNS_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamFtp final : public CTableParam<_ZVK_FTP_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

// The table serves reading alone: its one field, status, has no write format, which goes with the
// ReadOnlyBase policy.
class CParamFtpTest final : public CTableParam<_ZVK_FTP_TEST_INFO_S, ResultPolicy::ReadOnlyBase>
{
public:
    const fields::Table& Table() const override;
};

class CParamSmtp final : public CTableParam<_ZVK_SMTP_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamSmtpTest final : public CTableParam<_ZVK_SMTP_TEST_INFO_S, ResultPolicy::ReadOnlyBase>
{
public:
    const fields::Table& Table() const override;
};

class CParamAlarmCenter final : public CTableParam<_ZVK_ALARM_CENTER_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamNas final : public CTableParam<_ZVK_NAS_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

// Takes total and free as decimal numbers from "root/nas", the element CParamNas uses for the
// share settings; channel and id play no part.
class CParamNasInfo final : public CTypedParam<_ZVK_NAS_INFO_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamHttps final : public CTableParam<_ZVK_HTTPS_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

// Sets valid to 1 just for slots whose "name" was read. The other slots are not cleared here, so
// they keep what the record held on entry.
class CParamHttpsFile final : public CTypedParam<_ZVK_HTTPSFILE_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamOnvif final : public CTableParam<_ZVK_PLATFORM_ONVIF_S>
{
public:
    const fields::Table& Table() const override;
};

// Shares the "root/onvif" element with CParamOnvif but covers the identity fields, so the two
// records do not overlap.
class CParamOnvifEx final : public CTableParam<_ZVK_ONVIFEX_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamRtsp final : public CTableParam<_ZVK_RTSP_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamRtp final : public CTableParam<_ZVK_RTP_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamRTMP final : public CTableParam<_ZVK_PLATFORM_RTMP_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamMobile final : public CTableParam<_ZVK_PLATFORM_MOBILE_S>
{
public:
    const fields::Table& Table() const override;
};

// Takes the id from the text of a "root/cuid" element, while CParamMobile reads its cuid as a
// field of "root/mobile".
class CParamMobileCUID final : public CTypedParam<_ZVK_MOBILE_CUID_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamHik final : public CTableParam<_ZVK_PLATFORM_HIK_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamMeari final : public CTableParam<_ZVK_PLATFORM_MEARI_S>
{
public:
    const fields::Table& Table() const override;
};

}  // namespace NETSDK
