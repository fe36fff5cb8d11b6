#include "paramfields.h"

#include "paramkeep.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace NETSDK {
namespace fields {

using namespace paramio;

namespace {

// Whether a read path starts at the document's root rather than below the
// parent's element.
bool FromRoot(const char* path)
{
    return std::strncmp(path, "root/", 5) == 0;
}

// Where a field's member of entry k stands: the element's base, the
// member's offset and k times its entry's size (the field's own, or that of
// the element's entries).
std::size_t Offset(const ElementDecl& d, const Field& f, uint32_t k)
{
    return d.base + f.offset + std::size_t(k) * (f.stride ? f.stride : d.stride);
}

// The low bits of value into a number member (as paramio::StoreLow does for
// a member of that width).
void Store(unsigned char* at, const Field& f, uint32_t value)
{
    const std::size_t n = f.size < sizeof(uint64_t) ? f.size : sizeof(uint64_t);
    uint64_t wide = value;
    if (f.bits) {
        const uint64_t mask = ((uint64_t(1) << f.bits) - 1) << f.shift;
        uint64_t word = 0;
        std::memcpy(&word, at, n);
        wide = (word & ~mask) | ((wide << f.shift) & mask);
    }
    std::memcpy(at, &wide, n);
}

// A number member's value, widened as its type is.
uint64_t Load(const unsigned char* at, const Field& f)
{
    if (f.bits) {
        uint64_t word = 0;
        std::memcpy(&word, at, f.size < sizeof word ? f.size : sizeof word);
        return (word >> f.shift) & ((uint64_t(1) << f.bits) - 1);
    }
    switch (f.size) {
    case 1: {
        uint8_t v;
        std::memcpy(&v, at, 1);
        return f.isSigned ? uint64_t(int64_t(int8_t(v))) : v;
    }
    case 2: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return f.isSigned ? uint64_t(int64_t(int16_t(v))) : v;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return f.isSigned ? uint64_t(int64_t(int32_t(v))) : v;
    }
    default: {
        uint64_t v = 0;
        std::memcpy(&v, at, f.size < sizeof v ? f.size : sizeof v);
        return v;
    }
    }
}

float LoadFloat(const unsigned char* at)
{
    float v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void StoreFloat(unsigned char* at, float v)
{
    std::memcpy(at, &v, sizeof v);
}

// A counted name: up to size bytes (cut on a UTF-8 character boundary),
// zero-padded, without a terminating zero when full.
void StoreName(char* field, std::size_t size, const std::string& text)
{
    std::string work(size + 1, '\0');
    CopyText(&work[0], work.size(), text.data(), text.size());
    std::memcpy(field, work.data(), size);
}

// The texts of the fields of a block chosen by a value (an action's
// parameters, which share their bytes with the other blocks) are told apart
// by that value.
uint16_t SubOf(const ElementDecl& d)
{
    return d.when ? static_cast<uint16_t>(d.whenValue) : 0;
}

// The member of field f at `at`, as the keep compares it.
keep::Member MemberOf(const Field& f, const unsigned char* at, uint16_t sub)
{
    keep::Member m = keep::Bytes(at, f.size, sub);
    m.shift = f.shift;
    m.bits = f.bits;
    if (f.write == Wr::Password || f.read == Rd::Password || f.read == Rd::PasswordIfSent)
        m.compare = keep::Compare::Zero;
    else if (f.write == Wr::Esc || f.write == Wr::EscIfSet || f.write == Wr::Name
             || f.read == Rd::Text || f.read == Rd::TextAlways || f.read == Rd::Name
             || f.read == Rd::NameAlways)
        m.compare = keep::Compare::Text;
    else if (f.write == Wr::F)
        m.compare = keep::Compare::Float;
    else if (f.write == Wr::Percent)
        m.compare = keep::Compare::Percent;
    else if (f.write == Wr::Millis)
        m.compare = keep::Compare::Millis;
    return m;
}

void StoreField(Element* e, const Field& f, unsigned char* at, std::string& value);

// Reads field f into its member at `at` and notes the camera's text of it.
void ReadField(Element* e, const Field& f, unsigned char* at, uint16_t sub)
{
    if (f.read == Rd::None)
        return;
    std::string value;
    StoreField(e, f, at, value);
    if (!keep::Noting(at))
        return;
    // An empty value the camera sent is its value too (an address that is
    // none), but for a password, which a camera may send empty to hide it.
    // Where the read rule passes over an empty value, the member's value
    // (and text) is another element's, if one gave it.
    const bool secret = f.read == Rd::Password || f.read == Rd::PasswordIfSent;
    if (value.empty()) {
        if (secret || f.name[0] == '\0' || !CHXml::HasAttribute(e, f.name))
            return;
        const bool empties = f.read == Rd::TextAlways || f.read == Rd::NameAlways
                             || f.read == Rd::IpAlways || f.read == Rd::UInt10Always;
        if (empties)
            keep::Note(MemberOf(f, at, sub), value);
        else
            keep::NoteUntaken(MemberOf(f, at, sub), value);
        return;
    }
    // A number the camera wrote as the codec writes it needs no text of its
    // own (most of a reply): the write's text is the same.
    const bool number = f.read == Rd::UInt || f.read == Rd::UInt10 || f.read == Rd::Atoi
                        || f.read == Rd::Int || f.read == Rd::Whole;
    if (number && f.bits == 0 && (f.write == Wr::U || f.write == Wr::S) && !value.empty()
        && value.size() <= 11 && (value[0] != '0' || value.size() == 1)) {
        const uint64_t v = Load(at, f);
        if (value == (f.write == Wr::U ? U(static_cast<uint32_t>(v))
                                       : S(static_cast<int32_t>(static_cast<uint32_t>(v))))) {
            keep::Stated(MemberOf(f, at, sub));
            return;
        }
    }
    keep::Note(MemberOf(f, at, sub), value);
}

// Stores the camera's text of field f (left in value; empty when it sent
// none) into its member at `at`.
void StoreField(Element* e, const Field& f, unsigned char* at, std::string& value)
{
    char* text = reinterpret_cast<char*>(at);
    const std::size_t width = f.readSize ? f.readSize : f.size;
    switch (f.read) {
    case Rd::TextAlways:
        value = CHXml::GetAttribute(e, f.name);
        CopyText(text, width, value.data(), value.size());
        return;
    case Rd::Password:
        value = CHXml::GetAttribute(e, f.name);
        CBaseParam::DecodePassword(value, text, f.size);
        return;
    case Rd::NameAlways:
        value = CHXml::GetAttribute(e, f.name);
        StoreName(text, f.size, value);
        return;
    case Rd::IpAlways:
        value = CHXml::GetAttribute(e, f.name);
        Store(at, f, CHString::String2IP(value));
        return;
    case Rd::UInt10Always:
        value = CHXml::GetAttribute(e, f.name);
        Store(at, f, CHString::StringToUInt(value, 10));
        return;
    default:
        break;
    }
    if (f.name[0] == '\0')
        value = CHXml::GetText(e);
    else
        Attr(e, f.name, value);
    if (value.empty())
        return;
    switch (f.read) {
    case Rd::UInt:
        Store(at, f, paramtext::ToUInt(value));
        break;
    case Rd::UInt10:
        Store(at, f, CHString::StringToUInt(value, 10));
        break;
    case Rd::Atoi:
        Store(at, f, static_cast<uint32_t>(std::atoi(value.c_str())));
        break;
    case Rd::Int:
        Store(at, f, static_cast<uint32_t>(paramtext::ToInt(value)));
        break;
    case Rd::Whole:
        if (WholeNumber(value))
            Store(at, f, paramtext::ToUInt(value));
        break;
    case Rd::Float:
        StoreFloat(at, CHString::StringToFloat(value));
        break;
    case Rd::Atof:
        StoreFloat(at, static_cast<float>(std::atof(value.c_str())));
        break;
    case Rd::Ip:
        Store(at, f, CHString::String2IP(value));
        break;
    case Rd::MacDashes:
        CHString::StringToMacEx(value.c_str(), at);
        break;
    case Rd::Mac:
        CHString::StringToMac(value.c_str(), at);
        break;
    case Rd::Text:
        CopyText(text, width, value.data(), value.size());
        break;
    case Rd::PasswordIfSent:
        CBaseParam::DecodePassword(value, text, f.size);
        break;
    case Rd::Millis:
        Store(at, f, paramtext::ToUInt(value) / 1000u);
        break;
    case Rd::Name:
        StoreName(text, f.size, value);
        break;
    case Rd::Year:
        Store(at, f, paramtext::ToUInt(value) - 1900u);
        break;
    case Rd::Percent:
        StoreFloat(at, static_cast<float>(CHString::StringToFloat(value) * 100.0));
        break;
    default:
        break;
    }
}

// Whether the member of field f (of element d, entry k) holds value.
bool Holds(const ElementDecl& d, const Field& f, const void* record, uint32_t k, uint32_t value)
{
    return Load(static_cast<const unsigned char*>(record) + Offset(d, f, k), f) == value;
}

struct Reader
{
    const Table& table;
    CHXml& xml;
    void* record;
    unsigned long channel;
    unsigned long id;

    // The fields of element index from e (entry k of a list), then its children.
    void Fields(int index, Element* e, uint32_t k)
    {
        const ElementDecl& d = table.elements[index];
        for (uint16_t i = 0; i < d.fieldCount; ++i)
            ReadField(e, d.fields[i],
                      static_cast<unsigned char*>(record) + Offset(d, d.fields[i], k), SubOf(d));
        if (d.readHook)
            d.readHook(xml, e, record, k);
        for (int c = index + 1; c < table.elementCount; ++c)
            if (table.elements[c].parent == index && Chosen(d, table.elements[c], e, k))
                Find(c, e, k);
    }

    // Whether the parent's element e (entry k) holds child's block.
    bool Chosen(const ElementDecl& parent, const ElementDecl& child, Element* e, uint32_t k)
    {
        if (!child.when)
            return true;
        std::string text;
        return Attr(e, child.when->name, text)
               && Holds(parent, *child.when, record, k, child.whenValue);
    }

    // The camera's elements of table element index below owner (null below
    // the root).
    void Find(int index, Element* owner, uint32_t k)
    {
        const ElementDecl& d = table.elements[index];
        if (!d.path)
            return;
        const bool fromRoot = FromRoot(d.path);
        if (!fromRoot && !owner)
            return;
        Element* context = fromRoot ? nullptr : owner;
        switch (d.select) {
        case fields::Select::Every: {
            ElementList list(xml, d.path, context);
            for (int i = 0; i < list.Count(); ++i)
                Fields(index, list.At(i), k);
            break;
        }
        case fields::Select::First:
            if (Element* e = xml.GetElement(d.path, context))
                Fields(index, e, k);
            else if (d.readsMissing)
                Fields(index, nullptr, k);
            break;
        case fields::Select::OnChannel:
        case fields::Select::OnChannel0: {
            ChannelRule rule = d.rule;
            rule.alsoValue = id;
            const unsigned long on = d.select == fields::Select::OnChannel0 ? 0 : channel;
            ForEachOnChannel(xml, d.path, on, rule,
                             [&](Element* e) { Fields(index, e, k); });
            break;
        }
        case fields::Select::Position:
            ForEachChild(xml, context, d.path, d.entries,
                         [&](int i, Element* e) { Fields(index, e, uint32_t(i)); });
            break;
        case fields::Select::Keyed: {
            // One element per entry: the first that names it (a later one
            // of the same number is another element's, not this entry's).
            ElementList list(xml, d.path, context);
            std::string text;
            std::vector<bool> taken(d.entries, false);
            for (int i = 0; i < list.Count(); ++i) {
                Element* e = list.At(i);
                if (!Attr(e, d.key, text))
                    continue;
                const uint32_t entry = paramtext::ToUInt(text);
                if (entry < d.entries && !taken[entry]) {
                    taken[entry] = true;
                    Fields(index, e, entry);
                }
            }
            break;
        }
        }
    }
};

// The text of a field for entry k, its member at `at`.
std::string Value(const Field& f, const unsigned char* at, uint32_t k, unsigned long channel,
                  unsigned long id)
{
    switch (f.write) {
    case Wr::Channel:
        return U(static_cast<uint32_t>(channel));
    case Wr::ChannelSigned:
        return S(static_cast<int32_t>(channel));
    case Wr::Id:
        return U(static_cast<uint32_t>(id));
    case Wr::IdSigned:
        return S(static_cast<int32_t>(id));
    case Wr::Index:
        return U(k);
    case Wr::Const:
        return f.constant;
    default:
        break;
    }
    const char* text = reinterpret_cast<const char*>(at);
    switch (f.write) {
    case Wr::U:
        return U(static_cast<uint32_t>(Load(at, f)));
    case Wr::S:
        return S(static_cast<int32_t>(static_cast<uint32_t>(Load(at, f))));
    case Wr::F:
        return F(LoadFloat(at));
    case Wr::Ip:
        return Ip(static_cast<uint32_t>(Load(at, f)));
    case Wr::Mac:
        return CHString::MacToString(at);
    case Wr::Esc:
    case Wr::EscIfSet:
        return EscapeText(FieldText(text, f.size));
    case Wr::Password:
        return CBaseParam::RC4Encode(text, f.size);
    case Wr::Millis:
        return U(static_cast<uint32_t>(Load(at, f)) * 1000u);
    case Wr::Name:
        return EscapeText(FieldText(text, f.size));
    case Wr::Year:
        return U(static_cast<uint32_t>(Load(at, f)) + 1900u);
    case Wr::Percent:
        return F(LoadFloat(at) / 100);
    case Wr::MillisWide:
        return std::to_string(Load(at, f) * 1000u);
    default:
        return std::string();
    }
}

struct Writer
{
    const Table& table;
    const void* record;
    std::string& out;
    unsigned long channel;
    unsigned long id;

    // The text of field f of entry k as it goes: the camera's where the
    // member is as read (paramkeep.h); false when it stays out.
    bool Text(const Field& f, uint32_t k, const unsigned char* at, uint16_t sub,
              std::string& value)
    {
        switch (f.write) {
        case Wr::Channel:
        case Wr::ChannelSigned:
        case Wr::Id:
        case Wr::IdSigned:
        case Wr::Index:
        case Wr::Const:
            value = Value(f, at, k, channel, id);
            return true;   // the protocol's, as the codec writes it
        case Wr::Password:
            value = Value(f, at, k, channel, id);
            return keep::Secret(MemberOf(f, at, sub), value);
        case Wr::EscIfSet:
            value = keep::Value(MemberOf(f, at, sub), Value(f, at, k, channel, id));
            return !value.empty();
        default:
            // The codec's own text is made only where the camera's does
            // not go.
            if (!keep::Camera(MemberOf(f, at, sub), value))
                value = Value(f, at, k, channel, id);
            return true;
        }
    }

    bool One(int index, uint32_t k)
    {
        const ElementDecl& d = table.elements[index];
        const bool part = d.parent >= 0 && d.select != Select::Position
                          && d.select != Select::Keyed;
        if (part)
            keep::PartBegin(out);
        out += '<';
        out += d.name;
        std::string value;
        for (uint16_t i = 0; i < d.fieldCount; ++i) {
            const Field& f = d.fields[i];
            if (f.write == Wr::None || f.name[0] == '\0')
                continue;
            const unsigned char* at = static_cast<const unsigned char*>(record) + Offset(d, f, k);
            if (Text(f, k, at, SubOf(d), value))
                out += A(f.name, value);
        }
        out += d.open;
        for (uint16_t i = 0; i < d.fieldCount; ++i) {
            const Field& f = d.fields[i];
            if (f.name[0] == '\0' && f.write != Wr::None
                && Text(f, k, static_cast<const unsigned char*>(record) + Offset(d, f, k), SubOf(d),
                        value))
                out += value;
        }
        if (d.writeHook)
            d.writeHook(record, k, out);
        for (int c = index + 1; c < table.elementCount; ++c) {
            const ElementDecl& child = table.elements[c];
            if (child.parent != index)
                continue;
            if (child.when && !Holds(d, *child.when, record, k, child.whenValue)) {
                // A block the value does not choose is not written: the
                // camera drops it.
                for (uint16_t i = 0; i < child.fieldCount; ++i)
                    if (child.fields[i].size)
                        keep::Omitted(MemberOf(child.fields[i],
                                               static_cast<const unsigned char*>(record)
                                                   + Offset(child, child.fields[i], k),
                                               SubOf(child)));
                continue;
            }
            if (!Each(c, k))
                return false;
        }
        if (d.writeAfter)
            d.writeAfter(record, k, out);
        out += d.close;
        if (part)
            keep::PartEnd(out);
        return true;
    }

    // Whether the bytes of entry k of element index changed since the read:
    // its part of the record (an entry of its own stride), or its fields.
    bool BytesChanged(const ElementDecl& d, uint32_t k) const
    {
        const auto* base = static_cast<const unsigned char*>(record);
        if (d.stride)
            return keep::BytesChanged(base + d.base + std::size_t(k) * d.stride, d.stride);
        for (uint16_t i = 0; i < d.fieldCount; ++i)
            if (d.fields[i].size && keep::BytesChanged(base + Offset(d, d.fields[i], k),
                                                       d.fields[i].size))
                return true;
        return false;
    }

    // Entry k of list element index, written as one entry (paramkeep.h).
    bool Entry(int index, uint32_t k)
    {
        const ElementDecl& d = table.elements[index];
        const bool keyed = d.select == Select::Keyed;
        bool ok = true;
        keep::Entry(out, [&] { ok = One(index, k); }, keyed, !keyed && BytesChanged(d, k));
        return ok;
    }

    // Element index (every entry of a list); false when an AtId list has no
    // entry at the id.
    bool Each(int index, uint32_t k)
    {
        const ElementDecl& d = table.elements[index];
        if (!d.open)
            return true;
        if (d.select != Select::Position && d.select != Select::Keyed)
            return One(index, k);
        if (d.written == Entries::One)
            return Entry(index, 0);
        if (d.written == Entries::AtId)
            return id < d.entries && Entry(index, static_cast<uint32_t>(id));
        const uint32_t n = d.writes ? d.writes : d.entries;
        for (uint32_t i = 0; i < n; ++i)
            if (!Entry(index, i))
                return false;
        return true;
    }
};

}  // namespace

void ReadFields(const Table& table, CHXml& xml, void* record, unsigned long channel,
                unsigned long id)
{
    Reader reader{table, xml, record, channel, id};
    for (int i = 0; i < table.elementCount; ++i)
        if (table.elements[i].parent < 0)
            reader.Find(i, nullptr, 0);
}

ZVK_RESULT WriteFields(const Table& table, const void* record, std::string& out,
                       unsigned long channel, unsigned long id)
{
    std::string doc = table.head;
    const paramtext::DocumentScope document(table.head);
    Writer writer{table, record, doc, channel, id};
    for (int i = 0; i < table.elementCount; ++i)
        if (table.elements[i].parent < 0 && !writer.Each(i, 0))
            return ZVK_ERR_GENERAL;
    doc += table.tail;
    out = std::move(doc);
    return ZVK_OK;
}

}  // namespace fields
}  // namespace NETSDK
