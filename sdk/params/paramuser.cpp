/*
 * Turns the camera's XML for accounts, connection counts and customisation file names into plain
 * records the caller owns. Each override taking an untyped record casts it and, on the read side,
 * hands over to a typed overload that does the work and refuses a null record. Reads store what
 * the reply carries and never clear the record first, so entries the reply does not mention keep
 * the caller's contents. Of the three, only the accounts also build a document to send.
 */
#include "paramuser.h"

#include "paramio.h"

namespace NETSDK {

using namespace paramio;

// --- Accounts -------------------------------------------------------------------

uint32_t CParamUser::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_USER_CFG_S*>(record), channel);
}

uint32_t CParamUser::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                  unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_USER_CFG_S*>(record), channel);
}

uint32_t CParamUser::OnXmlParse(TARVIK::CHXml& xml, _ZVK_USER_CFG_S* record, unsigned long)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/user");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string idText;
        // The id is the array index, so an element without one has no entry to go to and is
        // skipped rather than stored in entry 0.
        if (!Attr(e, "id", idText))
            continue;
        const uint32_t id = CHString::StringToUInt(idText, 0);
        // Ids 0 to 7 fit the array; 8 would index past its end. The value is unsigned, so no lower
        // check is needed. A repeated id writes over the same entry again.
        if (id >= ZVK_MAX_USER)
            continue;
        _ZVK_USER_INFO_S& user = record->user[id];
        ReadText(e, "name", user.name);
        ReadUInt(e, "groupid", user.groupid);
        ReadUInt(e, "used", user.used);
    }
    return kParamOk;
}

uint32_t CParamUser::OnXmlSearial(std::string& out, const _ZVK_USER_CFG_S* record, unsigned long)
{
    if (!record)
        return kParamErrGeneral;
    const _ZVK_USER_INFO_S& user = record->user[0];
    out = kUtf8Head;
    // The sizes are those of the whole fields, 66 and 64 bytes, not of the text in them. They hold
    // only while both members are arrays: sizeof a pointer would give the pointer's size. The
    // groupid and used sent are fixed text, not the record's values.
    out += "<user username='" + Esc(user.name) + "' oldpwd='" +
           RC4Encode(user.oldpwd, sizeof user.oldpwd) + "' newpwd='" +
           RC4Encode(user.newpwd, sizeof user.newpwd) + "' groupid='0' used='1' />\n";
    out += "</root>\n";
    return kParamOk;
}

// --- Connection counts ---------------------------------------------------------------

uint32_t CParamUserLink::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                    unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_USER_LINK_S*>(record));
}

uint32_t CParamUserLink::OnXmlParse(TARVIK::CHXml& xml, _ZVK_USER_LINK_S* record)
{
    if (!record)
        return kParamErrGeneral;
    struct Link
    {
        const char* path;
        uint8_t* field;
    };
    const Link links[] = {
        {"root/rtmplink/av", &record->rtmplink},   {"root/rtsplink/av", &record->rtsplink},
        {"root/netsdklink/av", &record->netsdklink}, {"root/h5link/av", &record->h5link},
        {"root/mearilink/av", &record->mearilink},
    };
    for (const Link& link : links) {
        const std::string text = xml.GetText(link.path);
        // A missing protocol keeps its old count instead of dropping to 0.
        if (text.empty())
            continue;
        // The field's address tells which row this is. A text of 0 still sets valid, and nothing
        // here resets it.
        if (link.field == &record->rtmplink)
            record->valid = 1;
        StoreLow(*link.field, CHString::StringToUInt(text, 0));
    }
    return kParamOk;
}

// --- Customisation files ----------------------------------------------------------------

uint32_t CParamOemFiles::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                    unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_OEMFILES_CFG_S*>(record));
}

uint32_t CParamOemFiles::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    return kParamOk;
}

uint32_t CParamOemFiles::OnXmlParse(TARVIK::CHXml& xml, _ZVK_OEMFILES_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/file");
    // Slots follow document order: the third element fills file[2]. With 130 elements n is 128 and
    // the last two are ignored; with 3, file[3] onwards is left alone.
    const int n = list.Count() < ZVK_MAX_OEM_FILE ? list.Count() : ZVK_MAX_OEM_FILE;
    for (int i = 0; i < n; ++i)
        ReadText(list.At(i), "name", record->file[i].name);
    return kParamOk;
}

uint32_t CParamOemFiles::OnXmlSearial(std::string&, const _ZVK_OEMFILES_CFG_S*)
{
    return kParamOk;
}

}  // namespace NETSDK
