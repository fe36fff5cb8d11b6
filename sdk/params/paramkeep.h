// What the camera sent goes back as it sent it, in the protocol's own
// documents.
//
// A record holds a camera's value in a fixed field: a port of
// "99999999999" or "-1" as the low bits of its number, an hour of "08" as
// 0, milliseconds as seconds, a text cut to its field. A write of that
// record as the codec writes it would change such a value on the camera
// although nobody edited it.
//
// So a good read keeps, for each record member the codec's reader filled
// from a camera's text, that text (as the reader took it: the element of
// the caller's channel, the first or last match, the list slot), together
// with the record the read gave (KeptRead). A write is always the codec's
// own document of the record handed in: its elements, attributes, order,
// quotes and blanks. Only the value texts change: where a member still
// holds what the read gave, its value is the camera's text, escaped as the
// codec escapes; where the caller changed it, the codec's text of the new
// value. Nothing else the camera sent goes out (no attribute or element the
// codec does not write).
//
// List entries: an entry's camera texts are those the reader read into
// that slot, and they go back only while none of the entry's written
// values (its own and those of the lists inside it) differs from the kept
// record's entry in that slot. An entry added, moved or edited in any value
// is written entirely as the codec writes it.
//
// A password the camera did not send and the caller did not change stays
// out of the document (it would wipe the camera's password). A type whose
// camera stated nothing for the channel (noElement UNSTATED: the AI working
// state) writes only the parts of its element the caller changed.
//
// One read, one rule: a member's text is the text of the element its value
// came from. A reader that takes a member from several elements (every
// element of a channel, every match) keeps the last element's text, or
// none when that element spelled it as the codec does; an empty value a
// reader passes over is the member's text only when no element gave it
// one; a text that gave a part of a member (a grid's leading cells) only
// when nothing else of the read gave the member.
//
// The camera's text goes back so that the camera reads what it sent
// (paramtext.h): where its reply was read in UTF-8, the bytes a leading
// byte took go as they stood; nothing goes that XML cannot carry.
//
// An entry a write leaves out (a segment switched off) is gone from the
// camera once the write is taken: its texts lend nothing to what the slot
// holds next.
//
// The codecs take part through two calls: their readers Note() each text
// they store into a member, their writers ask Value() for each member they
// write (the field tables of paramfields.h do both for every field; the
// hooks beside them call these for their own members). Both are no-ops
// outside a scope, so a codec used alone reads and writes as it always
// did.
#pragma once

#include "sdk/params/paramtext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NETSDK {

// Whether an attribute of that name holds a password.
bool IsSecretAttribute(std::string_view name);

// Overwrite a text or bytes that may hold a secret before their memory is
// released.
void WipeText(std::string& text);
void WipeBytes(std::vector<unsigned char>& bytes);

namespace keep {

// How a member is compared with what the read gave: as the writer takes
// it, so that a member is "changed" exactly when its written text would be.
enum class Compare : uint8_t
{
    Bytes,     // its bytes (a bit field: its bits)
    Text,      // a text: up to its first zero, without a character its end cuts short
    Zero,      // a password: up to its first zero
    Float,     // a float as the codec writes it
    Percent,   // a float of percent as the codec writes it (its fraction)
    Millis,    // 32-bit seconds written as milliseconds in 32 bits
};

// A member of the record as the keep compares it: its bytes (or, for a
// bit field, `bits` bits from bit `shift` of the word of `size` bytes at
// `at`), or as `compare` says.
struct Member
{
    const void* at = nullptr;
    uint16_t size = 0;
    uint16_t sub = 0;      // which of several texts stored into one member
    uint8_t shift = 0;
    uint8_t bits = 0;      // 0: the whole member
    Compare compare = Compare::Bytes;
};

inline Member Bytes(const void* at, std::size_t size, uint16_t sub = 0)
{
    Member m;
    m.at = at;
    m.size = static_cast<uint16_t>(size);
    m.sub = sub;
    return m;
}

template <class T>
Member Of(const T& member, uint16_t sub = 0)
{
    return Bytes(&member, sizeof member, sub);
}

template <std::size_t N>
Member Text(const char (&field)[N], uint16_t sub = 0)
{
    Member m = Bytes(field, N, sub);
    m.compare = Compare::Text;
    return m;
}

// Where a camera's text goes back.
enum class Escape : uint8_t
{
    Text,    // an attribute value or an element's text
    Cdata,   // a CDATA section
};

// --- Reading ----------------------------------------------------------------

// Called by a reader right after it stored the camera's text into member
// (and whatever else of the member it fills): the text, decoded, as it
// stood in the reply. Outside a read scope, or for a member outside the
// scope's record, nothing happens.
void Note(const Member& member, std::string_view text);
// Whether a read scope notes texts of the member at `at` on this thread
// (a reader asks before it does work only the keep needs).
bool Noting(const void* at);

// A text the reader stored that is the codec's own text of the value it
// gave (a number as the codec writes it): nothing to keep, but the camera
// stated the member (and an earlier element's text of it no longer holds).
void Stated(const Member& member);

// A text the camera sent for the member that the reader passed over (an
// empty value): the member's text unless an element of the read gave the
// member a value.
void NoteUntaken(const Member& member, std::string_view text);

// A text that gave only a part of the member (a grid's leading cells): the
// member's text unless another element of the read gave the member too.
void NotePart(const Member& member, std::string_view text);

// --- Writing ----------------------------------------------------------------


// The value text of member in the document being written: the camera's
// text (escaped as `escape` says) when the write edits a kept read and the
// member still holds what the read gave; else own, the codec's text of the
// member's value.
std::string Value(const Member& member, std::string own, Escape escape = Escape::Text);

// The same, for a writer that makes its own text only when it goes: true
// when out now holds the camera's text; false when the writer's own goes
// (out is left as it was).
bool Camera(const Member& member, std::string& out, Escape escape = Escape::Text);

// The same for `count` values (at most 32) that a writer writes of one
// member, as the texts member.sub, member.sub + 1, ... in that order (a
// list entry's values, compared as one): as Camera for each in turn. Bit i
// of the result is set when out[i] is the camera's text of value
// member.sub + i, escaped (a text that escaping changes is made in
// scratch[i]; out[i] is valid while the scope and scratch are); where it is
// clear, the writer's own text goes.
uint32_t Cameras(const Member& member, int count, std::string_view* out, std::string* scratch,
                 Escape escape = Escape::Text);

// For a password member: false when the attribute stays out (the camera
// did not send one and the caller did not change the member); else value
// is what goes (as Value gives it).
bool Secret(const Member& member, std::string& value);

// Writes one list entry through render(): inside it, camera texts go back
// only while none of the entry's members that render writes changed; when
// one did, the entry goes as the codec writes it (from the first edited
// value on; written again where a camera text went before it). A list whose
// entries the camera names by a key (the slot is the key: an entry cannot
// move) takes its texts value by value: keyed. An entry whose members'
// bytes changed (changed: BytesChanged of them) is written as the codec
// writes it from its start (and again with the camera's texts in the rare
// case that none of its values changed), so that an edited entry is
// written once.
void EntryBegin(std::string& out, bool keyed = false, bool changed = false);
bool EntryEnd(std::string& out);   // true: render again, then EntryEnd once more
template <class Render>
void Entry(std::string& out, Render render, bool keyed = false, bool changed = false)
{
    EntryBegin(out, keyed, changed);
    render();
    if (EntryEnd(out)) {
        render();
        EntryEnd(out);
    }
}

// Whether the record written holds other bytes than the kept read's at
// [at, at + size) (false outside a write that takes a kept read's texts).
bool BytesChanged(const void* at, std::size_t size);

// Whether an element of the type that the caller did not change is left
// out: inside such a part, true when nothing of it changed.
void PartBegin(std::string& out);
void PartEnd(std::string& out);

// An entry of member (its texts member.sub to member.sub + count - 1) that
// the write leaves out, so that the camera drops it: once the write is
// taken, the camera holds none of its texts.
void Omitted(const Member& member, int count = 1);

}  // namespace keep

class KeptRead;

// While it lives, the codec reads on this thread note the camera's texts of
// the members of record (size bytes).
class ReadScope
{
public:
    // reading: how the reply's texts were read (paramtext.h).
    ReadScope(const void* record, std::size_t size,
              paramtext::Reading reading = paramtext::Reading::Utf8);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    // What the read kept: its record (as it stands now) and the texts
    // noted whose members still hold what was stored with them.
    std::shared_ptr<KeptRead> Kept();

    struct Note;
    struct State;

private:
    std::unique_ptr<State> m_state;
    State* m_outer;   // a scope this one stands inside of, on this thread
};

// What a good read kept: the record it gave and the camera's texts of its
// members.
class KeptRead
{
public:
    // A member's text: where it stands in the pool of the read's texts.
    struct Text
    {
        uint32_t offset = 0;
        uint16_t sub = 0;
        uint32_t at = 0;
        uint32_t length = 0;
    };
    // The texts of a read, one after the other (wiped when the last read
    // that shares them goes).
    using Pool = std::shared_ptr<const std::string>;
    // record: the record the read gave (size bytes), packed into the
    // kept read.
    KeptRead(const unsigned char* record, std::size_t size, Pool pool, std::vector<Text> texts);
    ~KeptRead();
    KeptRead(const KeptRead&) = delete;
    KeptRead& operator=(const KeptRead&) = delete;

    // The record the read gave.
    std::vector<unsigned char> Record() const;
    std::size_t Size() const { return m_size; }
    // The camera's text (decoded) of a member at offset; false when none is
    // kept.
    bool Find(uint32_t offset, uint16_t sub, std::string_view& text) const;
    // The same, looking first at the text after the one found at *cursor
    // (a write asks for its members in the order the read noted them).
    bool Find(uint32_t offset, uint16_t sub, std::string_view& text, std::size_t& cursor) const;
    // Whether the read stated any member (an unstated read leaves out of a
    // write the parts the caller did not change).
    bool Stated() const { return m_stated; }
    // How the reply's texts were read.
    paramtext::Reading Reading() const { return m_reading; }
    // Whether the camera holds a value of the member from a write it took
    // (where no text of its own is kept).
    bool Known(uint32_t offset, uint16_t sub) const;
    // Bytes this read holds in memory.
    std::size_t Footprint() const;

private:
    friend class WriteScope;
    friend class ReadScope;
    friend uint32_t keep::Cameras(const keep::Member&, int, std::string_view*, std::string*,
                                  keep::Escape);
    std::string m_packed;   // the record, its runs of zero bytes left out
    std::size_t m_size;
    Pool m_pool;
    std::vector<Text> m_texts;   // by offset and sub
    std::vector<std::pair<uint32_t, uint16_t>> m_known;   // sorted
    bool m_stated = false;
    paramtext::Reading m_reading = paramtext::Reading::Utf8;
};

// While it lives, the codec writes on this thread of record (size bytes)
// take the camera's texts from kept (null: the codec's own texts). An
// unstated write leaves out the parts of the type's element that did not
// change when the camera stated none of them. A record that is one entry
// of what the read filled stands at keptOffset of the kept record.
class WriteScope
{
public:
    WriteScope(const KeptRead* kept, const void* record, std::size_t size, bool unstated,
               uint32_t keptOffset = 0);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    // A kept text by its member's place in the kept record.
    using Key = std::pair<uint32_t, uint16_t>;
    // Before the write: the kept texts that do not go (the codec's own text
    // of the value goes, as for an edit).
    void Refuse(std::vector<Key> texts);
    // After the write: the kept texts it took, each with the bytes it takes
    // in the request once percent-encoded (as the write escaped it).
    std::vector<std::pair<Key, std::size_t>> Taken() const;
    // After the write: the kept texts it took that hold a byte XML cannot
    // carry (a control character other than tab, line feed and carriage
    // return), which went without it.
    std::vector<Key> Uncarried() const;

    // What the camera holds when it takes the write: kept with the members
    // the write sent as the codec writes them (their camera texts gone), the
    // rest as read. Sent lists those members (a member that went with the
    // camera's text is as the read gave it), by their place in the kept
    // record.
    struct Written
    {
        uint32_t offset;
        uint16_t size;
        uint16_t sub;
        uint16_t subs;   // its texts sub to sub + subs - 1
        uint8_t shift;
        uint8_t bits;
        bool secret;     // a password: the camera holds one though no text is kept
    };
    // Call once, after the write: what it sent (moved out of the scope).
    std::vector<Written> Sent();
    static std::shared_ptr<KeptRead> After(const KeptRead& kept, const void* record,
                                           const std::vector<Written>& sent,
                                           uint32_t keptOffset = 0);

    struct State;

private:
    std::unique_ptr<State> m_state;
    State* m_outer;
};

}  // namespace NETSDK
