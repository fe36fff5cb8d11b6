#include "paramobj.h"

#include "replycode.h"

#include "core_base/chstring.h"
#include "core_base/chxml.h"
#include "httpframe.h"
#include "netapp.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramability.h"
#include "sdk/params/paramio.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/paramtext.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace NETSDK {

namespace {

// The request documents of types 179 and 180.
const char kUserLinkDocument[] =
    "<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>";

// The attributes that tell an element from its like siblings (a channel, a
// stream, an entry): a probe leaves them as they are, or the codec would
// pass the element over as another channel's.
bool Identifies(const char* name)
{
    for (const char* id : {"ch", "id", "stream", "streamid", "profile"})
        if (std::strcmp(name, id) == 0)
            return true;
    return false;
}

// Sets every value inside e (attributes but the identifying ones, texts) to
// probe; an element without content gets probe as its text.
void SetProbe(TiXmlElement* e, const char* probe)
{
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
        if (!Identifies(a->Name()))
            a->SetValue(probe);
    if (!e->FirstChild()) {
        e->LinkEndChild(new TiXmlText(probe));
        return;
    }
    for (TiXmlNode* n = e->FirstChild(); n; n = n->NextSibling()) {
        if (TiXmlText* t = n->ToText())
            t->SetValue(probe);
        else if (TiXmlElement* c = n->ToElement())
            SetProbe(c, probe);
    }
}

bool IsReadOnly(int32_t type)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    return entry && !entry->writePath;
}

std::string HttpsFileDocument(unsigned long id)
{
    return "<?xml version=\"1.0\"?><root><file" + paramio::A("type", std::to_string(id)) +
           " /></root>";
}

long long NowSeconds()
{
    return static_cast<long long>(std::time(nullptr));
}

}  // namespace

CParamObj::CParamObj(ModuleSetup setup) : CNetBase(NET_MODULE_PARAM, std::move(setup)) {}

CParamObj::~CParamObj() = default;

// ---------------------------------------------------------------------------
// Request texts

std::string CParamObj::ReadTarget(int32_t type, unsigned long id, const std::string& authid,
                                  long long seconds)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    if (!entry || !entry->readPath)
        return std::string();
    std::string data;
    if (type == ZVK_CFG_USER_LINK)
        data = PercentEncode(kUserLinkDocument);
    else if (type == ZVK_CFG_HTTPS_FILE)
        data = PercentEncode(HttpsFileDocument(id));
    else
        data = std::to_string(seconds);
    std::string target = std::string(entry->readPath) + "&data=" + data + "&auth=" + authid;
    if (target.size() > kReadRequestSize - 1)
        return std::string();
    return target;
}

std::string CParamObj::WriteTarget(int32_t type, const std::string& document,
                                   const std::string& authid)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    if (!entry || !entry->writePath)
        return std::string();
    std::string target = std::string(entry->writePath) + "&auth=" + authid + "&data=" + PercentEncode(document);
    if (target.size() > kWriteRequestSize - 1)
        return std::string();
    return target;
}

std::string CParamObj::AbilityTarget(const _ZVK_CAPABILITY_HEAD_S& head, const char* request,
                                     const std::string& authid, long long seconds)
{
    std::string list;
    for (uint16_t code : head.type) {
        if (code == 0)
            continue;
        const char* name = AbilityName(code);
        if (!name)
            return std::string();
        if (!list.empty())
            list += ',';
        list += name;
    }
    const std::string data = request ? PercentEncode(request) : std::to_string(seconds);
    std::string target = "/cgi/ability.cgi?ability=" + list + "&ch=" + std::to_string(head.channel)
                         + "&stream=" + std::to_string(head.stream) + "&data=" + data
                         + "&auth=" + authid;
    if (target.size() > kAbilityRequestSize - 1)
        return std::string();
    return target;
}

std::string CParamObj::ExportTarget(const ConfigTypeEntry& entry, const std::string& authid,
                                    long long seconds)
{
    const char* path = ExportRequestPath(entry);
    if (!path)
        return std::string();
    std::string target = std::string(path) + "&data=" + std::to_string(seconds) + "&auth=" + authid;
    if (target.size() > kReadRequestSize - 1)
        return std::string();
    return target;
}

// ---------------------------------------------------------------------------
// Replies

bool CParamObj::OnlyCode(TARVIK::CHXml& xml)
{
    // A full answer is told at its first element, before any path is read.
    return xml.GetRootElement() && HoldsNoRecord(xml) && xml.GetElement("root/code") != nullptr;
}

bool CParamObj::MayAnswerEmpty(int32_t type)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    return entry && entry->noElement == NoElement::LIST;
}

bool CParamObj::ReadsNoElement(int32_t type)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    return entry && entry->noElement != NoElement::FAILS;
}

bool CParamObj::HoldsNoRecord(TARVIK::CHXml& xml)
{
    TARVIK::CHXmlElement* root = xml.GetRootElement();
    if (!root)
        return true;
    for (TARVIK::CHXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        if (std::strcmp(e->Value(), "code") != 0)
            return false;
    return true;
}

ZVK_RESULT CParamObj::DecodeReply(CBaseParam& codec, const std::string& body, void* record,
                                  unsigned long channel, unsigned long id, unsigned long reserved,
                                  int32_t type)
{
    TARVIK::CHXml xml;
    // A reply in another encoding than UTF-8 has its character references
    // read as that encoding's characters (a reader would keep their low
    // byte alone).
    std::string decoded;
    const std::string* text = &body;
    if (body.find("&#") != std::string::npos) {
        decoded = body;
        if (paramtext::DecodeLegacyReferences(decoded))
            text = &decoded;
    }
    // Read as a C string: a zero byte ends the document.
    if (!xml.LoadFromText(text->c_str()))
        return ZVK_ERR_GENERAL;
    const ZVK_RESULT result = codec.OnXmlParse(xml, record, channel, id, reserved);
    if (result != ZVK_OK)
        return result;
    // A camera that refuses a read (an expired login, a bad argument)
    // answers with its code alone; the codec finds nothing to read and
    // would report success over an untouched record. A reply that holds
    // elements besides its code is read as it is (a camera may add a code
    // to a full answer).
    int32_t code = 0;
    if (OnlyCode(xml) && ReadReplyCode(xml, code) && code != 0)
        return code;
    // A reply that holds no element but its code (or nothing at all) did
    // not deliver the record: the record is still what the caller handed
    // in, and a form that took it as read would write those blanks back.
    // What it gives is the type's (its row's noElement): a failed read for
    // a record a form writes back; a good read, as the codec made it, for
    // a type that is only read (a camera that does not state its rule
    // counts has 4 of each); an empty list.
    if (type >= 0 && HoldsNoRecord(xml))
        return ReadsNoElement(type) ? result : ZVK_ERR_GENERAL;
    // Nor does a reply of elements that are not the type's (another type's,
    // a misspelt one): the codec takes nothing of it, and no element of its
    // root is the type's own (one of the names of its request document; for
    // a type that is only read, one the codec reads). A reply of the type's
    // own element whose values are what a missing one gives (an empty
    // mobile id, rule counts of 4) is the camera's answer and is read.
    // The names are asked first: they cost no second reading of the reply.
    if (type >= 0 && !MayAnswerEmpty(type) && !NamesAnyOf(codec, xml, type, channel, id)
        && !TakesAny(codec, xml, channel, id, reserved, type)
        && !(IsReadOnly(type) && ReadsAnyOf(codec, xml, channel, id, reserved, type)))
        return ZVK_ERR_GENERAL;
    return result;
}

bool CParamObj::ReadsAnyOf(CBaseParam& codec, TARVIK::CHXml& xml, unsigned long channel,
                           unsigned long id, unsigned long reserved, int32_t type)
{
    const std::size_t size = CodecRecordSize(type);
    TARVIK::CHXmlElement* root = xml.GetRootElement();
    if (size == 0 || !root)
        return false;
    TARVIK::CHXml empty;
    if (!empty.LoadFromText("<root/>"))
        return false;
    // What the codec makes of no element, over each fill of the record.
    const unsigned char fills[] = {0x00, 0xFF};
    std::vector<unsigned char> none[2];
    for (int f = 0; f < 2; ++f) {
        none[f].assign(size, fills[f]);
        codec.OnXmlParse(empty, none[f].data(), channel, id, reserved);
    }
    for (TARVIK::CHXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "code") == 0)
            continue;
        for (const char* probe : {"1", "7"}) {
            std::unique_ptr<TiXmlNode> copy(e->Clone());
            TiXmlElement* probed = copy ? copy->ToElement() : nullptr;
            if (!probed)
                continue;
            SetProbe(probed, probe);
            TiXmlPrinter printer;
            probed->Accept(&printer);
            TARVIK::CHXml one;
            if (!one.LoadFromText(("<root>" + std::string(printer.CStr()) + "</root>").c_str()))
                continue;
            for (int f = 0; f < 2; ++f) {
                std::vector<unsigned char> read(size, fills[f]);
                codec.OnXmlParse(one, read.data(), channel, id, reserved);
                if (read != none[f])
                    return true;
            }
        }
    }
    return false;
}

namespace {

// The element names of each written type's request document (its codec's
// write of a record of zeros), made once per type.
bool WrittenNames(CBaseParam& codec, const ConfigTypeEntry& entry, unsigned long channel,
                  unsigned long id, std::vector<std::string>& names)
{
    static std::mutex lock;
    static std::map<int32_t, std::vector<std::string>> known;
    {
        std::lock_guard<std::mutex> hold(lock);
        const auto it = known.find(entry.type);
        if (it != known.end()) {
            names = it->second;
            return true;
        }
    }
    std::vector<unsigned char> zero(std::max<std::size_t>(entry.writeSize, 1), 0);
    std::string document;
    if (codec.OnXmlSearial(zero.data(), document, channel, id) != ZVK_OK)
        return false;
    names.clear();
    for (std::size_t at = document.find('<'); at != std::string::npos;
         at = document.find('<', at + 1)) {
        std::size_t end = at + 1;
        while (end < document.size() && (std::isalnum(static_cast<unsigned char>(document[end]))
                                         || document[end] == '_' || document[end] == '-'))
            ++end;
        if (end > at + 1) {
            const std::string name = document.substr(at + 1, end - at - 1);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    std::lock_guard<std::mutex> hold(lock);
    known[entry.type] = names;
    return true;
}

}  // namespace

bool CParamObj::NamesAnyOf(CBaseParam& codec, TARVIK::CHXml& xml, int32_t type,
                           unsigned long channel, unsigned long id)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    if (!entry)
        return true;   // nothing to tell by: taken as the type's
    if (!entry->writePath)
        return false;   // no request document: ReadsAnyOf tells
    std::vector<std::string> names;
    if (!WrittenNames(codec, *entry, channel, id, names))
        return true;   // cannot tell: taken as the type's
    TARVIK::CHXmlElement* root = xml.GetRootElement();
    for (TARVIK::CHXmlElement* e = root ? root->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
        if (std::strcmp(e->Value(), "root") != 0
            && std::find(names.begin(), names.end(), e->Value()) != names.end())
            return true;
    return false;
}

bool CParamObj::TakesAny(CBaseParam& codec, TARVIK::CHXml& xml, unsigned long channel,
                         unsigned long id, unsigned long reserved, int32_t type)
{
    // The reply and an empty document, each read into a record of zero
    // bytes and one of 0xFF bytes: a field the reply sets differs in one of
    // the two from what the empty document leaves (some codecs set a field
    // whatever the reply holds, such as a text a missing attribute empties).
    const std::size_t size = CodecRecordSize(type);
    if (size == 0)
        return true;
    TARVIK::CHXml empty;
    if (!empty.LoadFromText("<root/>"))
        return true;
    for (const unsigned char fill : {0x00, 0xFF}) {
        std::vector<unsigned char> read(size, fill), none(size, fill);
        codec.OnXmlParse(xml, read.data(), channel, id, reserved);
        codec.OnXmlParse(empty, none.data(), channel, id, reserved);
        if (read != none)
            return true;
    }
    return false;
}

ZVK_RESULT CParamObj::WriteResult(const std::string& body, bool& hasCode)
{
    hasCode = false;
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(body.c_str()) || !xml.GetElement("root/code"))
        return ZVK_ERR_GENERAL;
    hasCode = true;
    int32_t code = 0;
    return ReadReplyCode(xml, code) ? code : ZVK_ERR_GENERAL;
}

ZVK_RESULT CParamObj::Request(const std::string& target, std::size_t replyLimit, bool keepChannel,
                       HttpReply& reply)
{
    HttpRequest request;
    request.target = target;
    request.replyLimit = replyLimit;
    request.complete = IsCompleteXmlDocument;
    request.sendAttempts = 1;
    request.sendTimeoutMs = 500;
    request.keepChannel = keepChannel;
    return HttpExchange(request, reply);
}

// ---------------------------------------------------------------------------
// Operations

bool CParamObj::Opening(_ZVK_CONFIG_TYPE_E type, const void* record, bool write,
                        std::string& authid)
{
    if (!record)
        return false;
    authid = GetAuthId();
    if (authid.empty())
        return false;
    const ConfigTypeEntry* entry = FindConfigType(type);
    return entry && (write ? entry->writePath : entry->readPath);
}

ZVK_RESULT CParamObj::GetParam(_ZVK_CONFIG_TYPE_E type, void* record, unsigned long channel,
                             unsigned long id)
{
    try {
        std::string authid;
        if (!Opening(type, record, false, authid))
            return ZVK_ERR_GENERAL;
        std::unique_ptr<CBaseParam> codec(CreateCodec(type));
        if (!codec)
            return ZVK_ERR_GENERAL;
        const std::string target = ReadTarget(type, id, authid, NowSeconds());
        if (target.empty())
            return ZVK_ERR_GENERAL;
        HttpReply reply;
        const ZVK_RESULT r = Request(target, kReadReplySize - 1, false, reply);
        if (r != ZVK_OK)
            return r;
        return TakeReply(type, reply.Body(), record, channel, id);
    } catch (...) {
        return ZVK_ERR_EXCEPTION;
    }
}

ZVK_RESULT CParamObj::TakeReply(_ZVK_CONFIG_TYPE_E type, const std::string& body, void* record,
                                unsigned long channel, unsigned long id)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    std::unique_ptr<CBaseParam> codec(CreateCodec(type));
    if (!record || !entry || !codec)
        return ZVK_ERR_GENERAL;
    if (!Keeps(*entry))
        return DecodeReply(*codec, body, record, channel, id, 0, type);
    // The codec's reader notes the camera's text of each member it fills. A
    // failed read (a busy camera's code alone) keeps what the last good read
    // kept: a save after it still writes the camera's own texts, and no
    // password the camera never sent.
    ReadScope scope(record, entry->recordSize, paramtext::ReadingOf(body));
    const ZVK_RESULT decoded = DecodeReply(*codec, body, record, channel, id, 0, type);
    if (decoded == ZVK_OK)
        Keep(*entry, *codec, scope.Kept(), channel, id);
    return decoded;
}

namespace {

// Whether a write of the type sends one entry of what a read fills.
bool WritesAnEntry(const ConfigTypeEntry& entry)
{
    return entry.recordSize != entry.writeSize;
}

// The key of a kept read: a codec whose read selects an element by the id
// keeps one read per id; any other read fills the record whatever the id,
// and serves the writes of every id (a video read, written one stream at a
// time). A read of a list whose writes send one entry each fills every
// entry whatever the channel: one read serves the writes of every entry.
std::tuple<int32_t, unsigned long, unsigned long> KeptKey(const ConfigTypeEntry& entry,
                                                        CBaseParam& codec, unsigned long channel,
                                                        unsigned long id)
{
    if (WritesAnEntry(entry))
        return std::make_tuple(entry.type, 0ul, 0ul);
    return std::make_tuple(entry.type, channel, codec.ReadsById() ? id : 0ul);
}

}  // namespace

bool CParamObj::Keeps(const ConfigTypeEntry& entry)
{
    return entry.writePath && entry.keep != KeepTexts::NOKEEP && entry.writeSize > 0
           && entry.recordSize % entry.writeSize == 0;
}

void CParamObj::Keep(const ConfigTypeEntry& entry, CBaseParam& codec,
                     std::shared_ptr<KeptRead> kept, unsigned long channel, unsigned long id)
{
    const auto key = KeptKey(entry, codec, channel, id);
    std::lock_guard<std::mutex> lock(m_keptLock);
    if (kept)
        m_kept[key] = KeptSlot{std::move(kept), nullptr};
    else
        m_kept.erase(key);
}

std::shared_ptr<KeptRead> CParamObj::KeptFor(const ConfigTypeEntry& entry, CBaseParam& codec,
                                             unsigned long channel, unsigned long id,
                                             uint32_t& keptOffset)
{
    keptOffset = 0;
    if (!Keeps(entry))
        return nullptr;
    if (WritesAnEntry(entry)) {
        const int at = codec.WrittenEntry(channel, id);
        if (at < 0 || (std::size_t(at) + 1) * entry.writeSize > entry.recordSize)
            return nullptr;
        keptOffset = static_cast<uint32_t>(std::size_t(at) * entry.writeSize);
    }
    std::lock_guard<std::mutex> lock(m_keptLock);
    const auto it = m_kept.find(KeptKey(entry, codec, channel, id));
    if (it == m_kept.end())
        return nullptr;
    KeptSlot& slot = it->second;
    if (slot.taken) {
        // The camera took a write since the read: it holds what that
        // write left.
        slot.read = WriteScope::After(*slot.read, slot.taken->record.data(), slot.taken->sent,
                                      slot.taken->keptOffset);
        slot.taken.reset();
    }
    return slot.read;
}

std::size_t CParamObj::KeptFootprint()
{
    std::lock_guard<std::mutex> lock(m_keptLock);
    std::size_t bytes = 0;
    for (const auto& k : m_kept) {
        bytes += sizeof(k) + k.second.read->Footprint();
        if (const WriteNote* taken = k.second.taken.get())
            bytes += sizeof(*taken) + taken->record.capacity()
                     + taken->sent.capacity() * sizeof(WriteScope::Written);
    }
    return bytes;
}

ZVK_RESULT CParamObj::SetParam(_ZVK_CONFIG_TYPE_E type, void* record, unsigned long channel,
                             unsigned long id)
{
    try {
        std::string authid;
        if (!Opening(type, record, true, authid))
            return ZVK_ERR_GENERAL;
        std::string document;
        WriteNote note;
        // The user's save is not refused for texts the camera sent: where
        // they make the request too long, the longest give way to the
        // codec's texts of the same values.
        const ZVK_RESULT built =
            BuildWrite(type, record, channel, id, document, note, [&](const std::string& d) {
                return !WriteTarget(type, d, authid).empty();
            });
        if (built != 0)
            return built;
        const std::string target = WriteTarget(type, document, authid);
        if (target.empty())
            return ZVK_ERR_GENERAL;
        HttpReply reply;
        const ZVK_RESULT r = Request(target, kWriteReplySize - 1, false, reply);
        if (r != ZVK_OK)
            return r;
        bool hasCode = false;
        const int32_t code = WriteResult(reply.Body(), hasCode);
        if (hasCode)
            ResetHeartBeatTimer();
        if (code == ZVK_OK)
            WriteTaken(std::move(note));
        return code;
    } catch (...) {
        return ZVK_ERR_EXCEPTION;
    }
}

ZVK_RESULT CParamObj::CheckParam(_ZVK_CONFIG_TYPE_E type, const void* record,
                                 unsigned long channel, unsigned long id,
                                 std::vector<_ZVK_WRITE_CHANGE_S>& changes)
{
    changes.clear();
    try {
        std::string authid;
        if (!Opening(type, record, true, authid))
            return ZVK_ERR_GENERAL;
        // The write SetParam would build, with the same limit; nothing of
        // it is sent or kept.
        std::string document;
        WriteNote note;
        const ZVK_RESULT built = BuildWrite(
            type, record, channel, id, document, note,
            [&](const std::string& d) { return !WriteTarget(type, d, authid).empty(); }, &changes);
        WipeText(document);
        if (built != ZVK_OK)
            changes.clear();
        return built;
    } catch (...) {
        changes.clear();
        return ZVK_ERR_EXCEPTION;
    }
}

namespace {

// The members of a written record (writeSize bytes at keptOffset of the
// kept one) that the texts keys belong to, as change.
void AddChanges(const std::vector<WriteScope::Key>& keys, int32_t change, uint32_t keptOffset,
                std::size_t writeSize, std::vector<_ZVK_WRITE_CHANGE_S>& changes)
{
    for (const WriteScope::Key& k : keys) {
        if (k.first < keptOffset || k.first - keptOffset >= writeSize)
            continue;
        changes.push_back(_ZVK_WRITE_CHANGE_S{k.first - keptOffset, change});
    }
}

}  // namespace

ZVK_RESULT CParamObj::BuildWrite(_ZVK_CONFIG_TYPE_E type, const void* record,
                                 unsigned long channel, unsigned long id, std::string& document,
                                 WriteNote& note, const Fits& fits,
                                 std::vector<_ZVK_WRITE_CHANGE_S>* changes)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    std::unique_ptr<CBaseParam> codec(CreateCodec(type));
    note = WriteNote();
    if (!record || !entry || !entry->writePath || !codec)
        return ZVK_ERR_GENERAL;
    // The codec's document; with a good read of this camera kept, the
    // members the caller left as read carry the camera's own texts.
    uint32_t keptOffset = 0;
    std::shared_ptr<KeptRead> kept = KeptFor(*entry, *codec, channel, id, keptOffset);
    if (!kept)
        return codec->OnXmlSearial(record, document, channel, id);
    std::vector<WriteScope::Key> refused;
    for (;;) {
        WriteScope scope(kept.get(), record, entry->writeSize,
                         entry->noElement == NoElement::UNSTATED, keptOffset);
        scope.Refuse(refused);
        document.clear();
        const ZVK_RESULT r = codec->OnXmlSearial(record, document, channel, id);
        if (r != ZVK_OK)
            return r;
        std::vector<std::pair<WriteScope::Key, std::size_t>> taken;
        if (fits && !fits(document))
            taken = scope.Taken();
        if (taken.empty()) {
            if (changes) {
                // The texts that gave way, and those that go without what
                // XML cannot carry: one entry per member and kind.
                changes->clear();
                AddChanges(refused, ZVK_WRITE_CUT, keptOffset, entry->writeSize, *changes);
                AddChanges(scope.Uncarried(), ZVK_WRITE_UNCARRIED, keptOffset, entry->writeSize,
                           *changes);
                const auto before = [](const _ZVK_WRITE_CHANGE_S& a, const _ZVK_WRITE_CHANGE_S& b) {
                    return a.offset != b.offset ? a.offset < b.offset : a.change < b.change;
                };
                std::sort(changes->begin(), changes->end(), before);
                changes->erase(std::unique(changes->begin(), changes->end(),
                                           [](const _ZVK_WRITE_CHANGE_S& a,
                                              const _ZVK_WRITE_CHANGE_S& b) {
                                               return a.offset == b.offset && a.change == b.change;
                                           }),
                               changes->end());
            }
            note.kept = std::move(kept);
            note.sent = scope.Sent();
            note.record.assign(static_cast<const unsigned char*>(record),
                               static_cast<const unsigned char*>(record) + entry->writeSize);
            note.keptOffset = keptOffset;
            std::tie(note.type, note.channel, note.id) = KeptKey(*entry, *codec, channel, id);
            return ZVK_OK;
        }
        // Too long with the camera's texts: the longest give way, as many
        // as their percent-encoded bytes make the request longer than its
        // limit (at least one a round), and the document is written again.
        std::stable_sort(taken.begin(), taken.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        const std::size_t over = PercentEncode(document).size();
        std::size_t given = 0;
        for (const auto& t : taken) {
            refused.push_back(t.first);
            given += t.second;
            if (given + kWriteRequestSize >= over)
                break;
        }
    }
}

void CParamObj::WriteTaken(WriteNote note)
{
    // The camera holds what was sent: the members sent as the caller
    // changed them are kept with their new values and without the camera's
    // old texts, unless a read came in meanwhile.
    if (!note.kept)
        return;
    auto taken = std::make_shared<WriteNote>(std::move(note));
    std::lock_guard<std::mutex> lock(m_keptLock);
    const auto it = m_kept.find(std::make_tuple(taken->type, taken->channel, taken->id));
    if (it == m_kept.end() || it->second.read != taken->kept || it->second.taken)
        return;
    it->second.taken = std::move(taken);
}

ZVK_RESULT CParamObj::GetCapability(_ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                                  char* request)
{
    try {
        if (!head || !buffer)
            return ZVK_ERR_GENERAL;
        const std::string authid = GetAuthId();
        if (authid.empty())
            return ZVK_ERR_GENERAL;
        const std::string target = AbilityTarget(*head, request, authid, NowSeconds());
        if (target.empty())
            return ZVK_ERR_GENERAL;
        CParamAbility codec;
        HttpReply reply;
        const ZVK_RESULT r = Request(target, kReadReplySize - 1, false, reply);
        if (r != ZVK_OK)
            return r;
        return DecodeReply(codec, reply.Body(), buffer, head->channel,
                           static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(head)), size);
    } catch (...) {
        return ZVK_ERR_EXCEPTION;
    }
}

}  // namespace NETSDK
