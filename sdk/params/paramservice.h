// Network services: dynamic DNS (type 26), FTP (29) and e-mail (30) upload
// with their test results (175, 176), the alarm centre (32), network storage
// (33) with its capacity (181), and HTTPS (36) with its certificate file list
// (180). Password attributes travel enciphered (CBaseParam::RC4Encode); the
// records hold the plain password.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// The first "root/ddns".
VANTREL_PARAM_CODEC(CParamDdns, _ZVK_DDNS_CFG_S);
// The first "root/https".
VANTREL_PARAM_CODEC(CParamHttps, _ZVK_HTTPS_CFG_S);
// "root/nas" elements whose "ch" is 0, whatever channel was asked for; the
// write always names channel 0.
VANTREL_PARAM_CODEC(CParamNas, _ZVK_NAS_CFG_S);

// "root/ftp" elements whose "ch" equals the channel (elements without "ch"
// skipped).
class CParamFtp : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_FTP_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_FTP_CFG_S* record, unsigned long channel);
};

// "root/smtp", selected as for FTP.
class CParamSmtp : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_SMTP_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_SMTP_CFG_S* record, unsigned long channel);
};

// The first "root/alarmcenter". Both slots report 0 whatever happened (a
// null record reads and writes nothing).
class CParamAlarmCenter : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_ALARM_CENTER_CFG_S* record);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_ALARM_CENTER_CFG_S* record);
};

// Test outcomes, read only: the write slot is the base body.
class CParamFtpTest : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_FTP_TEST_INFO_S* record);
};

class CParamSmtpTest : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_SMTP_TEST_INFO_S* record);
};

// Capacity of the share ("root/nas"); both values are stored, a missing one
// as 0. Read only (write slot: 0, nothing written).
class CParamNasInfo : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_NAS_INFO_CFG_S* record);
};

// The first ZVK_MAX_HTTPS_FILE "root/file" names. Read only (write slot: 0,
// nothing written).
class CParamHttpsFile : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_HTTPSFILE_CFG_S* record);
};

}  // namespace NETSDK
