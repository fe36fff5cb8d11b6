// NETSDK::CParamObj: the configuration module of a camera (module type 1).
//
// It reads and writes the camera's settings, one configuration type
// (_ZVK_CONFIG_TYPE_E) at a time, asks the camera for its abilities, and
// copies a list of configuration types into files. Every request is one CGI
// exchange of the module's request channel (CNetBase::HttpExchange): a fresh
// connection, a GET, one whole reply (head, then Content-Length bytes of
// body, within the buffer and one deadline), the connection closed again.
// Requests carry the session id of the module's login; a module that has not
// logged in sends nothing.
//
// Reads: "<read path>&data=<seconds>&auth=<authid>" (types 179 and 180 carry
// a percent-encoded request document as data); the reply body is loaded as
// XML and handed to the type's codec (sdk/params/paramtable.h), whose result
// is the read's result (a reply holding only a non-zero root/code gives
// that code).
// Writes: the codec builds the request document from the record (with the
// camera's own texts where the record is as the last good read gave it,
// sdk/params/paramkeep.h); "<write path>&auth=<authid>&data=<percent-encoded
// document>"; the result is the reply's root/code in decimal (0: taken),
// and a reply with a code postpones the next heartbeat check by a full
// interval.
//
// Every request text is built whole or not at all: a text over its limit is
// refused (ZVK_ERR_GENERAL) before anything is sent. An exception inside an
// operation is caught (ZVK_ERR_EXCEPTION); the request channel is always released.
#pragma once

#include "netbase.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace NETSDK {

class CParamObj : public CNetBase
{
public:
    // Buffer sizes of the requests and replies (each including a closing
    // zero byte where the text is handled as a C string).
    static constexpr std::size_t kReadRequestSize = 1024;
    static constexpr std::size_t kReadReplySize = 24576;
    // A write's target goes in the request head (CNetBase::kRequestHeadSize),
    // beside the head's other lines with the longest host and port: the one
    // limit of a write (the camera's own texts give way below it).
    static constexpr std::size_t kHeadLinesReserve = 160;
    static constexpr std::size_t kWriteRequestSize = kRequestHeadSize - kHeadLinesReserve;
    static constexpr std::size_t kWriteReplySize = 2048;
    static constexpr std::size_t kAbilityRequestSize = 1024;

    explicit CParamObj(ModuleSetup setup = ModuleSetup());
    ~CParamObj() override;

    // Reads the type into the caller's record (the codec's record). 0 or the
    // codec's result (ZVK_DEV_NOT_SUPPORTED: an AI detection the camera does not support);
    // ZVK_ERR_GENERAL for a null record, no login, a type without a read path, a
    // reply without head end, over 24,575 bytes or not XML;
    // ZVK_ERR_NO_CONNECTION when nothing came back; connect and send failures as they
    // come.
    ZVK_RESULT GetParam(_ZVK_CONFIG_TYPE_E type, void* record, unsigned long channel,
                      unsigned long id);
    // Writes the record (only read). 0 when the camera took it, else the
    // camera's code from root/code, the codec's refusal, ZVK_ERR_GENERAL (null
    // record, no login, a type without a write path, a request over its
    // limit even with the codec's own texts, a reply that is not XML or has
    // no root/code), ZVK_ERR_NO_CONNECTION.
    ZVK_RESULT SetParam(_ZVK_CONFIG_TYPE_E type, void* record, unsigned long channel,
                      unsigned long id);
    // What SetParam with the same arguments would send otherwise than the
    // camera holds it, without sending anything (ZVKNET_CheckParam): the
    // members whose kept text gives way to the record's value because the
    // request would be too long (ZVK_WRITE_CUT), and those whose kept text
    // goes without the characters XML cannot carry (ZVK_WRITE_UNCARRIED),
    // by their place in the record handed in, ascending. 0, or as SetParam
    // before it sends.
    ZVK_RESULT CheckParam(_ZVK_CONFIG_TYPE_E type, const void* record, unsigned long channel,
                          unsigned long id, std::vector<_ZVK_WRITE_CHANGE_S>& changes);
    // The steps of GetParam and SetParam on this side of the wire:
    // TakeReply decodes a read's reply body into the record and keeps the
    // record it gave with the camera's texts of its values (GetParam's
    // result; a failed read keeps what the last good one kept); BuildWrite
    // makes the request document of a write, the codec's document with the
    // camera's texts where the record is as read (note says which), and
    // where fits refuses it, without the longest of those texts until it
    // fits (the codec's own texts of those values go), and, when changes is
    // given, which members go otherwise than the camera holds them (as
    // CheckParam); WriteTaken keeps what a write the camera took leaves on
    // the camera.
    struct WriteNote
    {
        std::shared_ptr<KeptRead> kept;   // the read the write took texts from, or null
        std::vector<WriteScope::Written> sent;
        std::vector<unsigned char> record;   // what was written
        uint32_t keptOffset = 0;             // where it stands in the read's record
        // The kept read's key (type, channel, id).
        int32_t type = -1;
        unsigned long channel = 0;
        unsigned long id = 0;
        ~WriteNote() { WipeBytes(record); }
    };
    using Fits = std::function<bool(const std::string& document)>;
    ZVK_RESULT TakeReply(_ZVK_CONFIG_TYPE_E type, const std::string& body, void* record,
                         unsigned long channel, unsigned long id);
    ZVK_RESULT BuildWrite(_ZVK_CONFIG_TYPE_E type, const void* record, unsigned long channel,
                          unsigned long id, std::string& document, WriteNote& note,
                          const Fits& fits = Fits(),
                          std::vector<_ZVK_WRITE_CHANGE_S>* changes = nullptr);
    void WriteTaken(WriteNote note);
    // Bytes the kept reads of this module hold in memory.
    std::size_t KeptFootprint();

    // Asks for the abilities named in the head (codes 0 are empty slots) and
    // unpacks the answer into buffer (size bytes, CParamAbility). ZVK_ERR_GENERAL
    // for a null buffer or head, no login, a code without a name (nothing
    // sent), a reply that is not XML; else as GetParam, the codec's result.
    ZVK_RESULT GetCapability(_ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                           char* request);
    // Fetches each type of the list (until count or an entry of -1) over one
    // connection and stores the replies as files below the export folder
    // (see SetExportFolder). 0; ZVK_ERR_GENERAL for a null list, a negative
    // count, no login, no export folder, a type without an export entry, a
    // file that cannot be written; the failures of a read; a reply that is
    // only a code (the camera's non-zero code, else ZVK_ERR_GENERAL): a
    // camera that refuses a type gives no file of it. Files written for
    // earlier entries stay.
    ZVK_RESULT ExportParam(const int* types, int count, unsigned long reserved1,
                         unsigned long reserved2);

    // The program's data folder (UTF-8), below which the export writes
    // "devConfigFile/000/<file>" and "devConfigFile/fixed/sysinfo.ini".
    // Empty: exports are refused.
    static void SetExportFolder(const std::string& folder);
    static std::string GetExportFolder();

    // ---- request texts (empty when the text would exceed its limit or the
    // type has no such request)
    static std::string ReadTarget(int32_t type, unsigned long id, const std::string& authid,
                                  long long seconds);
    static std::string WriteTarget(int32_t type, const std::string& document,
                                   const std::string& authid);
    // Empty also when a code has no name.
    static std::string AbilityTarget(const _ZVK_CAPABILITY_HEAD_S& head, const char* request,
                                     const std::string& authid, long long seconds);
    // The export request of a table row (its path, the seconds, the authid).
    static std::string ExportTarget(const ConfigTypeEntry& entry, const std::string& authid,
                                    long long seconds);

    // Loads a reply body (up to its first zero byte) and hands it to the
    // codec: the codec's result; ZVK_ERR_GENERAL when the body is not XML;
    // the camera's non-zero root/code when the codec took the body and the
    // reply holds nothing but that code (OnlyCode). A reply that holds the
    // record's elements besides a code is read normally.
    // A read of type (>= 0) whose reply holds no element besides its code
    // gives what the type's row says (ConfigTypeEntry::noElement): a
    // failed read (ZVK_ERR_GENERAL: the record was not delivered) for a
    // record a form writes back, else the codec's result; type -1 skips
    // that check.
    static ZVK_RESULT DecodeReply(CBaseParam& codec, const std::string& body, void* record,
                                  unsigned long channel, unsigned long id,
                                  unsigned long reserved, int32_t type = -1);
    // Whether the codec takes anything of the loaded reply into a record of
    // type (a reply of elements it does not know fills no field).
    static bool TakesAny(CBaseParam& codec, TARVIK::CHXml& xml, unsigned long channel,
                         unsigned long id, unsigned long reserved, int32_t type);
    // Whether an element of the loaded reply's root is the type's own: for a
    // written type, it bears a name of the request document that writes
    // type; for a type that is only read, the codec reads it (ReadsAnyOf).
    static bool NamesAnyOf(CBaseParam& codec, TARVIK::CHXml& xml, int32_t type,
                           unsigned long channel, unsigned long id);
    // Whether the codec reads an element of the loaded reply's root: with
    // the element's values (attributes other than the identifying ones, its
    // texts; a text put into an element without content) set to a probe,
    // the record read from it differs from what an empty reply leaves. An
    // element of the type whose values equal what a missing one gives (an
    // empty mobile id, a rule count of 4) is read; another type's is not.
    static bool ReadsAnyOf(CBaseParam& codec, TARVIK::CHXml& xml, unsigned long channel,
                           unsigned long id, unsigned long reserved, int32_t type);
    // Whether a read of type is a list the camera may hold none of: a reply
    // with no element of it (or only another type's) is an empty list.
    static bool MayAnswerEmpty(int32_t type);
    // Whether a reply holding no element (an empty root, a code of 0 alone)
    // is a good read of type: a type that is only read, or a list.
    static bool ReadsNoElement(int32_t type);
    // True when the loaded reply's root holds no element besides "code".
    static bool HoldsNoRecord(TARVIK::CHXml& xml);
    // True when the loaded reply's root holds a "code" element and no other
    // element: the camera answered with its code alone.
    static bool OnlyCode(TARVIK::CHXml& xml);
    // The result of a write reply body: root/code in decimal, or
    // ZVK_ERR_GENERAL when the body is not XML or has no root/code (hasCode
    // false).
    static ZVK_RESULT WriteResult(const std::string& body, bool& hasCode);

    // What an export writes for a type whose reply body loaded: the body
    // itself, or for types 1 and 172 the texts built from it.
    static std::string ExportFileText(int32_t type, const std::string& body);

private:
    // One exchange of the request channel with the given target and reply
    // limit (bytes of head and body together).
    ZVK_RESULT Request(const std::string& target, std::size_t replyLimit, bool keepChannel,
                HttpReply& reply);
    // What a read (write false) and a write of type open with: a record, a
    // session (its id into authid), and the type's path for the operation.
    // False when one is missing (the operation gives ZVK_ERR_GENERAL).
    bool Opening(_ZVK_CONFIG_TYPE_E type, const void* record, bool write, std::string& authid);
    // After a read of a type that is written: keeps the reply and the
    // record it gave, or forgets what was kept when the read failed.
    void Keep(const ConfigTypeEntry& entry, CBaseParam& codec, std::shared_ptr<KeptRead> kept,
              unsigned long channel, unsigned long id);
    // Whether a read of the type keeps the camera's texts for its writes.
    static bool Keeps(const ConfigTypeEntry& entry);
    // The kept read a write of type at channel and id takes its texts
    // from, and where its record stands in that read's (null: none).
    std::shared_ptr<KeptRead> KeptFor(const ConfigTypeEntry& entry, CBaseParam& codec,
                                      unsigned long channel, unsigned long id,
                                      uint32_t& keptOffset);

    // What a read kept, and a write the camera took since: what the camera
    // holds after it is worked out when a write needs it (a read after the
    // write, as a page makes one, replaces both).
    struct KeptSlot
    {
        std::shared_ptr<KeptRead> read;
        std::shared_ptr<const WriteNote> taken;
    };
    // The kept reads by type, channel and id (the id only for the codecs
    // whose read selects by it: an image profile, a stream's regions).
    std::mutex m_keptLock;
    std::map<std::tuple<int32_t, unsigned long, unsigned long>, KeptSlot> m_kept;
};

}  // namespace NETSDK
