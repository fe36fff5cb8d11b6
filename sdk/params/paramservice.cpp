/*
 * Translates network service settings and test results between the camera's XML and fixed records.
 * Calls arriving with an untyped record are cast and passed to a typed overload, which rejects a
 * null record and then does the work. Reading changes the caller's record in place, and for many
 * fields an absent value leaves the old one, so what the record held before the call matters.
 * Writing builds the whole document in a local string and assigns it to the output last, so a
 * rejected call leaves the output untouched. Passwords are decoded on the way in and encoded on
 * the way out.
 */
#include "paramservice.h"

#include "paramio.h"

namespace NETSDK {

using namespace paramio;

namespace {

// Used by the FTP and e-mail readers to pick their elements. With channel 1 asked for, an element
// with ch='0' is passed over, and so is one without the attribute.
bool ElementOnChannel(Element* e, unsigned long channel)
{
    std::string text;
    if (!Attr(e, "ch", text))
        return false;
    return ChannelMatches(CHString::StringToUInt(text, 0), channel);
}

// A password attribute into its field; a missing or empty one empties it.
template <std::size_t N>
void ReadPassword(Element* e, const char* name, char (&field)[N])
{
    // N comes from the array itself, so the decoder gets the field's real size; a plain pointer
    // would not compile. The attribute is decoded without asking whether it exists, which is why
    // an absent one clears the field.
    CBaseParam::DecodePassword(CHXml::GetAttribute(e, name), field, N);
}

// The counterpart of ReadPassword: takes the plain text from the record and returns the form that
// travels in the attribute.
template <std::size_t N>
std::string Password(const char (&field)[N])
{
    return CBaseParam::RC4Encode(field, N);
}

}  // namespace

// --- Dynamic DNS -----------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamDdns, _ZVK_DDNS_CFG_S)

uint32_t CParamDdns::OnXmlParse(TARVIK::CHXml& xml, _ZVK_DDNS_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/ddns");
    // A reply without the element counts as success and leaves the record as the caller passed it.
    if (!e)
        return kParamOk;
    ReadUInt(e, "on", record->on);
    ReadUInt(e, "type", record->type);
    ReadText(e, "account", record->account);
    ReadUInt(e, "port", record->port);
    ReadText(e, "name", record->name);
    std::string pwd;
    // Unlike ReadPassword, this decodes only when the attribute is there, so a reply without it
    // keeps the password already in the record.
    if (Attr(e, "pwd", pwd))
        CBaseParam::DecodePassword(pwd, record->pwd, sizeof record->pwd);
    ReadUInt(e, "times", record->times);
    return kParamOk;
}

uint32_t CParamDdns::OnXmlSearial(std::string& out, const _ZVK_DDNS_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    // The head must already open the root element, since only the closing tag is added below.
    std::string doc = kUtf8Head;
    // Attribute values stand in single quotes, so free text goes through Esc before it is joined
    // in. The names must match those the reader asks for.
    doc += "<ddns on='" + U(r->on) + "' type='" + U(r->type) + "' account='" + Esc(r->account) +
           "' port='" + U(r->port) + "' name='" + Esc(r->name) + "' pwd='" + Password(r->pwd) +
           "' times='" + U(r->times) + "' />\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- FTP ---------------------------------------------------------------------------------

uint32_t CParamFtp::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                               unsigned long, unsigned long)
{
    // The cast and the shorter argument list select the typed overload. The caller must really
    // pass an FTP record, as nothing here can check it; id and the reserved value are not used.
    return OnXmlParse(xml, static_cast<_ZVK_FTP_CFG_S*>(record), channel);
}

uint32_t CParamFtp::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                 unsigned long)
{
    // The typed overload takes the output first and the record second, the reverse of this one.
    return OnXmlSearial(out, static_cast<const _ZVK_FTP_CFG_S*>(record), channel);
}

uint32_t CParamFtp::OnXmlParse(TARVIK::CHXml& xml, _ZVK_FTP_CFG_S* record, unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    // The loop does not stop at the first match. If two elements carry the channel, the later one
    // overwrites the earlier, but a number it lacks stays: port='21' followed by an element
    // without a port leaves 21.
    ElementList list(xml, "root/ftp");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ElementOnChannel(e, channel))
            continue;
        ReadTextAlways(e, "url", record->url);
        ReadTextAlways(e, "user", record->user);
        ReadPassword(e, "psw", record->psw);
        ReadUInt(e, "port", record->port);
        ReadTextAlways(e, "path", record->path);
    }
    return kParamOk;
}

uint32_t CParamFtp::OnXmlSearial(std::string& out, const _ZVK_FTP_CFG_S* r, unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // The channel comes from the argument, as the record is written without one of its own; the
    // same record sent for channel 2 starts with ch='2'.
    doc += "<ftp ch='" + U(static_cast<uint32_t>(channel)) + "' url='" + Esc(r->url) +
           "' user='" + Esc(r->user) + "' psw='" + Password(r->psw) + "' port='" + U(r->port) +
           "' path='" + Esc(r->path) + "' >\n";
    doc += "</ftp>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- E-mail ------------------------------------------------------------------------------

uint32_t CParamSmtp::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_SMTP_CFG_S*>(record), channel);
}

uint32_t CParamSmtp::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                  unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_SMTP_CFG_S*>(record), channel);
}

uint32_t CParamSmtp::OnXmlParse(TARVIK::CHXml& xml, _ZVK_SMTP_CFG_S* record,
                                unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    // Selection and overwriting work as for FTP: every element on the channel is applied in
    // document order.
    ElementList list(xml, "root/smtp");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ElementOnChannel(e, channel))
            continue;
        ReadTextAlways(e, "hub", record->hub);
        ReadTextAlways(e, "addr", record->addr);
        ReadTextAlways(e, "user", record->user);
        ReadPassword(e, "psw", record->psw);
        ReadTextAlways(e, "recipient_addr", record->recipient_addr);
        // Numbers are stored only when the attribute has a value, so port and enable_ssl may keep
        // what the record held before.
        ReadUInt(e, "port", record->port);
        ReadTextAlways(e, "title", record->title);
        ReadUInt(e, "enable_ssl", record->enable_ssl);
    }
    return kParamOk;
}

uint32_t CParamSmtp::OnXmlSearial(std::string& out, const _ZVK_SMTP_CFG_S* r,
                                  unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // The password attribute is psw here and in FTP, but pwd in dynamic DNS.
    doc += "<smtp ch='" + U(static_cast<uint32_t>(channel)) + "' hub='" + Esc(r->hub) +
           "' addr='" + Esc(r->addr) + "' user='" + Esc(r->user) + "' psw='" + Password(r->psw) +
           "' recipient_addr='" + Esc(r->recipient_addr) + "' port='" + U(r->port) +
           "' title='" + Esc(r->title) + "' enable_ssl='" + U(r->enable_ssl) + "' >\n";
    doc += "</smtp>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- Test outcomes -------------------------------------------------------------------------

uint32_t CParamFtpTest::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                   unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_FTP_TEST_INFO_S*>(record));
}

uint32_t CParamFtpTest::OnXmlParse(TARVIK::CHXml& xml, _ZVK_FTP_TEST_INFO_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // The outcome of the test is in status. The kParamOk below says only that the reply was gone
    // through, not that the upload worked.
    ReadUInt(xml.GetElement("root/ftptest"), "status", record->status);
    return kParamOk;
}

uint32_t CParamSmtpTest::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                    unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_SMTP_TEST_INFO_S*>(record));
}

uint32_t CParamSmtpTest::OnXmlParse(TARVIK::CHXml& xml, _ZVK_SMTP_TEST_INFO_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // As for FTP, a caller must look at status and not at the return value to learn how the test
    // went.
    ReadUInt(xml.GetElement("root/smtptest"), "status", record->status);
    return kParamOk;
}

// --- Alarm centre ----------------------------------------------------------------------------

uint32_t CParamAlarmCenter::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                       unsigned long, unsigned long)
{
    // The typed overload's result is dropped on purpose of the slot's contract: a null record
    // still reports kParamOk. Code that needs the error must call the typed overload.
    OnXmlParse(xml, static_cast<_ZVK_ALARM_CENTER_CFG_S*>(record));
    return kParamOk;
}

uint32_t CParamAlarmCenter::OnXmlSearial(const void* record, std::string& out, unsigned long,
                                         unsigned long)
{
    OnXmlSearial(out, static_cast<const _ZVK_ALARM_CENTER_CFG_S*>(record));
    return kParamOk;
}

uint32_t CParamAlarmCenter::OnXmlParse(TARVIK::CHXml& xml, _ZVK_ALARM_CENTER_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/alarmcenter");
    if (!e)
        return kParamOk;
    // The record is packed: its fields are read through locals.
    uint8_t open = 0;
    // The local starts at 0, so it is copied only after a successful read; copying it regardless
    // would replace a stored value with 0. A reply with open='1' and no port changes open alone.
    if (ReadUInt(e, "open", open))
        record->open = open;
    uint16_t port = 0;
    if (ReadUInt(e, "port", port, 10))
        record->port = port;
    // A character array has no alignment needs, so it is filled directly, without a local.
    ReadText(e, "domain", record->domain);
    return kParamOk;
}

uint32_t CParamAlarmCenter::OnXmlSearial(std::string& out, const _ZVK_ALARM_CENTER_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    // Copied out of the packed record first, as on reading.
    const uint16_t port = r->port;
    std::string doc = kUtf8Head;
    doc += "<alarmcenter open='" + U(r->open) + "' port='" + U(port) + "' domain='" +
           Esc(r->domain) + "' />\n";
    // This document ends without a line break, unlike the others written here.
    doc += "</root>";
    out = doc;
    return kParamOk;
}

// --- Network storage ---------------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamNas, _ZVK_NAS_CFG_S)

uint32_t CParamNas::OnXmlParse(TARVIK::CHXml& xml, _ZVK_NAS_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/nas");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string ch;
        // Elements without a channel, or on one other than 0, are skipped. Several for channel 0
        // are applied in order, so the last one's texts remain.
        if (!Attr(e, "ch", ch) || CHString::StringToUInt(ch, 0) != 0)
            continue;
        ReadTextAlways(e, "server", record->server);
        ReadTextAlways(e, "path", record->path);
        ReadUInt(e, "file_system", record->file_system);
    }
    return kParamOk;
}

uint32_t CParamNas::OnXmlSearial(std::string& out, const _ZVK_NAS_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // The fixed channel matches the reader's filter, which would skip any other number.
    doc += "<nas ch='0' server='" + Esc(r->server) + "' path='" + Esc(r->path) +
           "' file_system='" + U(r->file_system) + "' >\n";
    doc += "</nas>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

uint32_t CParamNasInfo::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                   unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_NAS_INFO_CFG_S*>(record));
}

uint32_t CParamNasInfo::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    return kParamOk;
}

uint32_t CParamNasInfo::OnXmlParse(TARVIK::CHXml& xml, _ZVK_NAS_INFO_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/nas");
    // Both values are assigned without a presence test, so an old capacity never stays beside a
    // new one. A reply with total='1000' and no free gives 1000 and 0.
    record->total = CHString::StringToUInt(CHXml::GetAttribute(e, "total"), 10);
    record->free = CHString::StringToUInt(CHXml::GetAttribute(e, "free"), 10);
    return kParamOk;
}

// --- HTTPS -------------------------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamHttps, _ZVK_HTTPS_CFG_S)

uint32_t CParamHttps::OnXmlParse(TARVIK::CHXml& xml, _ZVK_HTTPS_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/https");
    ReadText(e, "crt_path", record->crt_path);
    ReadText(e, "key_path", record->key_path);
    ReadText(e, "key_pwd_path", record->key_pwd_path);
    return kParamOk;
}

uint32_t CParamHttps::OnXmlSearial(std::string& out, const _ZVK_HTTPS_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // All three paths go out whatever they hold. To change one, start from a record that was read,
    // or the other two are sent as they happen to be.
    doc += "<https crt_path='" + Esc(r->crt_path) + "' key_path='" + Esc(r->key_path) +
           "' key_pwd_path='" + Esc(r->key_pwd_path) + "'>\n";
    doc += "</https>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

uint32_t CParamHttpsFile::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                     unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_HTTPSFILE_CFG_S*>(record));
}

uint32_t CParamHttpsFile::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    return kParamOk;
}

uint32_t CParamHttpsFile::OnXmlParse(TARVIK::CHXml& xml, _ZVK_HTTPSFILE_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/file");
    // The smaller of the two counts bounds the walk, so a long list can't run past the record's
    // array.
    const int n = list.Count() < ZVK_MAX_HTTPS_FILE ? list.Count() : ZVK_MAX_HTTPS_FILE;
    for (int i = 0; i < n; ++i) {
        // Slot i belongs to element i even when its name is missing, so gaps are possible: test
        // valid in each slot and don't stop at the first unset one. It is only ever set here, so
        // clear the record before reading into it again.
        if (ReadText(list.At(i), "name", record->file[i].name))
            record->file[i].valid = 1;
    }
    return kParamOk;
}

}  // namespace NETSDK
