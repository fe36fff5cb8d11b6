// The field tables of the configuration codecs.
//
// A codec whose document is a fixed set of elements and attributes is
// declared once, as a table: the elements of the type in the order they are
// written, and for each element its attributes, each naming the record
// member it holds, how the camera's text is read into that member and how
// the member is written. Both directions run from the same table
// (ReadFields, WriteFields), so an attribute is named in one place.
//
// Reading follows the rules of paramio.h: an element that is not there
// leaves its members as they are; an attribute missing or empty leaves its
// member (unless its read rule says otherwise); numbers keep their low bits
// in the member's width.
//
// Writing: the document head, then every written element of the table in
// order: "<name", its attributes in table order (each through paramio::A),
// the element's `open` text, its written children, its `close` text; then
// the table's `tail` closes the root.
//
// A codec whose protocol needs logic beyond the table (texts in CDATA,
// values computed from several fields, entries chosen by their content)
// keeps that logic in its own Read or Write beside the table and calls
// ReadFields / WriteFields for the rest.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/paramio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace NETSDK {
namespace fields {

// How the camera's text of an attribute goes into its member.
enum class Rd : uint8_t
{
    None,        // not read (a member only written)
    UInt,        // paramtext::ToUInt (decimal or "0x" hexadecimal); missing or empty: unchanged
    UInt10,      // StringToUInt, base 10
    Atoi,        // C atoi
    Int,         // paramtext::ToInt
    Whole,       // only a whole number (paramio::ReadWholeUInt)
    Float,       // StringToFloat
    Atof,        // C atof, into a float member
    Ip,          // String2IP into a 32-bit address
    MacDashes,   // StringToMacEx into 6 bytes: six hexadecimal numbers separated by "-"
    Text,        // copied when present and not empty
    TextAlways,  // copied; missing or empty empties the member
    Password,    // deciphered; missing or empty empties the member
    PasswordIfSent,  // deciphered when present and not empty
    Year,        // a full year (2024) into the years since 1900
    Millis,      // milliseconds into seconds
    Name,        // a counted name (no terminating zero when full), when present
    NameAlways,  // a counted name; missing or empty empties the member
    Percent,     // StringToFloat of a fraction, times 100, into a float member
    Mac,         // StringToMac into 6 bytes, when present and not empty
    IpAlways,    // String2IP of the text, missing or empty as well
    UInt10Always,  // StringToUInt, base 10, of the text, missing or empty as well
};

// How a member (or a value of the request) is written.
enum class Wr : uint8_t
{
    None,      // not written (a member only read)
    U,         // unsigned decimal of the member's value
    S,         // signed decimal of the member's low 32 bits
    F,         // a float member
    Ip,        // a 32-bit address as dotted text
    Mac,       // 6 bytes as "XX:XX:XX:XX:XX:XX"
    Esc,       // a text member, escaped
    EscIfSet,  // a text member, escaped; an empty one is left out
    Password,  // a text member, enciphered (CBaseParam::RC4Encode)
    Year,      // the member's years since 1900 as a full year
    Millis,    // the member's seconds as milliseconds
    Name,      // a counted name member, escaped (paramio's XmlEscape alone)
    Percent,   // a float member of percent as its fraction (the member / 100)
    MillisWide,  // the member's seconds as milliseconds, in 64 bits (not wrapped)
    // Values of the request rather than of the record:
    Channel,        // the channel, unsigned
    ChannelSigned,  // the channel, signed
    Id,             // the id, unsigned
    IdSigned,       // the id, signed
    Index,          // the entry's number in its list
    Const,          // the field's constant text
};

// One attribute of an element; one named "" stands for the element's text
// (read as an attribute would be; written after the element's `open` text).
// For a list element, offset is the member of
// entry 0 and stride the distance between entries.
struct Field
{
    const char* name;
    uint32_t offset;
    uint16_t size;
    uint16_t stride;
    bool isSigned;
    Rd read;
    Wr write;
    const char* constant;  // Wr::Const: the text written
    uint16_t readSize;     // bytes a text read may fill (0: the member's size)
    uint8_t shift;         // a bit field: its lowest bit in the word of size bytes
    uint8_t bits;          // a bit field: its width (0: the whole member)
};

// How the camera's elements for a table element are found.
enum class Select : uint8_t
{
    First,       // the first element of the path
    OnChannel,   // every element of the path on the caller's channel (ForEachOnChannel)
    OnChannel0,  // every element of the path on channel 0
    Position,    // a list: the first `entries` elements of the path, by position
    Keyed,       // a list: elements whose `key` attribute is an entry number below `entries`
    Every,       // every element of the path, in order (for an attribute given in
                 // several, the last one wins)
};

// Which entries of a list a write sends.
enum class Entries : uint8_t
{
    All,   // every entry, in order
    AtId,  // the entry numbered by the request's id (an id past the list fails the write)
    One,   // one entry: what a write takes is one entry of what a read fills
};

// Logic of an element beside its fields (texts, blocks and lists that have
// rules of their own): a read hook runs on each of the camera's elements
// after the element's fields are read, for entry k; a write hook appends the
// element's content after its start tag, before its written children.
using ReadHook = void (*)(TARVIK::CHXml& xml, TARVIK::CHXmlElement* e, void* record, uint32_t k);
using WriteHook = void (*)(const void* record, uint32_t k, std::string& out);

struct ElementDecl
{
    const char* name;       // as written
    const char* path;       // read path: "root/..." from the document's root, else
                            // below the parent's element; null: not read
    Select select;
    paramio::ChannelRule rule;  // OnChannel: how "ch" is read; rule.also matched against the id
    const Field* fields;
    uint16_t fieldCount;
    int8_t parent;          // index of the parent element in the table, -1 below the root
    const char* open;       // after the attributes; null: the element is not written
    const char* close;      // after the children
    uint16_t entries;       // Position, Keyed: the list's room
    const char* key;        // Keyed: the attribute that numbers an entry
    Entries written;
    uint32_t base;          // where the members of its fields stand in the record
                            // (0 unless the fields are those of a part of it)
    uint32_t stride;        // a list whose fields are those of one entry: the entry's size
    ReadHook readHook;
    WriteHook writeHook;
    const Field* when;      // a block chosen by a value: a field of the parent's, the
    uint32_t whenValue;     // element there only when that field holds whenValue
                            // (on a read: and the parent's element carries it)
    bool readsMissing;      // First: a reply without the element is read as an element
                            // without attributes (TextAlways and Password empty their members)
    WriteHook writeAfter;   // content of its own written after its children, before close
    uint16_t writes;        // a list written with fewer entries than a read fills: how
                            // many (0: all of them)
};

struct Table
{
    const char* head;       // paramio::kUtf8Head or kGbkHead
    const ElementDecl* elements;
    uint16_t elementCount;
    const char* tail;       // closes the root: "</root>\n" or "</root>"
};

// Fills record from the loaded reply as the table says (channel and id as
// the request passed them).
void ReadFields(const Table& table, TARVIK::CHXml& xml, void* record, unsigned long channel,
                unsigned long id);

// Replaces out with the request document of record. ZVK_ERR_GENERAL when an
// AtId list has no entry at the id.
ZVK_RESULT WriteFields(const Table& table, const void* record, std::string& out,
                       unsigned long channel, unsigned long id);

// --- Declaring a table -------------------------------------------------------

template <class M>
constexpr bool SignedMember()
{
    using T = std::remove_cv_t<std::remove_reference_t<M>>;
    return std::is_integral<T>::value && std::is_signed<T>::value;
}

template <std::size_t N>
constexpr uint16_t Count(const Field (&)[N])
{
    return static_cast<uint16_t>(N);
}
template <std::size_t N>
constexpr uint16_t Count(const ElementDecl (&)[N])
{
    return static_cast<uint16_t>(N);
}

// An element read from the first element of its path and written once.
template <std::size_t N>
constexpr ElementDecl Elem(const char* name, const char* path, const Field (&f)[N],
                          const char* open, const char* close = "", int parent = -1)
{
    return ElementDecl{name,  path, Select::First, {paramio::MissingCh::Skip}, f, uint16_t(N),
                   int8_t(parent), open, close, 0, nullptr, Entries::All, 0, 0, nullptr, nullptr,
                   nullptr, 0, false, nullptr, 0};
}

// The element read from every element of its path on the caller's channel
// (or channel 0) by the rule.
constexpr ElementDecl OnChannel(ElementDecl e, paramio::ChannelRule rule, bool channel0 = false)
{
    e.select = channel0 ? Select::OnChannel0 : Select::OnChannel;
    e.rule = rule;
    return e;
}

// The element as a list of `entries` entries: by position, or numbered by
// the attribute key.
constexpr ElementDecl List(ElementDecl e, uint16_t entries, const char* key = nullptr,
                       Entries written = Entries::All)
{
    e.select = key ? Select::Keyed : Select::Position;
    e.entries = entries;
    e.key = key;
    e.written = written;
    return e;
}

// The element with fields declared over a part of the record (a struct
// member that several elements share the layout of) at offset base.
constexpr ElementDecl Within(ElementDecl e, std::size_t base)
{
    e.base = static_cast<uint32_t>(base);
    return e;
}

// The element with its fields those of one list entry of size stride.
constexpr ElementDecl EntryOf(ElementDecl e, std::size_t stride)
{
    e.stride = static_cast<uint32_t>(stride);
    return e;
}

// The element read from every element of its path.
constexpr ElementDecl Every(ElementDecl e)
{
    e.select = Select::Every;
    return e;
}

// The element with logic of its own beside its fields.
constexpr ElementDecl Hooked(ElementDecl e, ReadHook read, WriteHook write)
{
    e.readHook = read;
    e.writeHook = write;
    return e;
}

// The element with content of its own written after its children.
constexpr ElementDecl ThenWrites(ElementDecl e, WriteHook after)
{
    e.writeAfter = after;
    return e;
}

// The list written with only its first n entries (a read fills all of them).
constexpr ElementDecl WritesFirst(ElementDecl e, uint16_t n)
{
    e.writes = n;
    return e;
}

// The element read, when the reply holds none, as one without attributes.
constexpr ElementDecl ReadsMissing(ElementDecl e)
{
    e.readsMissing = true;
    return e;
}

// The element only where the parent's field `field` holds value.
constexpr ElementDecl When(ElementDecl e, const Field& field, uint32_t value)
{
    e.when = &field;
    e.whenValue = value;
    return e;
}

// A text field whose read fills at most `bytes` of its member.
constexpr Field ReadAtMost(Field f, uint16_t bytes)
{
    f.readSize = bytes;
    return f;
}

// What a codec declared by its table shows of it.
class TableCodec
{
public:
    virtual ~TableCodec() = default;
    virtual const fields::Table& Table() const = 0;
};

}  // namespace fields

// The typed base of a codec declared by its table: the read and the write
// run from Table(). A codec with logic of its own overrides Read or Write
// and calls these for the table's part.
template <class Record_, ResultPolicy Policy = ResultPolicy::Passed, class Written_ = Record_>
class CTableParam : public CTypedParam<Record_, Policy, Written_>, public fields::TableCodec
{
public:
    using Base = CTypedParam<Record_, Policy, Written_>;
    using typename Base::Record;
    using typename Base::Written;

    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override
    {
        fields::ReadFields(Table(), xml, &record, channel, id);
        return ZVK_OK;
    }

    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override
    {
        return fields::WriteFields(Table(), &record, out, channel, id);
    }
};

}  // namespace NETSDK

// A field of the record type R (a name in scope where the table is
// declared): attribute name, member expression (such as `port`, `begin.hour`
// or `pan[0]`), read rule, write form.
#define VANTREL_FIELD_AS(attr, member, rd, wr)                                                    \
    ::NETSDK::fields::Field                                                                       \
    {                                                                                             \
        attr, static_cast<uint32_t>(offsetof(R, member)),                                         \
            static_cast<uint16_t>(sizeof(std::declval<R&>().member)), 0,                          \
            ::NETSDK::fields::SignedMember<decltype(std::declval<R&>().member)>(),                \
            ::NETSDK::fields::Rd::rd, ::NETSDK::fields::Wr::wr, nullptr, 0, 0, 0                  \
    }
// The same, the attribute named as the member.
#define VANTREL_FIELD(member, rd, wr) VANTREL_FIELD_AS(#member, member, rd, wr)
// A member of entry 0 of the list `array` of R: `array[0].member`, entries
// apart by the size of one.
#define VANTREL_ENTRY_AS(attr, array, member, rd, wr)                                             \
    ::NETSDK::fields::Field                                                                       \
    {                                                                                             \
        attr, static_cast<uint32_t>(offsetof(R, array[0].member)),                                \
            static_cast<uint16_t>(sizeof(std::declval<R&>().array[0].member)),                    \
            static_cast<uint16_t>(sizeof(std::declval<R&>().array[0])),                           \
            ::NETSDK::fields::SignedMember<decltype(std::declval<R&>().array[0].member)>(),       \
            ::NETSDK::fields::Rd::rd, ::NETSDK::fields::Wr::wr, nullptr, 0, 0, 0                  \
    }
#define VANTREL_ENTRY(array, member, rd, wr) VANTREL_ENTRY_AS(#member, array, member, rd, wr)
// An element of the array member `array` of R, one per list entry.
#define VANTREL_ITEM_AS(attr, array, rd, wr)                                                      \
    ::NETSDK::fields::Field                                                                       \
    {                                                                                             \
        attr, static_cast<uint32_t>(offsetof(R, array[0])),                                       \
            static_cast<uint16_t>(sizeof(std::declval<R&>().array[0])),                           \
            static_cast<uint16_t>(sizeof(std::declval<R&>().array[0])),                           \
            ::NETSDK::fields::SignedMember<decltype(std::declval<R&>().array[0])>(),              \
            ::NETSDK::fields::Rd::rd, ::NETSDK::fields::Wr::wr, nullptr, 0, 0, 0                  \
    }
// Several fields of the same read rule and written form, one per member
// (at most 24): VANTREL_FIELDS(UInt, U, on, port, mtu).
#define VANTREL_FIELDS(rd, wr, ...) VANTREL_EACH_(VANTREL_FIELD_OF_, _, rd, wr, __VA_ARGS__)
// The same for members of entry 0 of the list `array`.
#define VANTREL_ENTRIES(array, rd, wr, ...) \
    VANTREL_EACH_(VANTREL_ENTRY_OF_, array, rd, wr, __VA_ARGS__)

// The same for members of the part `part` of R (such as `param.snap`), each
// attribute named as its member.
#define VANTREL_PART_FIELDS(part, rd, wr, ...) \
    VANTREL_EACH_(VANTREL_PART_OF_, part, rd, wr, __VA_ARGS__)

#define VANTREL_FIELD_OF_(unused, rd, wr, member) VANTREL_FIELD(member, rd, wr)
#define VANTREL_PART_OF_(part, rd, wr, member) VANTREL_FIELD_AS(#member, part.member, rd, wr)
#define VANTREL_ENTRY_OF_(array, rd, wr, member) VANTREL_ENTRY(array, member, rd, wr)
#define VANTREL_EACH_(M, p, q, r, ...) \
    VANTREL_EACH_PICK_(__VA_ARGS__, VANTREL_EACH_24_, VANTREL_EACH_23_, VANTREL_EACH_22_, \
        VANTREL_EACH_21_, VANTREL_EACH_20_, VANTREL_EACH_19_, VANTREL_EACH_18_, \
        VANTREL_EACH_17_, VANTREL_EACH_16_, VANTREL_EACH_15_, VANTREL_EACH_14_, \
        VANTREL_EACH_13_, VANTREL_EACH_12_, VANTREL_EACH_11_, VANTREL_EACH_10_, \
        VANTREL_EACH_9_, VANTREL_EACH_8_, VANTREL_EACH_7_, VANTREL_EACH_6_, VANTREL_EACH_5_, \
        VANTREL_EACH_4_, VANTREL_EACH_3_, VANTREL_EACH_2_, VANTREL_EACH_1_)(M, p, q, r, \
        __VA_ARGS__)
#define VANTREL_EACH_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, \
    _16, _17, _18, _19, _20, _21, _22, _23, _24, NAME, ...) NAME
#define VANTREL_EACH_1_(M, p, q, r, x) M(p, q, r, x)
#define VANTREL_EACH_2_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_1_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_3_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_2_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_4_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_3_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_5_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_4_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_6_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_5_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_7_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_6_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_8_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_7_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_9_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_8_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_10_(M, p, q, r, x, ...) M(p, q, r, x), VANTREL_EACH_9_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_11_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_10_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_12_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_11_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_13_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_12_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_14_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_13_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_15_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_14_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_16_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_15_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_17_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_16_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_18_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_17_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_19_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_18_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_20_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_19_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_21_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_20_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_22_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_21_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_23_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_22_(M, p, q, r, __VA_ARGS__)
#define VANTREL_EACH_24_(M, p, q, r, x, ...) \
    M(p, q, r, x), VANTREL_EACH_23_(M, p, q, r, __VA_ARGS__)

// The text of the element: member, read rule, write form.
#define VANTREL_TEXT(member, rd, wr) VANTREL_FIELD_AS("", member, rd, wr)

// An attribute whose value comes from the request (Channel, Id, Index...)
// and is not read.
#define VANTREL_REQUEST(attr, wr)                                                                 \
    ::NETSDK::fields::Field                                                                       \
    {                                                                                             \
        attr, 0, 0, 0, false, ::NETSDK::fields::Rd::None, ::NETSDK::fields::Wr::wr, nullptr, 0, \
            0, 0                                                                                  \
    }
// An attribute written with a constant text and not read.
#define VANTREL_CONST(attr, text)                                                                 \
    ::NETSDK::fields::Field                                                                       \
    {                                                                                             \
        attr, 0, 0, 0, false, ::NETSDK::fields::Rd::None, ::NETSDK::fields::Wr::Const, text, 0,   \
            0, 0                                                                                  \
    }

// A bit field of R (which offsetof cannot name): `bits` bits from bit
// `shift` of the unsigned word of type Word at byte `offset`.
#define VANTREL_BITS(attr, offset, Word, shift, bits, rd, wr)                                     \
    ::NETSDK::fields::Field                                                                       \
    {                                                                                             \
        attr, static_cast<uint32_t>(offset), static_cast<uint16_t>(sizeof(Word)), 0, false,      \
            ::NETSDK::fields::Rd::rd, ::NETSDK::fields::Wr::wr, nullptr, 0, shift, bits           \
    }

// The definition of the Table() of a codec of one element with one list of
// fields: the record type R, the head, the text that closes the root, the
// element (naming its fields kFields), then the fields.
#define VANTREL_CODEC_ELEMENT(codec, Record_, head, tail, element, ...)                          \
    const ::NETSDK::fields::Table& codec::Table() const                                           \
    {                                                                                             \
        using R = Record_;                                                                        \
        static constexpr ::NETSDK::fields::Field kFields[] = {__VA_ARGS__};                       \
        static constexpr ::NETSDK::fields::ElementDecl kElements[] = {element};                   \
        static const ::NETSDK::fields::Table kTable{head, kElements,                              \
                                                    ::NETSDK::fields::Count(kElements), tail};    \
        return kTable;                                                                            \
    }

// The definition of a codec's Table(): the head, the elements, the text
// that closes the root.
#define VANTREL_CODEC_TABLE(codec, head, elements, tail)                                         \
    const ::NETSDK::fields::Table& codec::Table() const                                           \
    {                                                                                             \
        static const ::NETSDK::fields::Table kTable{head, elements,                               \
                                                    ::NETSDK::fields::Count(elements), tail};     \
        return kTable;                                                                            \
    }
