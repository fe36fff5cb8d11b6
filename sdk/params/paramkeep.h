// The camera's own texts of what a record cannot hold, and what a read did
// not carry.
//
// A record keeps a value in a fixed field: a port of "99999999999" or "-1"
// is stored as the low bits of its number, an address that is no address as
// 255.255.255.255, "0x10" as 16, a flag of "x" as 0, milliseconds as
// seconds. Written back untouched, such a value would change on the camera
// although nobody edited it. A read therefore keeps, next to the record,
// every value of the reply that the codec's write of the same record sends
// differently, and a later write of the record puts the camera's own text
// back in that value's element alone, while the record's field still holds
// what the read made of it.
//
// Where a value goes is never guessed from names or ranks (writers renumber
// weekly segments, leave out unused tour points and push addresses, write
// one stream of six): the codec itself says. A reply value is changed to a
// probe and read again into the record as it was handed in: the bits of the
// record that change are the value's field; the record with those bits
// changed is written, and the one attribute (or element text) of the
// document that changes, to the probe itself, is where the field goes (or, for a field whose
// change leaves its element out, such as a weekly segment's switch, that
// element at the place the reply had it). A value whose field goes to more
// than one place, or to none, or whose change changes the document's shape
// otherwise, is not kept: it is written as the record holds it. At a
// write the same is done with the record handed in, so the camera's text
// goes back only into the attribute that field makes, whatever else the
// user changed.
//
// A value of the reply that the record holds as read is not kept. Neither
// is a password attribute ("pwd", "psw", "oldpwd", "newpwd"): its text is a
// secret (DECISIONS 8), and a password is written as the record holds it.
//
// For the types whose writes may leave an attribute out, an attribute the
// write holds in an element the reply held without it is kept too, when
// its field is one the read left as the caller handed it in (not one the
// codec sets for a missing attribute): its field is found by putting the
// attribute into the reply's element with probes, and while the field is
// as read, the attribute is left out of the request, so the camera keeps
// its own value, which it never reported. An element the reply did not
// hold at all is written as the record holds it.
//
// Texts XML cannot carry (control characters other than tab, line feed and
// carriage return) are kept too: a camera refuses a document that holds
// them, so a write whose value is still the one read leaves that attribute
// out, and the camera keeps what it has.
//
// A field is untouched while the record's bits of it are as read and its
// write is what the read's write made of it; an edit back to that value
// before any write is taken as untouched. A kept value ends when a write
// the camera took sent that field edited (Forget): from then on the camera
// holds the user's value.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NETSDK {

class CBaseParam;

class KeptValues
{
public:
    // What a read keeps. reply is the body as the codec read it (up to its
    // first zero byte); before is the record as the caller handed it in and
    // read the record the read left (size bytes each); channel and id are
    // the read's. leaveOut: also the bits the reply did not set, whose
    // attributes an untouched write leaves out. The ids a write of the same
    // record may use are those whose read of the reply fills the same record
    // (every stream of a video reply), see Ids.
    static KeptValues Of(CBaseParam& codec, const std::string& reply, const void* before,
                         const void* read, std::size_t size, unsigned long channel,
                         unsigned long id, bool leaveOut);

    // What a write did to the document.
    struct Outcome
    {
        int restored = 0;   // camera texts put back
        int leftOut = 0;    // attributes left out
        std::vector<std::size_t> edited;   // kept values whose fields were sent edited
    };

    // Puts the kept values back into document, the codec's write of record
    // (size bytes) at channel and id, where the record still holds what the
    // read made of them, and leaves out what the read did not carry and the
    // texts XML cannot carry that are still as read.
    Outcome Restore(CBaseParam& codec, const void* record, std::size_t size,
                    unsigned long channel, unsigned long id, std::string& document) const;

    // After the write of record that Restore made sent and the camera took:
    // forgets every kept value whose field the write sent edited, and the
    // bits the read did not carry that the write sent as the user set them.
    void Forget(const Outcome& sent, const void* record, std::size_t size);

    bool empty() const;
    // The ids whose writes take the kept values (the read's id, and every id
    // whose read of the same reply fills the same record).
    const std::vector<unsigned long>& Ids() const { return m_ids; }

    // Every value of a document by its place ("place@name"), decoded; false
    // when it is not a document this reader takes apart.
    static bool Values(const std::string& document, std::map<std::string, std::string>& values);

    // The decoded text of an attribute value or element text (the five
    // named entities and numeric character references).
    static std::string Decode(const std::string& text);

    // Whether an attribute of that name holds a password.
    static bool IsSecret(const std::string& name);

    // The most reply values a read probes for where they go (each one a
    // read and a few writes of the record); further values are written as
    // the record holds them.
    static constexpr int kMaxProbes = 64;

private:
    // Bits of the record: from offset, mask bytes and their values as read.
    struct Bits
    {
        std::size_t offset = 0;
        std::vector<unsigned char> mask;
        std::vector<unsigned char> value;

        bool Holds(const unsigned char* record) const;
        void Flip(unsigned char* record) const;
    };
    enum class Kind
    {
        Text,        // the camera's text goes back
        Unsendable,  // the attribute is left out
        Uncarried,   // the attribute this field makes is left out
    };
    struct Value
    {
        Kind kind = Kind::Text;
        Bits bits;
        std::string place;    // where the read's write held it
        std::string name;
        std::string read;     // the camera's text, escaped for the document
        std::string written;  // what the record's write holds, decoded
        bool gone = false;    // ended by a write that sent the field edited
    };
    std::vector<Value> m_values;
    std::vector<unsigned long> m_ids;
    std::set<std::string> m_replied;   // place@name of every value the reply holds
    std::set<std::string> m_places;    // the place of every element of the reply
};

}  // namespace NETSDK
