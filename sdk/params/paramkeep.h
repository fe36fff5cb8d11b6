// The camera's own texts of what a record cannot hold.
//
// A record keeps a value in a fixed field: a port of "99999999999" or "-1"
// is stored as the low bits of its number, an address that is no address as
// 255.255.255.255, "0x10" as 16, a flag of "x" as 0. Written back untouched,
// such a value would change on the camera although nobody edited it. A
// read therefore keeps, next to the record, every value of the reply that
// the codec's write of the same record would send differently, and a later
// write of the same type to the same camera puts the camera's own text back
// wherever the document still holds what the record made of it (the field
// was not edited). A value is found by its place: the element path, each
// element told by its name, its identifying attributes ("ch", "id",
// "stream", "streamid", "profile") and its rank among its like siblings;
// then the attribute's name (or "#text" for an element's own text).
//
// Texts XML cannot carry (control characters other than tab, line feed and
// carriage return) are kept too: a camera refuses a document that holds
// them, so a write whose value is still the one read leaves that attribute
// out, and the camera keeps what it has.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace NETSDK {

class KeptValues
{
public:
    // What the codec's document written for the record made of reply loses:
    // written is that document. Empty when either is not a document.
    static KeptValues Of(const std::string& reply, const std::string& written);

    // Puts the kept values back into document where it holds what the record
    // made of them, and leaves out the values XML cannot carry that are still
    // as read. Returns the number of values put back or left out.
    int Restore(std::string& document) const;

    bool empty() const { return m_values.empty(); }

    // Every value of a document by its place ("place@name"), decoded; false
    // when it is not a document this reader takes apart.
    static bool Values(const std::string& document, std::map<std::string, std::string>& values);

    // The decoded text of an attribute value or element text (the five
    // named entities and numeric character references).
    static std::string Decode(const std::string& text);

private:
    struct Value
    {
        std::string place;
        std::string name;
        std::string read;     // the camera's text, escaped for the document
        std::string written;  // what the record's write holds, decoded
        bool unsendable = false;
    };
    std::vector<Value> m_values;
};

}  // namespace NETSDK
