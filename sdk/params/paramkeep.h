// What the camera sent goes back as it sent it.
//
// A record holds a camera's value in a fixed field: a port of
// "99999999999" or "-1" as the low bits of its number, an address that is
// none as 255.255.255.255, "08" as 8, milliseconds as seconds, a text cut
// to its field. A reply also carries what no record models: attributes and
// elements the codec does not read, entries beyond the record's room, the
// camera's own quoting, CDATA and GBK bytes. A write built from the record
// alone would change all of that on the camera although nobody edited it.
//
// So a good read keeps the reply as the camera sent it (text, not a parsed
// tree) together with the record the read gave (KeptRead). A write of that
// record edits the camera's own elements: the codec writes the kept record
// and the record handed in, and only where the two documents differ does
// the camera's element change, to the codec's text of the new value.
// Everything else goes back byte for byte: unknown attributes and
// elements, values the record cannot hold, order, quoting, CDATA.
//
// How the codec's elements pair with the camera's (Pairing):
//   - the type's own elements below the root by name and the identifying
//     attributes both carry ("ch", "id", "stream", compared as numbers); the last such element of the reply is the one the read
//     kept (a read takes the last value of an attribute given twice);
//   - list entries that the camera tells apart by an attribute (a stream's
//     "streamid", an address filter's "id", a push address's "ch" and
//     "streamtype") by that attribute;
//   - every other list entry by its slot: the codec numbers its entries
//     with "id" or writes them in slot order, a reader takes the camera's
//     entries by position. Between the two writes of the codec, an entry
//     whose content is unchanged is the same entry wherever it now sits (a
//     week's segments re-slotted or one deleted); the rest pair by slot.
//
// What a write does with each piece:
//   - an attribute whose text is the same in both codec writes goes back
//     as the camera sent it; one the camera did not send stays out, unless
//     the type sends every attribute (the time: the camera sets its clock
//     from the whole document);
//   - an attribute whose text differs is set to the new text (added where
//     the camera did not send it); an element's text likewise;
//   - a password attribute goes out only when the caller set it: when its
//     text differs between the two writes (a secret the read left as it
//     was, or the camera never sent, stays out);
//   - the identifying attributes of the type's own elements are the
//     protocol's, written on every write as the codec writes them, and so
//     is the slot number of an entry the codec renumbers;
//   - an entry the codec no longer writes is left out; one it writes anew
//     is written whole; an entry the codec does not write at all (another
//     stream of a one-stream write, a switched-off segment, one beyond the
//     record's room) is left out of the document as the codec's write
//     leaves it out, and stays in what is kept;
//   - an element or attribute of the camera's the codec never writes goes
//     back as sent.
//
// Without a kept read (none yet, the last read failed, or the codec's
// documents cannot be taken apart) the codec's own write goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NETSDK {

class CBaseParam;

// A document taken apart into its elements, with where each piece stands
// in the text. Comments, processing instructions and CDATA are stepped
// over; an element's text is what lies between its tags.
class XmlSpans
{
public:
    // Names are views into the document's text, which must outlive them.
    struct Attr
    {
        std::string_view name;
        uint32_t begin = 0;      // the value's bytes, as they stand
        uint32_t length = 0;
        uint32_t attrBegin = 0;  // the attribute with its leading blank
        uint32_t attrEnd = 0;
    };
    struct Node
    {
        std::string_view name;
        int parent = -1;
        uint32_t open = 0;        // the '<' of the start tag
        uint32_t attrsEnd = 0;    // past the name or the last attribute
        uint32_t tagEnd = 0;      // past the start tag
        uint32_t contentEnd = 0;  // where the end tag begins (tagEnd when self-closing)
        uint32_t end = 0;         // past the element
        bool selfClosing = false;
        bool secret = false;         // it or an element inside holds a password attribute
        std::vector<Attr> attrs;
        std::vector<int> children;   // element children, in order
    };

    // False when text is not a document of one root element that this
    // reader takes apart.
    bool Parse(const std::string& text);

    // The spans of text, a document that differs from before's only inside
    // attribute values (no '<' and no quote of the value's own in what
    // stands there now) and inside the texts of elements without child
    // elements, comments or CDATA (no '<'): the same elements and
    // attributes as Parse finds, taken from before's with the offsets after
    // each changed value moved, without walking text that is the same.
    // False when text differs elsewhere (this is then empty): Parse it.
    bool Edited(const XmlSpans& before, const std::string& text);

    const std::string& Text() const { return *m_text; }
    const std::vector<Node>& Nodes() const { return m_nodes; }
    const Node& At(int i) const { return m_nodes[std::size_t(i)]; }
    static constexpr int kRoot = 0;

    // The attribute of that name, or null.
    const Attr* Find(int node, std::string_view name) const;
    // The attribute's value, decoded (entities and character references).
    std::string Value(const Attr& a) const;
    std::string Raw(const Attr& a) const { return m_text->substr(a.begin, a.length); }
    std::string_view RawView(const Attr& a) const
    {
        return std::string_view(*m_text).substr(a.begin, a.length);
    }
    std::string_view WholeView(int node) const
    {
        const Node& e = At(node);
        return std::string_view(*m_text).substr(e.open, e.end - e.open);
    }
    std::string_view ContentView(int node) const
    {
        const Node& e = At(node);
        return std::string_view(*m_text).substr(e.tagEnd, e.contentEnd - e.tagEnd);
    }
    // The element's content as it stands (between its tags).
    std::string Content(int node) const;

    // The decoded text of an attribute value or element text (the five
    // named entities and numeric character references).
    static std::string Decode(const std::string& text);

private:
    const std::string* m_text = nullptr;
    std::vector<Node> m_nodes;
};

// Whether an attribute of that name holds a password.
bool IsSecretAttribute(std::string_view name);

// Overwrite a text or bytes that may hold a secret before their memory is
// released.
void WipeText(std::string& text);
void WipeBytes(std::vector<unsigned char>& bytes);

// What a good read kept: the reply as the camera sent it and the record the
// read gave, at the read's channel and id.
class KeptRead
{
public:
    KeptRead(const std::string& reply, const void* record, std::size_t size,
             unsigned long channel, unsigned long id);
    ~KeptRead();
    KeptRead& operator=(const KeptRead&) = delete;

    struct Edit
    {
        std::string document;  // the request document
        std::string written;    // the codec's write of the record (for After)
        unsigned long id = 0;
        bool sendAll = false;
        int changed = 0;        // values the write set (0: an untouched write)
        ~Edit();
    };
    // The write of record (size bytes) at channel and id, as an edit of the
    // kept elements. sendAll: every attribute of the codec's write goes
    // (those the camera did not send included). False when the codec
    // refuses a write, or its documents or the kept reply cannot be taken
    // apart: the caller sends the codec's own write.
    bool Write(CBaseParam& codec, const void* record, std::size_t size, unsigned long channel,
               unsigned long id, bool sendAll, Edit& edit) const;

    // What a write the camera took leaves kept: the reply with the write's
    // edits, and the record a read of it gives (read into a copy of the
    // kept record, so that what the reply does not carry stays as read).
    // Null when the edited reply is not a document the codec reads.
    std::shared_ptr<KeptRead> After(CBaseParam& codec, const Edit& edit) const;

    // Drops what the writes took apart once and kept for the next (the
    // module keeps that for the type it wrote last).
    void DropWriteCache() const;

    // The record the read gave.
    std::vector<unsigned char> Record() const;
    // Bytes this read holds in memory, and of it what the writes keep
    // taken apart.
    std::size_t Footprint() const;
    std::size_t WriteCacheFootprint() const;

    KeptRead(const KeptRead&) = delete;

private:
    struct Parsed;
    // The kept reply and the codec's write of the kept record at an id,
    // taken apart (made at the first write of that id).
    Parsed* ParsedFor(CBaseParam& codec, unsigned long id) const;

    std::string m_reply;
    // The record, its runs of zero bytes left out (most of a record is
    // unused room: the push addresses of 16 channels, empty texts): a count
    // of zero bytes, a count of bytes and those bytes, in turn.
    std::string m_packed;
    std::size_t m_size;
    unsigned long m_channel;
    unsigned long m_id;
    mutable std::vector<std::unique_ptr<Parsed>> m_parsed;
};

}  // namespace NETSDK
